#pragma once
// "Сохранить проект В TALVIK" and the firmware updates: the questions, the choice of the
// path (the network when the port opens, the PD's USB disk when it does not), the paced
// write with its progress window, and the hand-over of "pd.cfg" or the firmware image to
// the file manager's upload. The sending itself is the session's NetworkWriteJob, as in the
// command-line program; what is sent and when is decided in tools/network_write.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <string>

#include "network_write/firmware_update.h"
#include "network_write/network_write_pacer.h"
#include "network_write/removable_drives.h"
#include "main_view_services.h"
#include "network_write_job.h"
#include "window_dialogs.h"

class Session;
class TfrInpuFile;
class TfrSelect;
class TfrProgress;
class QPushButton;

class NetworkWriteTool : public QObject {
    Q_OBJECT
public:
    NetworkWriteTool(Session &session, MainViewServices &mainView, TfrInpuFile *inpuFile, TfrSelect *select,
                     TfrProgress *progress);
    ~NetworkWriteTool() override;

    // miSaveTALVIKClick. A write already pacing is not started again.
    void SaveToTalvik();
    // miUpgradePDClick / miUpgradeBCClick.
    void UpgradeFirmware(FirmwareTarget target);

    // From the first command through the end of the "pd.cfg" upload.
    bool IsRunning() const;
    NetworkWritePacer &Pacer() { return m_job->Pacer(); }
    // The question asked before the program quits under a running write, with how far it got.
    QString QuitQuestion() const;
    // The program is closing: no further command goes, a running upload ends.
    void StopForQuit();
    // The end of the write, once the progress window shows it: resend what no device
    // confirmed, or read the network back against the project.
    void RetryUnconfirmed();
    void CheckNetwork();
    // Where the PD's USB disk is looked for; tests point these at a fake tree.
    void SetDrivePaths(std::string mountTable, std::string sysBlockDir, std::string labelsDir = kSystemDiskLabels);

signals:
    // A write started pacing (true) or ended, finished or stopped (false).
    void runningChanged(bool running);
    // "Сверить сеть с проектом" pressed at the end of a write.
    void checkNetworkRequested();

private:
    enum class Phase { Idle, Sending, Copying };
    void writeNetwork();
    void writeUsbDisk();
    void onSendingStarted(int total);
    void onCommandSent(int sent, int total);
    void onConfirmations(int confirmed, int total);
    void onJobFinished();
    void onStopRequested();
    void uploadPdCfg();
    void onUploadFinished(bool whole, const QString &reason);
    // The write is over: the summary and the upload's end in the progress window.
    void showEnd(const QString &uploadLine);
    void showTimeLeft();
    QString title() const;

    Session &m_session;
    MainViewServices &m_mainView;
    // Questions asked from this window belong to it.
    WindowDialogs m_dialogs;
    TfrInpuFile *m_inpuFile;
    TfrSelect *m_select;
    TfrProgress *m_progress;
    std::unique_ptr<NetworkWriteJob> m_job;
    Phase m_phase = Phase::Idle;
    WritePace m_pace = WritePace::OneASecond; // of the write starting or running
    bool m_retry = false;
    // The upload of "pd.cfg" runs under the write's job: the file manager gives the line back.
    bool m_uploadHandedOver = false;
    QTimer m_timeLeftTick;        // the time left counts down between events too
    QElapsedTimer m_uploadClock;
    qint64 m_uploadEstimateMs = 0;
    QString m_summary;
    QPushButton *btRetryUnconfirmed = nullptr;
    QPushButton *btCheckNetwork = nullptr;
    std::string m_mountTable = kSystemMountTable;
    std::string m_sysBlockDir = kSystemBlockDevices;
    std::string m_labelsDir = kSystemDiskLabels;
};
