#include "tfr_file_manager.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app_texts.h"
#include "filemanager/file_manager_texts.h"
#include "session_file_line.h"
#include "line_texts.h"
#include "log_stamp.h"
#include "main_view_services.h"
#include "session.h"

namespace {
QString Text(const char *utf8) {
    return QString::fromUtf8(utf8);
}

const QString kAllFiles = QStringLiteral("Все файлы (*)");
} // namespace

TfrFileManager::TfrFileManager(Session &session, MainViewServices &mainView, const ProtocolTimings &timings)
    : QWidget(mainView.mainWidget(), Qt::Window), m_session(session), m_mainView(mainView), m_dialogs(session, this),
      m_line(std::make_unique<SessionFileLine>(session, [this] { return mayUseLine(); })),
      m_logic(std::make_unique<FileManagerLogic>(*m_line, static_cast<FileManagerView &>(*this), timings)) {
    setObjectName("TfrFileManager");
    // Its buttons wait for the line while another job holds it, and say which.
    connect(&session.line(), &Line::changed, this, [this] {
        const bool usable = mayUseLine();
        for (QPushButton *b : {btList, btDelete, btUpload, btFormat, btReboot, btDownload}) {
            b->setEnabled(usable);
            b->setToolTip(usable ? QString() : m_session.line().BusyText());
        }
    });
    // The port lost or the program stopping: the transfer ends here.
    connect(&session.line(), &Line::abortRequested, this, [this](LineJob job) {
        if (job == m_job && m_job != LineJob::None) {
            m_logic->Stop();
            checkIdle();
        }
    });
    setWindowTitle(Text(FileManagerText::kCaption));
    buildLayout();
}

TfrFileManager::~TfrFileManager() = default;

void TfrFileManager::buildLayout() {
    auto button = [this](const char *name, const char *caption, void (TfrFileManager::*slot)()) {
        auto *b = new QPushButton(Text(caption));
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    mmInfo = new QPlainTextEdit;
    mmInfo->setObjectName("mmInfo");
    mmInfo->setReadOnly(true);
    mmInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmInfo->setAccessibleName(QStringLiteral("Журнал и список файлов"));
    mmInfo->setMinimumSize(420, 300);

    btList = button("btList", FileManagerText::kList, &TfrFileManager::btListClick);
    btDelete = button("btDelete", FileManagerText::kDelete, &TfrFileManager::btDeleteClick);
    btUpload = button("btUpload", FileManagerText::kUpload, &TfrFileManager::btUploadClick);
    btFormat = button("btFormat", FileManagerText::kFormat, &TfrFileManager::btFormatClick);
    btReboot = button("btReboot", FileManagerText::kReboot, &TfrFileManager::btRebootClick);
    btDownload = button("btDownload", FileManagerText::kDownload, &TfrFileManager::btDownloadClick);
    brClose = new QPushButton(Text(FileManagerText::kClose));
    brClose->setObjectName("brClose");
    brClose->setAutoDefault(false);
    connect(brClose, &QPushButton::clicked, this, &QWidget::close);

    pbFileMng = new QProgressBar;
    pbFileMng->setObjectName("pbFileMng");
    pbFileMng->setRange(0, 100);
    pbFileMng->setValue(0);
    pbFileMng->setTextVisible(false); // lbProc shows the figure
    pbFileMng->setAccessibleName(QStringLiteral("Ход передачи файла"));
    lbProc = new QLabel(QStringLiteral("0%"));
    lbProc->setObjectName("lbProc");
    lbProc->setMinimumWidth(40);

    pnWaitSec = new QFrame;
    pnWaitSec->setObjectName("pnWaitSec");
    pnWaitSec->setFrameShape(QFrame::StyledPanel);
    auto *wait = new QHBoxLayout(pnWaitSec);
    lbWatSec = new QLabel(QStringLiteral("0"));
    lbWatSec->setObjectName("lbWatSec");
    wait->addWidget(new QLabel(Text(FileManagerText::kLeft)));
    wait->addWidget(lbWatSec);
    wait->addWidget(new QLabel(Text(FileManagerText::kSeconds)));
    wait->addStretch(1);
    pnWaitSec->setAccessibleName(Text(FileManagerText::kLeft));
    pnWaitSec->hide();

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btList, btDelete, btUpload, btFormat, btReboot, btDownload})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(pnWaitSec);
    buttons->addWidget(brClose);

    auto *top = new QHBoxLayout;
    top->addWidget(mmInfo, 1);
    top->addLayout(buttons);
    auto *progress = new QHBoxLayout;
    progress->addWidget(pbFileMng, 1);
    progress->addWidget(lbProc);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addLayout(progress);
}

