/*
 * Reads the devices and compares them with the open project, as a non-modal dialog that shows
 * where they differ. StartCheck takes the line for the NetworkCheck job, opens the port, remembers
 * the project epoch and routes replies to NetworkCheckRun through a reply tap, then starts the run
 * and its progress window. When the run emits finished, onFinished clears the tap and gives the
 * line back. If the project is still the same, it fills the table and the plain text, and the copy
 * and save buttons work on that text. The tap, the line hold and the epoch are set only in
 * StartCheck and undone only in onFinished.
 */
#include "network_check/tfr_network_check.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "TCommPort.h"
#include "app_texts.h"
#include "device_protocol.h"
#include "main_view_services.h"
#include "progress_window.h"
#include "project_file.h"
#include "session.h"

namespace {
const char *const kReportFilter = "Текстовые файлы (*.txt)";
} // namespace

TfrNetworkCheck::TfrNetworkCheck(Session &session, MainViewServices &mainView)
    : QDialog(mainView.mainWidget()), m_session(session), m_mainView(mainView), m_dialogs(session, this) {
    setObjectName("TfrNetworkCheck");
    setWindowTitle(QStringLiteral("Сверка сети с проектом"));
    setModal(false);
    // Each frame the run wants sent goes out through the session's command exchange, with that
    // exchange's timings.
    m_run = std::make_unique<NetworkCheckRun>(
        [this](uint8_t address, const QByteArray &payload) {
            return m_session.protocol().Exchange().SendFrame(address, payload);
        },
        m_session.protocol().Exchange().Timings());
    connect(m_run.get(), &NetworkCheckRun::finished, this, &TfrNetworkCheck::onFinished);
    // The project closed or replaced, the port lost: the check ends (Session aborts it).
    connect(&session.line(), &Line::abortRequested, this, [this](LineJob job) {
        if (job == LineJob::NetworkCheck)
            StopCheck();
    });
    // A running check is only stopped here; whether its report is dropped is decided later in
    // onFinished by the epoch.
    connect(&session, &Session::projectClosed, this, [this] {
        if (IsRunning())
            StopCheck();
        else if (isVisible())
            close(); // the report was for the project that is gone
    });
    // A tool window of its own: it comes up while this one is still hidden.
    m_progress = new TfrProgress(this);
    // Only the done count is forwarded; the total is given once, when the progress window starts.
    connect(m_run.get(), &NetworkCheckRun::progress, m_progress, [this](int done, int) { m_progress->SetDone(done); });
    connect(m_progress, &TfrProgress::stopRequested, this, &TfrNetworkCheck::StopCheck);

    lbSummary = new QLabel;
    lbSummary->setObjectName("lbSummary");
    lbSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Four columns: record, field, project value and device value, filled by fill().
    tbReport = new QTableWidget(0, 4);
    tbReport->setObjectName("tbReport");
    tbReport->setAccessibleName(QStringLiteral("Расхождения"));
    tbReport->setHorizontalHeaderLabels({QStringLiteral("Запись"), QStringLiteral("Поле"), QStringLiteral("В проекте"),
                                         QStringLiteral("В устройстве")});
    // The report is read-only; it is rebuilt on each finished check.
    tbReport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbReport->horizontalHeader()->setStretchLastSection(true);
    tbReport->verticalHeader()->hide();

    btCopyReport = new QPushButton(QStringLiteral("Копировать"));
    btCopyReport->setObjectName("btCopyReport");
    btSaveReport = new QPushButton(QStringLiteral("Сохранить в файл..."));
    btSaveReport->setObjectName("btSaveReport");
    btClose = new QPushButton(QStringLiteral("Закрыть"));
    btClose->setObjectName("btClose");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btCopyReport);
    buttons->addWidget(btSaveReport);
    buttons->addStretch();
    buttons->addWidget(btClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbSummary);
    layout->addWidget(tbReport, 1);
    layout->addLayout(buttons);
    resize(760, 420);

    connect(btCopyReport, &QPushButton::clicked, this, &TfrNetworkCheck::btCopyReportClick);
    connect(btSaveReport, &QPushButton::clicked, this, &TfrNetworkCheck::btSaveReportClick);
    connect(btClose, &QPushButton::clicked, this, &QDialog::close);
}

TfrNetworkCheck::~TfrNetworkCheck() = default;

bool TfrNetworkCheck::IsRunning() const {
    return m_run->IsRunning();
}

