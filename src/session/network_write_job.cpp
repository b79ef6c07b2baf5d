#include "network_write_job.h"

#include <QDir>
#include <QPointer>
#include <QTemporaryFile>
#include <algorithm>

#include "TCommPort.h"
#include "command_exchange.h"
#include "device_protocol.h"
#include "file_job.h"
#include "filemanager/file_manager_texts.h"
#include "network_write/network_write_plan.h"
#include "network_write/network_write_texts.h"
#include "network_write/write_time_estimate.h"
#include "project_file.h"
#include "session.h"

namespace T = NetworkWriteText;

namespace {
QString Text(const char *utf8) {
    return QString::fromUtf8(utf8);
}

// Our own: a write asked for with no project to write.
constexpr char kNoProject[] = "Запись в TALVIK не начата: проект не открыт";
// Our own: "pd.cfg" is uploaded from a temporary copy, which could not be made.
constexpr char kNoTemporaryFile[] = "не удалось записать временный файл на компьютере";
} // namespace

NetworkWriteJob::NetworkWriteJob(Session &session, QObject *parent) : QObject(parent), m_session(session) {
    CommandExchange &exchange = session.protocol().Exchange();
    m_pacer = std::make_unique<NetworkWritePacer>(
        [this, &exchange](uint8_t address, const QByteArray &payload) {
            return m_session.line().Holds(LineJob::NetworkWrite) && exchange.SendFrame(address, payload);
        },
        [this](const QString &text) { m_session.Log(text); }, session.Timings());
    connect(m_pacer.get(), &NetworkWritePacer::commandSent, this, &NetworkWriteJob::onCommandsChanged);
    connect(m_pacer.get(), &NetworkWritePacer::confirmationsChanged, this, &NetworkWriteJob::onCommandsChanged);
    connect(m_pacer.get(), &NetworkWritePacer::finished, this, &NetworkWriteJob::onPacerFinished);
    // The port lost, the project closed or the program stopping: the write ends where it is.
    // (The upload's file job ends itself on the same signal.)
    connect(&session.line(), &Line::abortRequested, this, [this](LineJob job) {
        if (job == LineJob::NetworkWrite && m_phase == Phase::Sending)
            m_pacer->Stop();
    });
}

NetworkWriteJob::~NetworkWriteJob() {
    if (m_phase == Phase::Idle)
        return;
    // Quietly: nobody is left to be told.
    blockSignals(true);
    Stop();
    m_session.line().Release(LineJob::NetworkWrite);
}

bool NetworkWriteJob::takeLine() {
    Line &line = m_session.line();
    if (!line.Take(LineJob::NetworkWrite))
        return false;
    if (!m_session.SetPortOpen(true)) {
        line.Release(LineJob::NetworkWrite);
        m_session.Log(Text(T::kPortUnavailable));
        return false;
    }
    return true;
}

bool NetworkWriteJob::Start(WritePace pace) {
    Line &line = m_session.line();
    if (IsRunning() || !line.CanTake(LineJob::NetworkWrite)) {
        line.Take(LineJob::NetworkWrite); // says what runs
        return false;
    }
    if (!m_session.IsProjectOpen()) {
        m_session.Log(Text(kNoProject));
        return false;
    }
    if (!takeLine())
        return false;
    NetworkWritePlan plan = PlanNetworkWrite(m_session.project(), m_session.protocol().UnreadAlPorts());
    for (const QString &text : plan.leftAlone)
        m_session.Log(text);
    m_projectText = BuildProjectText(m_session.project());
    m_retry = false;
    beginSending(int(plan.commands.size()));
    m_pacer->Start(std::move(plan.commands), pace);
    return true;
}

bool NetworkWriteJob::RetryUnconfirmed(WritePace pace) {
    if (IsRunning() || m_pacer->IsRunning() || m_pacer->Confirmations().Unconfirmed().empty())
        return false;
    Line &line = m_session.line();
    if (!line.Take(LineJob::NetworkWrite))
        return false;
    if (!m_session.IsProjectOpen() || !m_session.SetPortOpen(true)) {
        line.Release(LineJob::NetworkWrite);
        m_session.Log(Text(T::kPortUnavailable));
        return false;
    }
    m_retry = true;
    beginSending(int(m_pacer->Confirmations().Unconfirmed().size()));
    m_pacer->RetryUnconfirmed(pace);
    return true;
}

// Everything but the command list, which the pacer gets next.
void NetworkWriteJob::beginSending(int total) {
    // The last write's upload may be the very sender whose finished() started this one.
    if (m_upload)
        m_upload.release()->deleteLater();
    m_result = {};
    m_result.total = total;
    m_pacer->SetBaud(m_session.ComPort().GetBaud());
    // Every frame passes the write first; it only counts replies, the dispatcher still logs
    // each one as it always has. The tap may outlive the job: it then passes everything on.
    QPointer<NetworkWriteJob> self(this);
    m_session.protocol().SetReplyTap([self](const uint8_t *payload, int length, uint8_t source) {
        if (self && self->m_phase == Phase::Sending && self->m_session.line().Holds(LineJob::NetworkWrite)) {
            self->m_result.anyReply = true;
            self->m_pacer->TakeReply(payload, length, source);
        }
        return false;
    });
    m_phase = Phase::Sending;
    emit sendingStarted(total);
}