// --- what the other windows ask ----------------------------------------------------------

void TfrFileManager::OpenForDevice(uint8_t address) {
    // One device at a time: while a transfer is open the window keeps to its device and
    // comes to the front instead, so the user sees what runs.
    if ((m_logic->UploadRunning() || m_logic->DownloadRunning()) && address != m_logic->DeviceAddress()) {
        m_session.Log(QString::fromUtf8(LineText::kFileManagerBusyDevice).arg(m_logic->DeviceAddress()));
        ShowFileManager();
        return;
    }
    if (m_job == LineJob::None && !m_session.line().CanTake(LineJob::FileCommand)) {
        m_session.line().Take(LineJob::FileCommand); // says what runs
        return;
    }
    if (!m_session.SetPortOpen(true))
        return;
    SetDeviceAddress(address);
    ClearLog();
    btListClick();
    ShowFileManager();
}

// A hidden window sent "LIST" before it is shown, and showing it cancels the repeats:
// that first LIST goes out once. A window already on show keeps its repeats.
void TfrFileManager::ShowFileManager() {
    if (!m_placed) {
        adjustSize();
        move(m_mainView.mainWidget()->geometry().center() - rect().center());
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
}

void TfrFileManager::ClearLog() {
    mmInfo->clear();
}

void TfrFileManager::LogFileLine(const QString &text) {
    mmInfo->appendPlainText(LogStamp() + ' ' + text);
    mmInfo->verticalScrollBar()->setValue(mmInfo->verticalScrollBar()->maximum());
    scheduleIdleCheck();
}

void TfrFileManager::SetDeviceAddress(uint8_t address) {
    m_logic->SetDeviceAddress(address);
}

void TfrFileManager::StartUpload(const QString &path, const QString &deviceName) {
    // Handed over by the network write or a firmware update: their job goes on here.
    const LineJob holder = m_session.line().Holder();
    if (!beginJob(holder == LineJob::NetworkWrite || holder == LineJob::Firmware ? holder : LineJob::FileCommand))
        return;
    m_logic->StartUpload(path, deviceName);
    checkIdle();
}

void TfrFileManager::SetUploadFinishedHandler(UploadFinished handler) {
    disconnect(m_uploadFinished);
    if (handler)
        m_uploadFinished = connect(m_logic.get(), &FileManagerLogic::uploadFinished, this, std::move(handler));
}

bool TfrFileManager::HandleFileReply(const uint8_t *payload, int length) {
    // Another job's replies are that job's (its error replies above all); a late reply to
    // the file manager's own last command, once the line is free again, is still its own.
    if (!mayUseLine())
        return false;
    const bool taken = m_logic->HandleFileReply(payload, length);
    scheduleIdleCheck();
    return taken;
}

bool TfrFileManager::UploadRunning() const {
    return m_logic->UploadRunning();
}

void TfrFileManager::CloseTransferFiles() {
    m_logic->CloseFiles();
}

QString TfrFileManager::RunningTransfer() const {
    if (m_logic->UploadRunning())
        return QStringLiteral("загрузка файла «%1» в устройство").arg(m_logic->UploadName());
    if (m_logic->DownloadRunning())
        return QStringLiteral("скачивание файла с устройства");
    return {};
}

void TfrFileManager::StopTransfer() {
    m_logic->Stop();
}

// --- buttons -----------------------------------------------------------------------------

bool TfrFileManager::beginJob(LineJob job) {
    if (m_job != LineJob::None && m_session.line().Holds(m_job))
        return true; // a command within the job already running
    // The network write or a firmware update handing its upload over: already theirs.
    const bool adopted = job != LineJob::FileCommand && m_session.line().Holds(job);
    // Ours before the line says it changed, so the buttons see whose it is.
    m_job = job;
    if (!adopted && !m_session.line().Take(job)) {
        m_job = LineJob::None;
        return false;
    }
    return true;
}

bool TfrFileManager::mayUseLine() const {
    const Line &line = m_session.line();
    return !line.IsBusy() || line.Holds(m_job);
}

bool TfrFileManager::logicIdle() const {
    return !m_logic->RepeatsActive() && !m_logic->WaitActive() && !m_logic->UploadRunning() &&
           !m_logic->DownloadRunning() && !m_logic->PartResendActive();
}

// The logic tells its window of every step (a log line, the progress, the wait), so the
// window looks after each whether the job has gone quiet; queued, as the step may come
// from inside a reply or a timer of the logic.
void TfrFileManager::scheduleIdleCheck() {
    if (m_job == LineJob::None || m_idleCheckQueued)
        return;
    m_idleCheckQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_idleCheckQueued = false;
            checkIdle();
        },
        Qt::QueuedConnection);
}

