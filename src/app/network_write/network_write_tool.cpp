#include "network_write_tool.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <algorithm>

#include "TCommPort.h"
#include "app_texts.h"
#include "command_exchange.h"
#include "device_protocol.h"
#include "file_manager_api.h"
#include "main_view_services.h"
#include "network_write/network_write_pacer.h"
#include "network_write/network_write_plan.h"
#include "network_write/network_write_texts.h"
#include "network_write/write_confirmations.h"
#include "network_write/write_time_estimate.h"
#include "network_write/tfr_inpu_file.h"
#include "network_write/tfr_select.h"
#include "progress_window.h"
#include "project_file.h"
#include "session.h"

namespace T = NetworkWriteText;

namespace {
QString Text(const char *utf8) {
    return QString::fromUtf8(utf8);
}
} // namespace

NetworkWriteTool::NetworkWriteTool(Session &session, MainViewServices &mainView, TfrInpuFile *inpuFile,
                                   TfrSelect *select, TfrProgress *progress)
    : QObject(mainView.mainWidget()), m_session(session), m_mainView(mainView),
      m_dialogs(session, mainView.mainWidget()), m_inpuFile(inpuFile), m_select(select), m_progress(progress) {
    setObjectName("NetworkWriteTool");
    // The job sends and logs; "pd.cfg" goes through the file manager, where it is seen.
    m_job = std::make_unique<NetworkWriteJob>(session);
    m_job->SetPdCfgUpload(NetworkWriteJob::PdCfgUpload::Caller);
    connect(m_job.get(), &NetworkWriteJob::sendingStarted, this, &NetworkWriteTool::onSendingStarted);
    connect(&m_job->Pacer(), &NetworkWritePacer::commandSent, this, &NetworkWriteTool::onCommandSent);
    connect(&m_job->Pacer(), &NetworkWritePacer::confirmationsChanged, this, &NetworkWriteTool::onConfirmations);
    connect(m_job.get(), &NetworkWriteJob::finished, this, &NetworkWriteTool::onJobFinished);
    if (m_progress) {
        connect(m_progress, &TfrProgress::stopRequested, this, &NetworkWriteTool::onStopRequested);
        btRetryUnconfirmed = m_progress->AddOutcomeButton("btRetryUnconfirmed", Text(T::kRetryButton));
        btCheckNetwork = m_progress->AddOutcomeButton("btCheckNetwork", Text(T::kCheckButton));
        connect(btRetryUnconfirmed, &QPushButton::clicked, this, &NetworkWriteTool::RetryUnconfirmed);
        connect(btCheckNetwork, &QPushButton::clicked, this, &NetworkWriteTool::CheckNetwork);
    }
    m_timeLeftTick.setInterval(1000);
    connect(&m_timeLeftTick, &QTimer::timeout, this, &NetworkWriteTool::showTimeLeft);
    // The plan belongs to the project it was made from: a project closed, replaced or
    // created while the write paces must not get the old one's "pd.cfg" under its name.
    // (The job itself ends on the port lost or the program stopping.)
    connect(&session, &Session::projectClosed, m_job.get(), &NetworkWriteJob::Stop);
}

// The file manager's upload handler holds a guarded pointer: nothing to undo here.
NetworkWriteTool::~NetworkWriteTool() = default;

bool NetworkWriteTool::IsRunning() const {
    return m_phase != Phase::Idle;
}

void NetworkWriteTool::SetDrivePaths(std::string mountTable, std::string sysBlockDir, std::string labelsDir) {
    m_mountTable = std::move(mountTable);
    m_sysBlockDir = std::move(sysBlockDir);
    m_labelsDir = std::move(labelsDir);
}

QString NetworkWriteTool::title() const {
    return Text(kAppTitle);
}

