#pragma once
// The device file manager without its window: what each button sends, its own repeats,
// the wait that ends in a new listing (closing and reopening the port around a PD's
// reboot), the upload in parts and the download into a temporary file, what each of the
// nine replies it knows means, and the device's ERROR_ replies to its own commands.
// One request is on the line at a time: an RS485 line carries one transmission at once, so
// a request sent while a reply is on its way would garble both. Runs on the UI thread.
#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>

#include "download_target.h"
#include "file_manager_io.h"
#include "protocol_timings.h"

class FileManagerLogic : public QObject {
    Q_OBJECT
public:
    // 11 bytes of "UPLOAD_PART" and at most 489 file bytes: 500 bytes a part.
    static constexpr int kUploadPartData = 489;

    FileManagerLogic(FileManagerLine &line, FileManagerView &view, const ProtocolTimings &timings = kRealTimings,
                     QObject *parent = nullptr);

    uint8_t DeviceAddress() const { return m_address; }
    void SetDeviceAddress(uint8_t address) { m_address = address; }

    // The buttons, once the window has asked what it needs. Each returns false when it
    // sent nothing (an empty or unsendable name, a file that cannot be opened).
    void List();
    void Format();
    bool Delete(const QString &name);
    void Reboot();
    bool StartUpload(const QString &path, const QString &deviceName);
    bool StartDownload(const QString &deviceName, const QString &localPath);

    // Every reply the dispatcher does not know itself. True when it is one of the nine
    // file replies, or an ERROR_ reply to a file command or transfer under way (logged here
    // in plain words, once). Stops the repeats whatever it is. Never waits and never asks.
    bool HandleFileReply(const uint8_t *payload, int length);
    // A device error ended the transfers: the upload file is closed, the download's
    // temporary file removed.
    void CloseFiles();
    // The window was shown or closed: repeats and the wait stop, both transfers end.
    void Stop();

    // State, for the window and for tests.
    bool RepeatsActive() const { return tmRepeat.isActive(); }
    int RepeatTag() const { return m_repeatTag; }
    bool WaitActive() const { return tmAfterCmd.isActive(); }
    int SecondsLeft() const { return m_secondsLeft; }
    bool UploadRunning() const { return m_upload.isOpen(); }
    const QString &UploadName() const { return m_uploadName; }
    bool DownloadRunning() const { return m_download.IsOpen(); }
    bool PartResendActive() const { return TimerSendUploadPart.isActive(); }
    int PartResendIntervalMs() const { return TimerSendUploadPart.interval(); }
    int DownloadRestarts() const { return m_restarts; }
    bool DownloadReplyAwaited() const { return tmDownloadReply.isActive(); }
    const ProtocolTimings &Timings() const { return m_timings; }

signals:
    // An upload ended: `whole` when the device confirmed its last byte; otherwise `reason`
    // says why in Russian ("устройство не приняло размер файла", "нет ответа от устройства").
    void uploadFinished(bool whole, const QString &reason);
    // A command or transfer started through List, Format, Delete, Reboot, StartUpload or
    // StartDownload has ended, once: `ok` when the device did what was asked (the listing
    // came, the file arrived whole, the delete, format or reboot was acknowledged);
    // otherwise `error` is the line the log shows for it ("Нет ответа от устройства", the
    // device's error in plain words, a download that did not arrive whole). The wait for a
    // new listing that may follow is not part of the command. A PD's reboot ends once sent:
    // its port closes at once, so no acknowledgement can be heard.
    void commandFinished(bool ok, const QString &error);

private slots:
    void tmRepeatTimer();
    void tmAfterCmdTimer();
    void TimerSendUploadPartTimer();
    void tmDownloadReplyTimer();

private:
    void SendFileCommand(const QByteArray &text, int count);
    void WaitThenList(int milliseconds, bool reconnect);
    void SetProgress(int percent);
    void Log(const char *text);
    // The name on the wire, or a message and false when the device could not hold it.
    bool WireName(const QString &name, QByteArray &wire);

    // What a file command sent under repeats waits for; an ERROR_ reply is put in its words.
    enum class Job { None, List, Format, Delete, Reboot, Upload, Download };
    void BeginJob(Job job, const QString &name = {});
    bool OnDeviceError(const QByteArray &reply);
    void OnListing(const uint8_t *rest, int count);

    void OnUploadReply();
    void OnUploadFinish();
    void UploadWhole();
    void UploadFailed(const QString &reason, const char *logText);
    void CloseUpload();

    // Each attempt asks "DOWNLOAD" twice, as the devices have always been asked, then a part
    // per reply; every request waits for the reply before it.
    enum class DownloadStep { Idle, FirstStart, SecondStart, Part };
    void BeginDownloadAttempt();
    void SendDownloadRequest(const QByteArray &payload);
    void OnDownloadStart(const char *rest);
    void OnDownloadPart(const uint8_t *data, int count);
    void OnDownloadFinish();
    void DownloadLost();
    void FailDownload(const QString &text);
    void FinishDownload();

    FileManagerLine &m_line;
    FileManagerView &m_view;
    ProtocolTimings m_timings;
    uint8_t m_address = 0;

    QTimer tmRepeat;
    QByteArray m_repeatCommand;
    int m_repeatTag = 0; // transmissions still due

    QTimer tmAfterCmd;
    QByteArray m_afterWaitCommand;
    int m_secondsLeft = 0;
    bool m_reconnect = false;

    QFile m_upload;
    qint64 m_uploadSize = 0;
    qint64 m_bytesSent = 0;
    QString m_uploadName;
    QByteArray m_lastPart;
    QTimer TimerSendUploadPart;
    int m_partResendTag = 0;

    DownloadTarget m_download;
    qint64 m_downloadSize = 0;
    qint64 m_bytesReceived = 0;
    uint64_t m_expectedSum = 0;
    uint64_t m_receivedSum = 0;
    QString m_downloadName;
    QString m_downloadPath;
    QByteArray m_downloadCommand;
    DownloadStep m_downloadStep = DownloadStep::Idle;
    int m_restarts = 0;
    bool m_downloadAnswered = false; // any reply at all since the download began
    QTimer tmDownloadReply;

    Job m_job = Job::None;
    QString m_jobName;
    // The ERROR_ reply already told about: a repeat of the same command gets it once more.
    QByteArray m_toldError;
    bool m_listAfterWait = false;
};
