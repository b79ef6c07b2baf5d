#include "network_write_pacer.h"

#include <algorithm>

#include "network_write_texts.h"

namespace {
// "OK_SETZONE16" in its frame: the longest confirmation on the line.
constexpr int64_t kReplyFrameBytes = 6 + 12;
constexpr int kFrameOverhead = 6;
} // namespace

NetworkWritePacer::NetworkWritePacer(Send send, Log log, const ProtocolTimings &timings, QObject *parent)
    : QObject(parent), m_send(std::move(send)), m_log(std::move(log)), m_timings(timings) {
    m_paceTimer.setObjectName("tmNetworkWrite");
    // Restarted after each command: a late tick (a busy UI thread) moves the rest of the
    // write back rather than letting the next command follow the late one too soon.
    m_paceTimer.setSingleShot(true);
    m_paceTimer.setTimerType(Qt::PreciseTimer);
    m_replyTimer.setSingleShot(true);
    m_replyTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_paceTimer, &QTimer::timeout, this, &NetworkWritePacer::paceTick);
    connect(&m_replyTimer, &QTimer::timeout, this, &NetworkWritePacer::onReplyTimer);
    m_clock.start();
}

int64_t NetworkWritePacer::wireMs(int64_t bytes) const {
    // 10 bits a byte (8N1): 19200 bit/s carries 1920 bytes a second.
    return m_baud > 0 ? (bytes * 10 * 1000 + m_baud - 1) / m_baud : 0;
}

