#pragma once
// "Сохранить проект В TALVIK" over the line, without a window: the write's plan, its
// commands paced with reply matching, the summary lines, then the project's text uploaded
// to its PD as "pd.cfg". One job on the line (NetworkWrite) from the first command to the
// end of the upload; the project cannot change meanwhile (Session::IsProjectEditable).
//
// The main log gets what the window's write logs: the ports left alone, each command's
// line, "Запись в TALVIK: подтверждено N из M" and one "Не подтверждено: <device>" per
// command no device confirmed, "Копирую файл конфигурации…" and how the upload ended. A
// stopped write says how far it got and uploads nothing.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "network_write/network_write_pacer.h"

class FileJob;
class QTemporaryFile;
class Session;

struct NetworkWriteResult {
    bool stopped = false; // Stop() was called, or the port was lost
    int sent = 0, total = 0, confirmed = 0;
    std::vector<QString> unconfirmed; // "БС:240 АЛ:5" as the write names the device
    enum class PdCfg { NotSent, Copied, NotCopied } pdCfg = PdCfg::NotSent;
    QString pdCfgReason;   // why not copied, Russian, as the window says it
    bool anyReply = false; // at least one device answered anything
};

class NetworkWriteJob : public QObject {
    Q_OBJECT
public:
    explicit NetworkWriteJob(Session &session, QObject *parent = nullptr);
    ~NetworkWriteJob() override;

    // Takes LineJob::NetworkWrite (false, logged, when busy, when no project is open or
    // when the port is closed and will not open), plans the session's project (with the
    // protocol's unread ports), paces it at `pace` with reply matching (reply tap), logs
    // the summary and unconfirmed lines exactly as the window does, then uploads the
    // project's text (BuildProjectText, written to a temporary file) as "pd.cfg" to the
    // project's PD through a file job of its own; gives the line back at every end.
    bool Start(WritePace pace);
    // Sends again only the commands of the last write that no device confirmed, at `pace`,
    // under the same rules, with the summary over the whole write; no upload follows.
    // False (logged when the line or the port refuses) while running, when every command
    // was confirmed, or when nothing could be sent.
    bool RetryUnconfirmed(WritePace pace);
    // Between two commands, or ends the upload.
    void Stop();
    bool IsRunning() const { return m_phase != Phase::Idle; }
    const NetworkWriteResult &Result() const { return m_result; }
    // As the window's progress estimates it: the commands still due, then the upload.
    qint64 TimeLeftMs() const;
    NetworkWritePacer &Pacer() { return *m_pacer; }
    const NetworkWritePacer &Pacer() const { return *m_pacer; }

    // Who uploads "pd.cfg" once every command went out: the job itself (the default), or
    // the caller, who shows the upload its own way (the window's file manager). With the
    // caller's upload a write that went through finishes after its summary with the line
    // still held for that upload (Result().pdCfg NotSent); the caller hands it on or gives
    // it back. Every other end gives the line back.
    enum class PdCfgUpload { Own, Caller };
    void SetPdCfgUpload(PdCfgUpload how) { m_pdCfgUpload = how; }

signals:
    // The line is taken and the commands planned; the first one goes out next.
    void sendingStarted(int total);
    void progress(int sent, int total, int confirmed);
    void uploadProgress(int percent);
    void finished();

private:
    enum class Phase { Idle, Sending, Copying };
    // Takes the line and opens the port; false, logged, when either refuses.
    bool takeLine();
    void beginSending(int total);
    void onCommandsChanged();
    void onPacerFinished(bool completed);
    void logSummary();
    void uploadPdCfg();
    void onUploadFinished();
    void notCopied(const QString &reason);
    void finish();

    Session &m_session;
    std::unique_ptr<NetworkWritePacer> m_pacer;
    std::unique_ptr<FileJob> m_upload;
    std::unique_ptr<QTemporaryFile> m_pdCfg;
    Phase m_phase = Phase::Idle;
    PdCfgUpload m_pdCfgUpload = PdCfgUpload::Own;
    bool m_retry = false;
    NetworkWriteResult m_result;
    // "pd.cfg" as it was when the write started: the project it plans is the one uploaded.
    std::string m_projectText;
    QElapsedTimer m_uploadClock;
    qint64 m_uploadEstimateMs = 0;
};
