#pragma once
// Sends a planned list of configuration commands and follows which of them the devices
// confirm (write_confirmations.h), at one of two paces:
// - one a second: the first at once, then one per interval whatever the replies, and the
//   end one interval after the last (when the last device has had its second to store the
//   record) and once no reply is still awaited;
// - confirmed: the next command as soon as the device confirmed the previous one (after a
//   short gap); a command met by silence for its reply time goes again, up to twice, and
//   then counts as unconfirmed while the write goes on.
// The event loop keeps running between commands, so the write can be stopped between two.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

#include "network_write_plan.h"
#include "protocol_timings.h"
#include "write_confirmations.h"

enum class WritePace { OneASecond, Confirmed };

class NetworkWritePacer : public QObject {
    Q_OBJECT
public:
    // False when the port did not take the frame.
    using Send = std::function<bool(uint8_t address, const QByteArray &payload)>;
    using Log = std::function<void(const QString &text)>;

    NetworkWritePacer(Send send, Log log, const ProtocolTimings &timings, QObject *parent = nullptr);

    // The line rate: a reply is awaited from the moment a frame has left the port, not
    // from the moment it was queued. 0: frames count as gone at once.
    void SetBaud(int baud) { m_baud = baud; }
    int Baud() const { return m_baud; }

    // Starts sending `commands`; a running write is not restarted (false).
    bool Start(std::vector<WriteCommand> commands, WritePace pace = WritePace::OneASecond);
    // Sends again only the commands of the last write that were not confirmed, at `pace`.
    // False while running or when every command was confirmed.
    bool RetryUnconfirmed(WritePace pace);
    // Stops between two commands: logs how many of how many went out and reports the end
    // as not completed. Nothing once the write is over.
    void Stop();
    // Every frame received while the write runs; replies to its commands are counted.
    void TakeReply(const uint8_t *payload, int length, uint8_t source);

    bool IsRunning() const { return m_running; }
    WritePace Pace() const { return m_pace; }
    // Commands of this run (all of them, or those resent) sent so far, and their number.
    int Sent() const { return m_pos + (m_transmissions > 0 ? 1 : 0); }
    int Total() const { return int(m_order.size()); }
    int IntervalMs() const { return m_timings.networkWriteIntervalMs; }
    const ProtocolTimings &Timings() const { return m_timings; }
    const std::vector<WriteCommand> &Commands() const { return m_commands; }
    const WriteConfirmations &Confirmations() const { return m_confirmations; }
    // Milliseconds the run has taken per command so far; 0 before the first is through.
    double MeasuredMsPerCommand() const;
    // How much longer a command and its reply took than their bytes on the line alone
    // (the devices' own time and the port's), measured on the replies so far; 1 before.
    double MeasuredLineFactor() const;
    // Milliseconds one command of this run is expected to take from now on.
    double ExpectedMsPerCommand() const;

signals:
    void commandSent(int sent, int total);
    // A reply confirmed a command (or an error refused it, or its time ran out).
    void confirmationsChanged(int confirmed, int total);
    // completed: every command went out and was answered or given up on; false when
    // stopped or when the port refused a command.
    void finished(bool completed);

private:
    void begin(std::vector<int> order, WritePace pace);
    void paceTick();
    void sendCurrent();
    void moveOn();
    void onReplyTimer();
    void armReplyTimer();
    void tryEnd();
    void end(bool completed, const char *logText);
    int64_t now() const { return m_clock.elapsed(); }
    int64_t wireMs(int64_t bytes) const;

    Send m_send;
    Log m_log;
    ProtocolTimings m_timings;
    int m_baud = 0;
    QElapsedTimer m_clock;
    QTimer m_paceTimer;  // the next command (or, at one a second, the last pause)
    QTimer m_replyTimer; // the earliest awaited reply runs out
    std::vector<WriteCommand> m_commands;
    WriteConfirmations m_confirmations;
    std::vector<int> m_order; // indexes into m_commands this run sends, in order
    std::vector<int64_t> m_sentAtMs;
    WritePace m_pace = WritePace::OneASecond;
    int m_pos = 0;           // commands of m_order sent
    int m_transmissions = 0; // of the current command, confirmed pace
    bool m_lastPauseOver = false;
    bool m_running = false;
    int64_t m_runStartMs = 0;
    int m_resolved = 0; // commands of this run answered or given up on
    double m_latencyMs = 0, m_latencyLineMs = 0;
};