void TfrNetworkCheck::StartCheck() {
    // Take is tried last, so the line is held only when a project is open and no check runs.
    if (IsRunning() || !m_session.IsProjectOpen() || !m_session.line().Take(LineJob::NetworkCheck))
        return;
    // The line taken just above must be given back here, or the NetworkCheck job would keep it
    // with nothing running.
    if (!m_session.SetPortOpen(true)) {
        m_session.line().Release(LineJob::NetworkCheck);
        // A port that would not open has said why already; with none chosen nothing has.
        m_session.Log(m_session.ComPort().ComNumber() < 1
                          ? QStringLiteral("Сверка сети с проектом не начата: COM порт не выбран "
                                           "(Настройки → Настройки COM порта)")
                          : QStringLiteral("Сверка сети с проектом не начата: порт не открыт"));
        return;
    }
    // Compared in onFinished: a different epoch means the project was closed or replaced during
    // the reading.
    m_epoch = m_session.ProjectEpoch();
    // Only the check's own replies: while it holds the line nobody else asks.
    m_session.protocol().SetReplyTap([this](const uint8_t *payload, int length, uint8_t source) {
        return m_session.line().Holds(LineJob::NetworkCheck) && m_run->TakeReply(payload, length, source);
    });
    m_session.Log(QStringLiteral("Сверка сети с проектом: чтение устройств"));
    // The run is started before the progress window, so Total() already counts its requests.
    m_run->Start(m_session.project());
    m_progress->Start(windowTitle(), m_run->Total(), m_session.protocol().Exchange().Timings().checkIntervalMs,
                      QStringLiteral("Прочитано запросов"));
    // Centres the progress window on the main window: the frame's centre minus the window's own
    // centre gives its top-left corner.
    m_progress->move(m_mainView.mainWidget()->frameGeometry().center() - m_progress->rect().center());
}

void TfrNetworkCheck::StopCheck() {
    m_run->Stop();
}

void TfrNetworkCheck::onFinished(bool stopped) {
    // The tap is cleared before the line is released, so no reply reaches the run after it has
    // given the line up.
    m_session.protocol().SetReplyTap({});
    m_session.line().Release(LineJob::NetworkCheck);
    m_progress->Finish();
    if (m_epoch != m_session.ProjectEpoch()) {
        // The project it compared with is gone: its report belongs to nothing on screen.
        m_session.Log(QStringLiteral("Сверка сети с проектом остановлена"));
        emit checkFinished();
        return;
    }
    // PortLost is tested before stopped, so a lost port gets its own log line even when the run
    // reports it stopped.
    const CheckReport report = m_run->Report();
    fill(report);
    if (m_run->PortLost())
        m_session.Log(QStringLiteral("Сверка сети с проектом остановлена: порт закрыт, запросы не отправляются"));
    else
        m_session.Log(stopped ? QStringLiteral("Сверка сети с проектом остановлена")
                              : QStringLiteral("Сверка сети с проектом: ") +
                                    QString::fromStdString(ReportSummary(report)));
    // Shown, raised and activated only for a report on the current project, even if the dialog was
    // hidden or behind the main window.
    show();
    raise();
    activateWindow();
    emit checkFinished();
}

void TfrNetworkCheck::fill(const CheckReport &report) {
    m_text = QString::fromStdString(ReportText(report));
    lbSummary->setText(QString::fromStdString(ReportSummary(report)));
    // Old rows are dropped first; the rows are appended in report order.
    tbReport->setRowCount(0);
    auto add = [this](const QStringList &cells) {
        const int r = tbReport->rowCount();
        tbReport->insertRow(r);
        for (int c = 0; c < cells.size(); ++c)
            tbReport->setItem(r, c, new QTableWidgetItem(cells[c]));
    };
    for (const CheckRow &row : report.rows) {
        const QString record = QString::fromStdString(row.record);
        // A row that is not Differs gives one table row with its state and empty value cells. A
        // Differs row gives one table row per field, its record repeated; for example, two
        // differing fields give two rows.
        if (row.kind != RowKind::Differs) {
            add({record, QString::fromStdString(RowState(row)), QString(), QString()});
            continue;
        }
        for (const FieldDifference &f : row.fields)
            add({record, QString::fromStdString(FieldLabel(row, f)), QString::fromStdString(f.project),
                 QString::fromStdString(f.device)});
    }
    tbReport->resizeColumnsToContents();
}

void TfrNetworkCheck::btCopyReportClick() {
    // Copies the text of the last filled report, not the table; before any check it is empty.
    QApplication::clipboard()->setText(m_text);
}

void TfrNetworkCheck::btSaveReportClick() {
    const QString path = m_dialogs.saveFileName(QString::fromUtf8(kReportFilter));
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return;
    std::string error;
    const QByteArray bytes = m_text.toUtf8();
    // On failure WriteFileAtomically leaves its reason in error, which the message shows with the
    // path.
    if (!WriteFileAtomically(path.toStdString(), std::string_view(bytes.constData(), size_t(bytes.size())), error))
        m_dialogs.error(
            QString::fromUtf8(kAppTitle),
            QStringLiteral("Не удалось сохранить отчёт в файл %1: %2").arg(path, QString::fromStdString(error)));
}