void NetworkWriteTool::SaveToTalvik() {
    // Two writes at once would interleave two command streams on one line.
    if (IsRunning() || !m_session.IsProjectOpen())
        return;
    // Another job on the line: said at once, before any question.
    if (!m_session.line().CanTake(LineJob::NetworkWrite)) {
        m_session.line().Take(LineJob::NetworkWrite);
        return;
    }
    // Closed and opened again, so a port that went away since is found again now.
    m_session.SetPortOpen(false);
    const bool portOpen = m_session.SetPortOpen(true);
    if (!portOpen)
        m_dialogs.information(title(), Text(T::kPortUnavailable));
    if (!m_dialogs.askWarningYesNo(title(), Text(T::kAddressWarning)))
        return;
    if (portOpen)
        writeNetwork();
    else
        writeUsbDisk();
}

void NetworkWriteTool::writeNetwork() {
    if (!m_dialogs.askOkCancel(title(), Text(T::kWriteQuestion)))
        return;
    // From the first command through the "pd.cfg" upload the write holds the line, and the
    // project cannot change: what is written, saved and uploaded is one project.
    m_pace = m_session.ConfirmedWritePace() ? WritePace::Confirmed : WritePace::OneASecond;
    m_retry = false;
    m_uploadHandedOver = false;
    m_job->Start(m_pace);
}

// The job holds the line and has planned; its first command goes out next.
void NetworkWriteTool::onSendingStarted(int total) {
    m_phase = Phase::Sending;
    emit runningChanged(true);
    if (!m_progress)
        return;
    m_progress->Start(Text(T::kProgressTitle), total, m_job->Pacer().IntervalMs(), Text(T::kProgressDone));
    m_progress->SetInfo(Text(m_pace == WritePace::Confirmed ? T::kPaceConfirmed : T::kPaceOneASecond));
    m_progress->SetDetail({});
    m_timeLeftTick.start();
}

void NetworkWriteTool::onCommandSent(int sent, int total) {
    if (!m_progress)
        return;
    Q_UNUSED(total);
    m_progress->SetDone(sent);
    onConfirmations(Pacer().Confirmations().Confirmed(), Pacer().Confirmations().Total());
}

void NetworkWriteTool::onConfirmations(int confirmed, int total) {
    if (m_progress)
        m_progress->SetDetail(Text(T::kConfirmedSoFar).arg(confirmed).arg(total));
    showTimeLeft();
}

void NetworkWriteTool::showTimeLeft() {
    if (!m_progress || m_phase == Phase::Idle)
        return;
    if (m_phase == Phase::Copying) {
        m_progress->SetTimeLeftMs(std::max<qint64>(0, m_uploadEstimateMs - m_uploadClock.elapsed()));
        return;
    }
    m_progress->SetTimeLeftMs(m_job->TimeLeftMs());
}

void NetworkWriteTool::onStopRequested() {
    if (m_phase == Phase::Sending) {
        m_job->Stop();
    } else if (m_phase == Phase::Copying) {
        if (FileManagerApi *fm = m_mainView.fileManager())
            fm->StopTransfer();
    }
}

QString NetworkWriteTool::QuitQuestion() const {
    if (m_phase == Phase::Copying)
        return Text(T::kQuitWhileCopying);
    return Text(T::kQuitWhileSending).arg(m_job->Pacer().Sent()).arg(m_job->Pacer().Total());
}

void NetworkWriteTool::StopForQuit() {
    onStopRequested();
    // A file manager that cannot stop its upload leaves nothing to wait for either.
    if (m_phase == Phase::Copying) {
        m_phase = Phase::Idle;
        m_timeLeftTick.stop();
        emit runningChanged(false);
    }
}

void NetworkWriteTool::onJobFinished() {
    if (m_job->Result().stopped) {
        // The job gave the line back and said how far it got.
        m_timeLeftTick.stop();
        m_phase = Phase::Idle;
        if (m_progress)
            m_progress->Finish();
        emit runningChanged(false);
        return;
    }
    // The job logged the summary and the unconfirmed commands; the outcome repeats it.
    const WriteConfirmations &c = m_job->Pacer().Confirmations();
    m_summary = Text(T::kSummary).arg(c.Confirmed()).arg(c.Total());
    if (m_retry) {
        showEnd({});
        return;
    }
    // The line is still the write's: the upload goes on under it.
    uploadPdCfg();
}

