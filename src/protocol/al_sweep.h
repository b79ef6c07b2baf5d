#pragma once
// The AL sweep: GETZONE 1..16 to one BC, one frame per tick, each sent once without
// waiting; the replies are merged by the dispatcher as they arrive. A port whose reply
// was lost (a noisy line corrupts one now and then) is then asked again the way a single
// read asks, and a port that still does not answer is named, never taken for empty.
#include <QObject>
#include <QTimer>
#include <cstdint>

#include "protocol_log.h"
#include "protocol_timings.h"
#include "unread_ports.h"

class CommandExchange;
class ReplyDispatcher;

class AlSweep : public QObject {
    Q_OBJECT
public:
    static constexpr int kLastAl = 16;

    AlSweep(CommandExchange &exchange, ReplyDispatcher &dispatcher, LogSink log, const ProtocolTimings &timings,
            QObject *parent = nullptr);

    // Starts (or restarts at AL 1) the sweep of the BC at `bcAddress`. All its ports count
    // as unread until their replies arrive.
    void Start(uint8_t bcAddress);
    // Ends a running sweep at once; replies still on their way are then not merged.
    void Stop();
    bool IsEnabled() const { return tmReadPorts.isActive(); }
    int Next() const { return m_next; }
    uint8_t BcAddress() const { return m_bcAddress; }

    // The dispatcher took a reply for this port into the project.
    void PortRead(uint8_t bc, uint8_t prt);
    // Ports asked for and never answered, over every sweep of this project.
    const UnreadPorts &Unread() const { return m_unread; }
    // The project was closed or replaced: what was not read belongs to the old one.
    void ForgetUnread() { m_unread.Clear(); }
    // Ports another read of this project asked for and never got (reading the whole
    // network into it) count as unread too, until a sweep reads them.
    void AddUnread(const UnreadPorts &ports) {
        for (const auto &[bc, prt] : ports.All())
            m_unread.Mark(bc, prt);
    }

public slots:
    void tmReadPortsTimer();

signals:
    // The sweep ended: its closing line was logged, or it was stopped while running.
    void finished();

private:
    void send(int prt);
    void startRetries();
    void retryTick();
    void finish();
    void logEnd();

    enum class Phase { Pass, Retry };

    CommandExchange &m_exchange;
    ReplyDispatcher &m_dispatcher;
    LogSink m_log;
    int m_sweepMs;
    int m_repeatMs;
    int m_transmissions;
    QTimer tmReadPorts;
    Phase m_phase = Phase::Pass;
    int m_next = 1;
    int m_last = kLastAl;
    uint8_t m_bcAddress = 0;
    int m_retryPort = 0;  // the port being asked again, 0 before the first
    int m_retrySends = 0; // how often it has been asked again so far
    UnreadPorts m_unread;
};
