#pragma once
// Reading the whole network into a new project. First every address of the range is
// probed with SERVICE, once each and never awaited, as the scanner probes: a silent
// address leaves no trace. Then the PD that answered is read (GETSETTING, GETNOTIFY 1..10)
// and every BC that answered, in address order (GETDEVICE, GETZONE 1..16). One frame per
// tick, as the network check paces its reads; a request met by silence goes again as a
// command does. The replies are taken before the dispatcher sees them: nothing is shown,
// nothing lands in the open project.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "project.h"
#include "protocol_timings.h"
#include "unread_ports.h"

class NetworkReadRun : public QObject {
    Q_OBJECT
public:
    // One frame, sent once (the exchange's SendFrame); false when it could not be sent.
    using SendFrame = std::function<bool(uint8_t address, const QByteArray &payload)>;

    NetworkReadRun(SendFrame send, const ProtocolTimings &timings, QObject *parent = nullptr);
    ~NetworkReadRun() override;

    // Probes `from`..`to` (each held to 0..255; a start above the stop wraps past 255 to 0,
    // as the scanner counts), then reads what answered. The first frame goes out at once.
    void Start(int from, int to);
    // Ends the read between two requests; what was read so far is kept.
    void Stop();
    bool IsRunning() const { return m_timer.isActive(); }
    // The read ended (stopped) because a frame could not be sent: the port is gone.
    bool PortLost() const { return m_portLost; }

    // A received frame while the read runs. True when it belongs to the read (it is then
    // kept from the dispatcher): every SERVICE and record reply, and an error reply of the
    // device asked. A record from another device or for another request changes nothing.
    bool TakeReply(const uint8_t *payload, int length, uint8_t source);

    // Requests behind and in all: the probes, and once they are over, the reads of the
    // devices found.
    int Done() const { return m_done; }
    int Total() const { return m_probeCount + int(m_plan.size()); }
    // The PD that answered a probe (the first one, when several did).
    bool PdFound() const { return m_pdFound; }
    uint8_t PdAddress() const { return m_pdAddress; }
    // The BCs that answered a probe, ascending.
    std::vector<uint8_t> BcAddresses() const;

    // The project built so far: the PD's settings and scenarios, BC units and their AL
    // lines appended in address and port order. Complete after finished(false).
    const Project &Result() const { return *m_result; }
    // Hands the project over; Result() is an empty project afterwards.
    std::unique_ptr<Project> TakeResult();
    // What was asked and never answered, or refused, as the log names it: "ПД:250",
    // "ПД:250 сценарий 3", "БС:240", "БС:240 АЛ:5"; "ПД" when no PD answered a probe.
    // A device that never gave its own record is named alone: its parts were not asked.
    std::vector<QString> NotRead() const { return m_notRead; }
    // AL ports asked and never answered, on BC units the project holds: nothing may take
    // the project's silence about them for "no line there".
    const UnreadPorts &UnreadAlPorts() const { return m_unreadPorts; }
    // The paced waits so far (ticks x interval): the run's length at its pace, whatever
    // the replies took.
    qint64 PacedMs() const { return m_ticks * qint64(m_intervalMs); }

signals:
    void progress(int done, int total);
    void finished(bool stopped);

private slots:
    void tick();

private:
    enum class Phase { Idle, Probing, Reading };
    enum class Target { Setting, Notify, Device, Zone };
    struct Request {
        Target target;
        uint8_t address;
        int number; // scenario or port number
        QByteArray command;
    };

    void probe();
    void startReading();
    void send();
    void transmit(uint8_t address, const QByteArray &command);
    void resolve(bool answered);
    void skipRestOfDevice();
    bool acceptRecord(const char *text);
    void noteProbeReply(const char *rest, int restLength, uint8_t source);
    QString nameOf(const Request &r) const;
    void advance(int requests);
    void finish(bool stopped);

    SendFrame m_send;
    int m_intervalMs;
    int m_ticksPerRepeat;
    int m_transmissions;
    QTimer m_timer;
    Phase m_phase = Phase::Idle;

    // Probing: the counter runs from the start and wraps at 255, as the scanner's does.
    uint8_t m_probeFrom = 0;
    int m_probeCount = 0;
    int m_probed = 0;
    std::bitset<256> m_probedAddresses;
    bool m_pdFound = false;
    uint8_t m_pdAddress = 0;
    std::bitset<256> m_bcFound;

    // Reading.
    std::vector<Request> m_plan;
    size_t m_next = 0;
    bool m_awaiting = false;
    int m_sent = 0;      // transmissions of the current request
    int m_sinceSend = 0; // ticks since its last transmission

    int m_done = 0;
    qint64 m_ticks = 0;
    bool m_portLost = false;
    std::unique_ptr<Project> m_result;
    std::vector<QString> m_notRead;
    UnreadPorts m_unreadPorts;
};