void NetworkWriteTool::uploadPdCfg() {
    // A file that was not written now is not the project: uploading it would put an old
    // configuration (or none) on the PD under the name of this one.
    if (!m_mainView.SaveProject()) {
        m_session.Log(Text(T::kNotSavedNoUpload));
        showEnd(Text(T::kNotSavedNoUpload));
        return;
    }
    m_session.Log(Text(T::kCopyingPdCfg));
    FileManagerApi *fm = m_mainView.fileManager();
    if (!fm) {
        m_session.Log(Text(T::kNoFileManager));
        showEnd(Text(T::kNoFileManager));
        return;
    }
    const QString file = m_session.ProjectFileName();
    m_phase = Phase::Copying;
    m_uploadEstimateMs =
        qint64(double(UploadLineTimeMs(QFileInfo(file).size(), Pacer().Baud())) * Pacer().MeasuredLineFactor());
    m_uploadClock.start();
    if (m_progress) {
        m_progress->SetInfo(Text(T::kCopyingStep));
        showTimeLeft();
    }
    fm->ShowFileManager();
    fm->ClearLog();
    fm->LogFileLine(Text(T::kPdCfgLine1));
    fm->SetDeviceAddress(m_session.project().settings.adr);
    QPointer<NetworkWriteTool> self(this);
    fm->SetUploadFinishedHandler([self](bool whole, const QString &reason) {
        if (self)
            self->onUploadFinished(whole, reason);
    });
    // The file manager goes on under this write's job and gives the line back when the
    // upload has ended.
    m_uploadHandedOver = true;
    fm->StartUpload(file, Text(T::kPdCfg));
    if (!fm->UploadRunning())
        m_session.line().Release(LineJob::NetworkWrite); // nothing under way: the write has ended
}

void NetworkWriteTool::onUploadFinished(bool whole, const QString &reason) {
    // Firmware updates report through the same file manager.
    if (m_phase != Phase::Copying)
        return;
    QString line;
    if (whole) {
        // Only now is rebooting the PD worth it: it takes its configuration from this file.
        if (FileManagerApi *fm = m_mainView.fileManager()) {
            fm->LogFileLine(Text(T::kPdCfgLine2));
            fm->LogFileLine(Text(T::kPdCfgLine3));
        }
        line = Text(T::kPdCfgCopied);
    } else {
        line = Text(T::kPdCfgNotCopied) + (reason.isEmpty() ? QStringLiteral("передача прервана") : reason);
    }
    m_session.Log(line);
    showEnd(line);
}

void NetworkWriteTool::showEnd(const QString &uploadLine) {
    // Without an upload nothing else gives the line back; an upload's file manager does.
    if (!m_uploadHandedOver)
        m_session.line().Release(LineJob::NetworkWrite);
    m_timeLeftTick.stop();
    m_phase = Phase::Idle;
    emit runningChanged(false);
    if (!m_progress)
        return;
    QString text = m_summary;
    const WriteConfirmations &c = Pacer().Confirmations();
    const std::vector<int> missing = c.Unconfirmed();
    QStringList names;
    for (int i : missing) {
        if (names.size() == 8) {
            names << QStringLiteral("…");
            break;
        }
        names << Pacer().Commands()[size_t(i)].device;
    }
    if (!names.isEmpty())
        text += "\n" + Text(T::kUnconfirmed) + names.join(QStringLiteral(", "));
    if (!uploadLine.isEmpty())
        text += "\n" + uploadLine;
    m_progress->SetInfo({});
    btRetryUnconfirmed->setEnabled(!missing.empty());
    m_progress->ShowOutcome(text);
}

void NetworkWriteTool::RetryUnconfirmed() {
    if (IsRunning() || Pacer().Confirmations().Unconfirmed().empty())
        return;
    if (!m_session.IsProjectEditable())
        return;
    m_pace = m_session.ConfirmedWritePace() ? WritePace::Confirmed : WritePace::OneASecond;
    m_retry = true;
    m_uploadHandedOver = false;
    m_job->RetryUnconfirmed(m_pace);
}