void TfrFileManager::checkIdle() {
    if (m_job == LineJob::None)
        return;
    if (!logicIdle() && m_session.line().Holds(m_job))
        return;
    const LineJob job = m_job;
    m_job = LineJob::None;
    m_session.line().Release(job);
}

void TfrFileManager::btListClick() {
    if (!beginJob())
        return;
    m_logic->List();
    checkIdle();
}

void TfrFileManager::btFormatClick() {
    if (!m_session.line().CanTake(LineJob::FileCommand) && !m_session.line().Holds(m_job)) {
        m_session.line().Take(LineJob::FileCommand); // says what runs
        return;
    }
    if (m_dialogs.askYesNo(Text(FileManagerText::kFormatCaption), Text(FileManagerText::kFormatQuestion)) &&
        beginJob()) {
        m_logic->Format();
        checkIdle();
    }
}

void TfrFileManager::btDeleteClick() {
    const QString name = m_dialogs.inputValueCaptioned(Text(FileManagerText::kNameCaption),
                                                       Text(FileManagerText::kDeletePrompt), QString());
    if (name == Text(kInputCancel) || name.isEmpty() || !beginJob())
        return;
    m_logic->Delete(name);
    checkIdle();
}

void TfrFileManager::btRebootClick() {
    if (!beginJob())
        return;
    m_logic->Reboot();
    checkIdle();
}

void TfrFileManager::btUploadClick() {
    const QString path = m_dialogs.openFileName(kAllFiles);
    if (path.isEmpty() || !beginJob())
        return;
    m_logic->StartUpload(path, QFileInfo(path).fileName());
    checkIdle();
}

void TfrFileManager::btDownloadClick() {
    const QString name = m_dialogs.inputValueCaptioned(Text(FileManagerText::kNameCaption),
                                                       Text(FileManagerText::kDownloadPrompt), QString());
    if (name == Text(kInputCancel) || name.isEmpty())
        return;
    const QString path = m_dialogs.saveFileNameSuggesting(kAllFiles, name);
    if (path.isEmpty() || !beginJob())
        return;
    m_logic->StartDownload(name, path);
    checkIdle();
}

// --- showing and closing -----------------------------------------------------------------

void TfrFileManager::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Restoring a minimised window is no new showing: a transfer under way goes on.
    if (event->spontaneous())
        return;
    SetProgress(0);
    m_logic->Stop();
    checkIdle();
}

void TfrFileManager::closeEvent(QCloseEvent *event) {
    m_logic->Stop();
    checkIdle();
    QWidget::closeEvent(event);
}

// --- what the logic shows ----------------------------------------------------------------

void TfrFileManager::ShowListing(const QString &text) {
    mmInfo->setPlainText(text);
    scheduleIdleCheck();
}

void TfrFileManager::AppendListing(const QString &text) {
    mmInfo->appendPlainText(text.endsWith('\n') ? text.chopped(1) : text);
    mmInfo->verticalScrollBar()->setValue(mmInfo->verticalScrollBar()->maximum());
    scheduleIdleCheck();
}

void TfrFileManager::SetProgress(int percent) {
    pbFileMng->setValue(percent);
    lbProc->setText(QString::number(percent) + '%');
    scheduleIdleCheck();
}

void TfrFileManager::ShowWait(int secondsLeft) {
    lbWatSec->setText(QString::number(secondsLeft));
    pnWaitSec->show();
    scheduleIdleCheck();
}

void TfrFileManager::HideWait() {
    lbWatSec->setText(QStringLiteral("0"));
    pnWaitSec->hide();
    scheduleIdleCheck();
}

// Queued, never shown from inside a reply: a modal box there would hold every later
// reply in the receive buffer until the user reads it.
void TfrFileManager::ShowMessage(const QString &text) {
    QMetaObject::invokeMethod(
        this, [this, text] { m_dialogs.error(Text(kAppTitle), text); }, Qt::QueuedConnection);
    scheduleIdleCheck();
}
