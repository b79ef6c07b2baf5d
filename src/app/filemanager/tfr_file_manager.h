#pragma once
// The device file manager window: one modeless window for the whole run, reused for
// whichever PD or BC it is opened on. It shows and asks; FileManagerLogic decides what
// goes on the line and what a reply means.
#include "main_view_services.h"
#include "window_dialogs.h"
#include <QWidget>
#include <memory>

#include "file_manager_api.h"
#include "filemanager/file_manager_io.h"
#include "filemanager/file_manager_logic.h"
#include "line.h"
#include "protocol_timings.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class Session;
class SessionFileLine;

class TfrFileManager : public QWidget, public FileManagerApi, private FileManagerView {
    Q_OBJECT
public:
    TfrFileManager(Session &session, MainViewServices &mainView, const ProtocolTimings &timings = kRealTimings);
    ~TfrFileManager() override;

    // FileManagerApi
    void OpenForDevice(uint8_t address) override;
    void ShowFileManager() override;
    void ClearLog() override;
    void LogFileLine(const QString &text) override;
    void SetDeviceAddress(uint8_t address) override;
    void StartUpload(const QString &path, const QString &deviceName) override;
    void SetUploadFinishedHandler(UploadFinished handler) override;
    bool HandleFileReply(const uint8_t *payload, int length) override;
    void CloseTransferFiles() override;
    bool UploadRunning() const override;
    QString RunningTransfer() const override;
    void StopTransfer() override;

    FileManagerLogic &logic() { return *m_logic; }

public slots:
    void btListClick();
    void btDeleteClick();
    void btUploadClick();
    void btFormatClick();
    void btRebootClick();
    void btDownloadClick();

protected:
    void showEvent(QShowEvent *event) override;   // FormShow
    void closeEvent(QCloseEvent *event) override; // FormClose

private:
    // FileManagerView
    void ShowListing(const QString &text) override;
    void AppendListing(const QString &text) override;
    void SetProgress(int percent) override;
    void ShowWait(int secondsLeft) override;
    void HideWait() override;
    void ShowMessage(const QString &text) override;

    void buildLayout();
    // Every command and transfer is a job on the line: taken before its first frame
    // (refused with a log line while another job runs), given back once the logic has
    // gone quiet. An upload handed over by the network write or a firmware update runs
    // under that job, which ends with it.
    bool beginJob(LineJob job = LineJob::FileCommand);
    void checkIdle();
    void scheduleIdleCheck();
    bool logicIdle() const;
    // Free, or held by this window's job: a frame may go out and a reply is ours.
    bool mayUseLine() const;

    Session &m_session;
    MainViewServices &m_mainView;
    // Questions asked from this window belong to it.
    WindowDialogs m_dialogs;
    std::unique_ptr<SessionFileLine> m_line;
    LineJob m_job = LineJob::None;
    bool m_idleCheckQueued = false;
    std::unique_ptr<FileManagerLogic> m_logic;
    bool m_placed = false;
    QMetaObject::Connection m_uploadFinished;

    QPlainTextEdit *mmInfo;
    QPushButton *btList, *btDelete, *btUpload, *btFormat, *btReboot, *btDownload, *brClose;
    QProgressBar *pbFileMng;
    QLabel *lbProc;
    QFrame *pnWaitSec;
    QLabel *lbWatSec;
};