void NetworkWriteJob::Stop() {
    if (m_phase == Phase::Sending)
        m_pacer->Stop();
    else if (m_phase == Phase::Copying && m_upload)
        m_upload->Stop();
}

void NetworkWriteJob::onCommandsChanged() {
    m_result.sent = m_pacer->Sent();
    m_result.confirmed = m_pacer->Confirmations().Confirmed();
    emit progress(m_result.sent, m_result.total, m_result.confirmed);
}

void NetworkWriteJob::onPacerFinished(bool completed) {
    if (m_phase != Phase::Sending)
        return;
    m_result.sent = m_pacer->Sent();
    m_result.confirmed = m_pacer->Confirmations().Confirmed();
    for (int i : m_pacer->Confirmations().Unconfirmed())
        m_result.unconfirmed.push_back(m_pacer->Commands()[size_t(i)].device);
    if (!completed) {
        // Stopped, or the port refused a command: the pacer said how far it got.
        m_result.stopped = true;
        finish();
        return;
    }
    logSummary();
    if (m_retry) {
        finish();
    } else if (m_pdCfgUpload == PdCfgUpload::Caller) {
        // The line stays held: the caller's upload goes on under this write's job.
        m_phase = Phase::Idle;
        emit finished();
    } else {
        uploadPdCfg();
    }
}

void NetworkWriteJob::logSummary() {
    const WriteConfirmations &c = m_pacer->Confirmations();
    m_session.Log(Text(T::kSummary).arg(c.Confirmed()).arg(c.Total()));
    for (const QString &device : m_result.unconfirmed)
        m_session.Log(Text(T::kUnconfirmed) + device);
}

void NetworkWriteJob::uploadPdCfg() {
    m_session.Log(Text(T::kCopyingPdCfg));
    m_pdCfg = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/talvik-pd-XXXXXX.cfg"));
    const qint64 size = qint64(m_projectText.size());
    if (!m_pdCfg->open() || m_pdCfg->write(m_projectText.data(), size) != size || !m_pdCfg->flush()) {
        notCopied(Text(kNoTemporaryFile));
        return;
    }
    m_pdCfg->close();
    m_phase = Phase::Copying;
    m_uploadEstimateMs = qint64(double(UploadLineTimeMs(size, m_pacer->Baud())) * m_pacer->MeasuredLineFactor());
    m_uploadClock.start();
    m_upload = std::make_unique<FileJob>(m_session, m_session.project().settings.adr);
    connect(m_upload.get(), &FileJob::progress, this, &NetworkWriteJob::uploadProgress);
    connect(m_upload.get(), &FileJob::finished, this, &NetworkWriteJob::onUploadFinished);
    // Under the write's own job, which keeps the line through the upload.
    if (!m_upload->Put(m_pdCfg->fileName(), Text(T::kPdCfg), LineJob::NetworkWrite))
        notCopied(m_upload->Result().error);
}

void NetworkWriteJob::onUploadFinished() {
    if (m_phase != Phase::Copying)
        return;
    const FileJobResult &r = m_upload->Result();
    m_result.anyReply = m_result.anyReply || r.answered;
    if (r.stopped)
        m_result.stopped = true;
    if (!r.ok) {
        notCopied(r.reason.isEmpty() ? r.error : r.reason);
        return;
    }
    m_result.pdCfg = NetworkWriteResult::PdCfg::Copied;
    m_session.Log(Text(T::kPdCfgCopied));
    finish();
}

void NetworkWriteJob::notCopied(const QString &reason) {
    m_result.pdCfg = NetworkWriteResult::PdCfg::NotCopied;
    m_result.pdCfgReason = reason.isEmpty() ? Text(FileManagerText::kReasonStopped) : reason;
    m_session.Log(Text(T::kPdCfgNotCopied) + m_result.pdCfgReason);
    finish();
}

void NetworkWriteJob::finish() {
    m_phase = Phase::Idle;
    m_pdCfg.reset(); // the temporary copy goes
    m_session.line().Release(LineJob::NetworkWrite);
    emit finished();
}

qint64 NetworkWriteJob::TimeLeftMs() const {
    if (m_phase == Phase::Copying)
        return std::max<qint64>(0, m_uploadEstimateMs - m_uploadClock.elapsed());
    if (m_phase != Phase::Sending)
        return 0;
    WriteTimeInput in;
    const bool oneASecond = m_pacer->Pace() == WritePace::OneASecond;
    in.commandsLeft = m_pacer->Total() - m_pacer->Sent();
    in.msPerCommand = m_pacer->ExpectedMsPerCommand();
    // One a second, the upload starts one pause after the last command.
    in.lastPauseMs = oneASecond && m_pacer->Sent() > 0 ? m_pacer->IntervalMs() : 0;
    in.fileBytes = m_retry ? 0 : qint64(m_projectText.size());
    in.baud = m_pacer->Baud();
    in.lineFactor = m_pacer->MeasuredLineFactor();
    return WriteTimeLeftMs(in);
}
