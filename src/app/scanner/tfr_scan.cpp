/*
 * The bus scanner window builds its list, range boxes and buttons, and leaves the probing to a
 * BusScan that reports each address it probes and when it is done. A scan runs only while this
 * window holds the shared line for LineJob::Scan. bbStartClick takes the line before starting, and
 * bbStopClick releases it when the user stops, the scan finishes, the line asks for an abort or
 * the window closes. Picking a row parses it into m_selected, and only a valid selection turns on
 * reading the device or opening the file manager. The typed range goes back to the session when a
 * scan starts and on close.
 */
#include "tfr_scan.h"

#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app_texts.h"
#include "device_protocol.h"
#include "file_manager_api.h"
#include "main_view_services.h"
#include "scanner/bus_scan.h"
#include "session.h"

namespace {
// Puts the edit in a form row with a label whose buddy it is, so the label's shortcut focuses it;
// the label text is also the edit's accessible name.
QLineEdit *LabelledEdit(QFormLayout *form, const char *name, const QString &label, QWidget *parent) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(label);
    auto *caption = new QLabel(label, parent);
    caption->setBuddy(edit);
    form->addRow(caption, edit);
    return edit;
}

QPushButton *Button(const char *name, const QString &caption, QWidget *parent) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
} // namespace

TfrScan::TfrScan(Session &session, MainViewServices &mainView)
    : QWidget(mainView.mainWidget(), Qt::Window), m_session(session), m_mainView(mainView), m_dialogs(session, this) {
    setObjectName(QStringLiteral("TfrScan"));
    setWindowTitle(QStringLiteral("Сканер устройств"));

    lbScan = new QListWidget(this);
    lbScan->setObjectName(QStringLiteral("lbScan"));
    lbScan->setAccessibleName(QStringLiteral("Найденные устройства"));
    lbScan->setMinimumSize(420, 240);
    // A custom menu policy makes the list emit customContextMenuRequested, which pops up pmScan at
    // the clicked point.
    lbScan->setContextMenuPolicy(Qt::CustomContextMenu);
    pmScan = new QMenu(this);
    pmScan->setObjectName(QStringLiteral("pmScan"));
    miReadDevice = pmScan->addAction(QStringLiteral("&Прочитать данные устройства"));
    miReadDevice->setObjectName(QStringLiteral("miReadDevice"));
    miFileManager = pmScan->addAction(QStringLiteral("&Файловый менеджер"));
    miFileManager->setObjectName(QStringLiteral("miFileManager"));

    auto *form = new QFormLayout;
    edAddrStart = LabelledEdit(form, "edAddrStart", QStringLiteral("От адреса"), this);
    edAddrStart->setText(QStringLiteral("1"));
    edAddrStop = LabelledEdit(form, "edAddrStop", QStringLiteral("До адреса"), this);
    edAddrStop->setText(QStringLiteral("255"));
    lbAddr = new QLabel(this);
    lbAddr->setObjectName(QStringLiteral("lbAddr"));
    lbAddr->setAlignment(Qt::AlignCenter);
    lbAddr->setMinimumWidth(60);
    lbAddr->setAutoFillBackground(true);
    lbAddr->setStyleSheet(QStringLiteral("QLabel { background-color: #c0c0c0; }"));
    auto *addrCaption = new QLabel(QStringLiteral("Адрес сканирования"), this);
    addrCaption->setBuddy(lbAddr);
    lbAddr->setAccessibleName(addrCaption->text());
    form->addRow(addrCaption, lbAddr);

    bbStart = Button("bbStart", QStringLiteral("Сканировать"), this);
    bbStart->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    bbStop = Button("bbStop", QStringLiteral("Остановить"), this);
    bbStop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    // Stop is enabled only while a scan runs; bbStartClick and bbStopClick switch it and bbStart
    // over.
    bbStop->setEnabled(false);
    btReadCom = Button("btReadCom", QStringLiteral("Прочитать данные устройства"), this);
    btFileManager = Button("btFileManager", QStringLiteral("Файловый менеджер"), this);
    btClose = Button("btClose", QStringLiteral("&Закрыть"), this);

    auto *side = new QVBoxLayout;
    side->addLayout(form);
    for (QPushButton *b : {bbStart, bbStop, btReadCom, btFileManager})
        side->addWidget(b);
    side->addStretch(1);
    side->addWidget(btClose);
    auto *outer = new QHBoxLayout(this);
    outer->addWidget(lbScan, 1);
    outer->addLayout(side);
    // No row is selected yet, so reading and the file manager start off. m_scan is still null
    // here, so bbStart takes its state from the line: enabled only when the line is not busy.
    setLineActionsEnabled(false);

    // The stop address reaches BusScan through a callback, so each call reads the box as it is
    // then rather than a copy made here; the probe interval comes from the exchange's timings.
    m_scan = new BusScan(
        session.protocol().Exchange(), session.protocol().Exchange().Timings().scanIntervalMs,
        [this] { return edAddrStop->text(); }, this);
    // The address being probed is shown in lbAddr; bbStopClick clears it again.
    connect(m_scan, &BusScan::probing, this, [this](int32_t address) { lbAddr->setText(QString::number(address)); });
    connect(m_scan, &BusScan::finished, this, &TfrScan::onScanFinished);
    // When the line changes, the last requested state (m_lineActions) is applied again and checked
    // against the line's new holder.
    connect(&session.line(), &Line::changed, this, [this] { setLineActionsEnabled(m_lineActions); });
    // The port lost or the program stopping ends the scan.
    connect(&session.line(), &Line::abortRequested, this, [this](LineJob job) {
        // Only an abort aimed at the scan concerns this window; aborts of other jobs leave it
        // running.
        if (job == LineJob::Scan)
            bbStopClick();
    });

    connect(bbStart, &QPushButton::clicked, this, &TfrScan::bbStartClick);
    connect(bbStop, &QPushButton::clicked, this, &TfrScan::bbStopClick);
    connect(btReadCom, &QPushButton::clicked, this, &TfrScan::miReadDeviceClick);
    connect(btFileManager, &QPushButton::clicked, this, &TfrScan::miFileManagerClick);
    connect(miReadDevice, &QAction::triggered, this, &TfrScan::miReadDeviceClick);
    connect(miFileManager, &QAction::triggered, this, &TfrScan::miFileManagerClick);
    connect(btClose, &QPushButton::clicked, this, &QWidget::close);
    connect(lbScan, &QListWidget::currentRowChanged, this, &TfrScan::lbScanClick);
    // A click on the row that is already current emits no currentRowChanged, so itemClicked is
    // connected as well to re-read the selection.
    connect(lbScan, &QListWidget::itemClicked, this, &TfrScan::lbScanClick);
    connect(lbScan, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmScan->popup(lbScan->viewport()->mapToGlobal(at)); });
}