void NetworkWriteTool::CheckNetwork() {
    if (IsRunning())
        return;
    if (m_progress)
        m_progress->hide();
    emit checkNetworkRequested();
}

void NetworkWriteTool::writeUsbDisk() {
    Dialogs &d = m_dialogs;
    if (!d.askOkCancel(title(), Text(T::kFlashModeQuestion)))
        return;
    const DriveRoots drives = RemovableDriveRoots(m_mountTable, m_sysBlockDir, m_labelsDir);
    if (!drives.mountTableRead) {
        d.information(title(), Text(T::kNoDriveList));
        return;
    }
    QStringList choices;
    for (const RemovableDrive &drive : drives.drives)
        choices << QString::fromStdString(DriveChoiceText(drive));
    if (choices.isEmpty() || !m_select) {
        d.information(title(), Text(T::kNoRemovableDrive));
        return;
    }
    m_select->Fill(Text(T::kSelectDrive), choices, PreselectedDrive(drives.drives));
    if (!d.execDialog(*m_select))
        return;
    const int chosen = m_select->SelectedIndex();
    QString root =
        chosen >= 0 ? QString::fromStdString(drives.drives[size_t(chosen)].root) : m_select->SelectedText().trimmed();
    // An empty choice would put "pd.cfg" into the program's working folder.
    if (root.isEmpty()) {
        d.information(title(), Text(T::kNoRemovableDrive));
        return;
    }
    // A disk typed without its trailing "/" still gets the file inside it.
    if (!root.endsWith('/') && QFileInfo(root).isDir())
        root += '/';
    const QString path = root + Text(T::kPdCfg);
    // The project keeps its own file name and its modified flag: the copy on the PD's
    // disk is not the engineer's project file, which may still hold older work.
    std::string error;
    if (!SaveProjectFile(m_session.project(), QFile::encodeName(path).toStdString(), error)) {
        d.error(title(), QStringLiteral("Не удалось записать файл «%1».").arg(path) + "\n" +
                             QString::fromLocal8Bit(error.c_str()));
        return;
    }
    m_session.Log(QStringLiteral("Файл конфигурации записан"));
}

void NetworkWriteTool::UpgradeFirmware(FirmwareTarget target) {
    if (IsRunning() || !m_inpuFile)
        return;
    if (!m_session.line().CanTake(LineJob::Firmware)) {
        m_session.line().Take(LineJob::Firmware); // says what runs
        return;
    }
    const FirmwareTexts &t = FirmwareTextsFor(target);
    Dialogs &d = m_dialogs;
    const QString path = InputFile(d, *m_inpuFile, QString(), Text(T::kBinFilter));
    if (path == Text(T::kInputFileCancel))
        return;
    if (!QFileInfo(path).isFile()) {
        d.information(title(), Text(T::kFileMissing));
        return;
    }
    const QString typed = m_dialogs.inputValue(Text(t.addressPrompt), QString());
    if (typed == Text(kInputCancel))
        return;
    const int address = FirmwareAddressFromText(typed);
    if (!IsValidFirmwareAddress(address)) {
        d.information(title(), Text(T::kBadAddress));
        return;
    }
    FileManagerApi *fm = m_mainView.fileManager();
    if (!fm) {
        m_session.Log(Text(T::kNoFileManagerFirmware));
        return;
    }
    if (!m_session.line().Take(LineJob::Firmware))
        return;
    fm->ShowFileManager();
    fm->ClearLog();
    for (const char *line : {t.logLine1, t.logLine2, t.logLine3})
        fm->LogFileLine(Text(line));
    fm->SetDeviceAddress(uint8_t(address));
    // The upload runs under the firmware job; the file manager gives the line back when
    // it ends (or at once, when the file would not open).
    fm->StartUpload(path, Text(t.deviceFileName));
    if (!fm->UploadRunning())
        m_session.line().Release(LineJob::Firmware);
}