bool NetworkWritePacer::Start(std::vector<WriteCommand> commands, WritePace pace) {
    if (m_running)
        return false;
    m_commands = std::move(commands);
    m_confirmations = WriteConfirmations::For(m_commands);
    m_sentAtMs.assign(m_commands.size(), 0);
    std::vector<int> order(m_commands.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    begin(std::move(order), pace);
    return true;
}

bool NetworkWritePacer::RetryUnconfirmed(WritePace pace) {
    if (m_running)
        return false;
    std::vector<int> order = m_confirmations.Unconfirmed();
    if (order.empty())
        return false;
    begin(std::move(order), pace);
    return true;
}

void NetworkWritePacer::begin(std::vector<int> order, WritePace pace) {
    m_order = std::move(order);
    m_pace = pace;
    m_pos = 0;
    m_transmissions = 0;
    m_lastPauseOver = false;
    m_resolved = 0;
    m_latencyMs = m_latencyLineMs = 0;
    m_running = true;
    m_runStartMs = now();
    paceTick();
}

void NetworkWritePacer::paceTick() {
    if (!m_running)
        return;
    if (m_pos >= Total()) {
        m_lastPauseOver = true;
        tryEnd();
        return;
    }
    sendCurrent();
}

void NetworkWritePacer::sendCurrent() {
    const int index = m_order[size_t(m_pos)];
    const WriteCommand &c = m_commands[size_t(index)];
    const bool first = m_transmissions == 0;
    if (first && !c.logAfterSend)
        m_log(c.logLine);
    if (!m_send(c.address, c.payload)) {
        end(false, NetworkWriteText::kSendFailed);
        return;
    }
    if (first && c.logAfterSend)
        m_log(c.logLine);
    ++m_transmissions;
    const int64_t sentAt = now();
    m_sentAtMs[size_t(index)] = sentAt;
    m_confirmations.Sent(index, sentAt + wireMs(c.payload.size() + kFrameOverhead), m_timings.writeReplyMs, sentAt);
    armReplyTimer();
    if (m_pace == WritePace::OneASecond) {
        ++m_pos;
        m_transmissions = 0;
        m_paceTimer.start(m_timings.networkWriteIntervalMs);
        emit commandSent(m_pos, Total());
    } else if (first) {
        emit commandSent(m_pos + 1, Total());
    }
}

// Confirmed pace: the current command is settled (confirmed, refused or given up on).
void NetworkWritePacer::moveOn() {
    ++m_pos;
    ++m_resolved;
    m_transmissions = 0;
    m_paceTimer.start(m_timings.writeConfirmedGapMs);
}

void NetworkWritePacer::TakeReply(const uint8_t *payload, int length, uint8_t source) {
    if (!m_running)
        return;
    const int64_t t = now();
    const int index = m_confirmations.Take(payload, length, source, t);
    if (index < 0)
        return;
    if (m_confirmations.State(index) == CommandState::Confirmed) {
        const int64_t bytes = m_commands[size_t(index)].payload.size() + kFrameOverhead + kReplyFrameBytes;
        m_latencyMs += double(t - m_sentAtMs[size_t(index)]);
        m_latencyLineMs += double(wireMs(bytes));
    }
    if (m_pace == WritePace::OneASecond)
        ++m_resolved;
    emit confirmationsChanged(m_confirmations.Confirmed(), m_confirmations.Total());
    armReplyTimer();
    if (m_pace == WritePace::Confirmed) {
        if (m_pos < Total() && index == m_order[size_t(m_pos)] && !m_paceTimer.isActive())
            moveOn();
    } else if (m_lastPauseOver && !m_confirmations.AnyAwaiting()) {
        // The end (a save, perhaps a file dialog) comes from the timer, not from inside the
        // handling of a received frame.
        m_paceTimer.start(0);
    }
}

void NetworkWritePacer::armReplyTimer() {
    const int64_t deadline = m_confirmations.NextDeadline();
    if (deadline < 0) {
        m_replyTimer.stop();
        return;
    }
    m_replyTimer.start(int(std::max<int64_t>(0, deadline - now())));
}

void NetworkWritePacer::onReplyTimer() {
    if (!m_running)
        return;
    const std::vector<int> expired = m_confirmations.Expire(now());
    if (m_pace == WritePace::OneASecond)
        m_resolved += int(expired.size());
    if (!expired.empty())
        emit confirmationsChanged(m_confirmations.Confirmed(), m_confirmations.Total());
    armReplyTimer();
    if (m_pace == WritePace::OneASecond) {
        tryEnd();
        return;
    }
    if (m_pos >= Total() || m_paceTimer.isActive())
        return;
    const int index = m_order[size_t(m_pos)];
    if (m_confirmations.State(index) != CommandState::NoReply)
        return;
    if (m_transmissions <= m_timings.writeResends)
        sendCurrent(); // silence: the request or its reply was lost on the line
    else
        moveOn();
}

// At one a second the write ends once its last pause is over and no reply is awaited; at
// the confirmed pace once the last command is settled.
void NetworkWritePacer::tryEnd() {
    if (m_lastPauseOver && (m_pace == WritePace::Confirmed || !m_confirmations.AnyAwaiting()))
        end(true, nullptr);
}

void NetworkWritePacer::Stop() {
    if (m_running)
        end(false, NetworkWriteText::kStopped);
}

void NetworkWritePacer::end(bool completed, const char *logText) {
    m_paceTimer.stop();
    m_replyTimer.stop();
    m_running = false;
    if (logText)
        m_log(QString::fromUtf8(logText).arg(Sent()).arg(Total()));
    emit finished(completed);
}

double NetworkWritePacer::MeasuredMsPerCommand() const {
    if (m_resolved <= 0)
        return 0;
    return double(now() - m_runStartMs) / m_resolved;
}

double NetworkWritePacer::MeasuredLineFactor() const {
    if (m_latencyLineMs <= 0)
        return 1.0;
    return std::clamp(m_latencyMs / m_latencyLineMs, 1.0, 20.0);
}

double NetworkWritePacer::ExpectedMsPerCommand() const {
    if (m_pace == WritePace::OneASecond)
        return m_timings.networkWriteIntervalMs;
    if (const double measured = MeasuredMsPerCommand(); measured > 0)
        return measured;
    // Before any reply: the bytes of an average command and its reply on the line, the gap.
    int64_t bytes = 0;
    for (int i : m_order)
        bytes += m_commands[size_t(i)].payload.size() + kFrameOverhead + kReplyFrameBytes;
    const double perCommand = m_order.empty() ? 0 : double(wireMs(bytes)) / double(m_order.size());
    return perCommand + m_timings.writeConfirmedGapMs;
}