TfrScan::~TfrScan() = default;

// If the port will not open, nothing is shown. The range is reloaded from the session only when
// the window is hidden, so an open window keeps whatever the user typed.
void TfrScan::Open() {
    if (!m_session.SetPortOpen(true))
        return;
    if (!isVisible()) {
        edAddrStart->setText(m_session.ScanStart());
        edAddrStop->setText(m_session.ScanStop());
    }
    show();
    raise();
    activateWindow();
}

QStringList TfrScan::Lines() const {
    QStringList out;
    for (int i = 0; i < lbScan->count(); ++i)
        out << lbScan->item(i)->text();
    return out;
}

void TfrScan::AppendLine(const QString &line) {
    lbScan->addItem(line);
}

bool TfrScan::IsScanning() const {
    return m_scan->IsRunning();
}

// m_lineActions keeps the requested state so Line::changed can apply it again. With a valid row
// selected, reading stays on while this scan itself holds the line; while another job holds it,
// reading is off and its tooltip gives the line's BusyText. bbStart is left alone during a scan,
// because bbStartClick and bbStopClick set it then.
void TfrScan::setLineActionsEnabled(bool enabled) {
    m_lineActions = enabled;
    // A read waits for a free line; the file manager opens anyway (it brings up its
    // running window, or says what runs).
    const Line &line = m_session.line();
    const bool free = !line.IsBusy() || line.Holds(LineJob::Scan);
    miReadDevice->setEnabled(enabled && free);
    btReadCom->setEnabled(enabled && free);
    btReadCom->setToolTip(free ? QString() : line.BusyText());
    miFileManager->setEnabled(enabled);
    btFileManager->setEnabled(enabled);
    if (!m_scan || !m_scan->IsRunning()) {
        bbStart->setEnabled(!line.IsBusy());
        bbStart->setToolTip(line.BusyText());
    }
}

// Each failure after the line is taken releases it again, so a scan that never started does not
// keep the line. BusScan::Start checks the range texts and fills `error` when they are refused.
void TfrScan::bbStartClick() {
    if (m_scan->IsRunning() || !m_session.line().Take(LineJob::Scan))
        return;
    if (!m_session.SetPortOpen(true)) {
        m_session.line().Release(LineJob::Scan);
        return;
    }
    QString error;
    if (!m_scan->Start(edAddrStart->text(), edAddrStop->text(), error)) {
        m_session.line().Release(LineJob::Scan);
        m_dialogs.error(QString::fromUtf8(kAppTitle), error);
        return;
    }
    // The range is stored only after it is accepted. The list is disabled during the scan so that
    // lbScanClick ignores it, and the old rows and selection are dropped.
    storeRange();
    bbStart->setEnabled(false);
    bbStop->setEnabled(true);
    lbScan->setEnabled(false);
    lbScan->clear();
    m_selected = {};
    setLineActionsEnabled(false);
}

// Reached from the stop button, from a finished scan, from the line's abort and from closeEvent.
// The list comes back enabled, but reading and the file manager stay off until a row is picked
// again.
void TfrScan::bbStopClick() {
    m_scan->Stop();
    m_session.line().Release(LineJob::Scan);
    bbStart->setEnabled(true);
    bbStop->setEnabled(false);
    lbScan->setEnabled(true);
    lbAddr->clear();
}

// A scan that ends by itself gets the same cleanup as a manual stop, then a message.
void TfrScan::onScanFinished() {
    bbStopClick();
    m_dialogs.information(QString::fromUtf8(kAppTitle), QStringLiteral("Сканирование завершено"));
}

// The selection is cleared first, so an empty list or a list disabled by a running scan leaves
// both actions off.
void TfrScan::lbScanClick() {
    setLineActionsEnabled(false);
    m_selected = {};
    const QListWidgetItem *item = lbScan->currentItem();
    if (!item || !lbScan->isEnabled())
        return;
    m_selected = ParseScanLine(item->text());
    setLineActionsEnabled(m_selected.valid);
}

void TfrScan::miReadDeviceClick() {
    if (!m_selected.valid)
        return;
    // The repeated job captures a copy of the selection, so clicking another row later does not
    // change the device it reads.
    const ScanLineSelection selected = m_selected;
    m_session.RunRepeatedJob(LineJob::Read, [this, selected] { ReadScannedDevice(m_session.protocol(), selected); });
}

void TfrScan::miFileManagerClick() {
    if (!m_selected.valid)
        return;
    // When the main view has no file manager, the click does nothing.
    if (FileManagerApi *fm = m_mainView.fileManager())
        fm->OpenForDevice(m_selected.address);
}

void TfrScan::storeRange() {
    m_session.SetScanRange(edAddrStart->text(), edAddrStop->text());
}

// Closing stops any scan, which releases the line, and saves the range before the base class
// handles the event.
void TfrScan::closeEvent(QCloseEvent *event) {
    bbStopClick();
    storeRange();
    QWidget::closeEvent(event);
}
