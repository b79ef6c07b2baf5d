#include "network_read/network_read_run.h"

#include <algorithm>
#include <cstring>

#include "reply_values.h"

namespace {
bool Starts(const char *text, const char *prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

uint8_t HeldToAddress(int value) {
    return uint8_t(std::clamp(value, 0, 255));
}

constexpr int kScenarios = kNotifyCount - 1; // 1..10
constexpr int kPorts = 16;
} // namespace

NetworkReadRun::NetworkReadRun(SendFrame send, const ProtocolTimings &timings, QObject *parent)
    : QObject(parent), m_send(std::move(send)), m_intervalMs(std::max(1, timings.checkIntervalMs)),
      // A repeat falls due on the tick at or after the repeat interval: 2500 / 500 = 5 ticks.
      m_ticksPerRepeat(std::max(1, (timings.repeatIntervalMs + m_intervalMs - 1) / m_intervalMs)),
      m_transmissions(std::max(1, timings.repeatTransmissions)), m_result(std::make_unique<Project>()) {
    ResetProject(*m_result);
    m_timer.setObjectName(QStringLiteral("tmNetworkRead"));
    m_timer.setInterval(m_intervalMs);
    // A coarse timer may fire early; every device is promised the whole interval.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &NetworkReadRun::tick);
}

NetworkReadRun::~NetworkReadRun() = default;

void NetworkReadRun::Start(int from, int to) {
    const uint8_t first = HeldToAddress(from);
    const uint8_t last = HeldToAddress(to);
    m_probeFrom = first;
    m_probeCount = int(uint8_t(last - first)) + 1;
    m_probed = 0;
    m_probedAddresses.reset();
    m_pdFound = false;
    m_pdAddress = 0;
    m_bcFound.reset();
    m_plan.clear();
    m_next = 0;
    m_awaiting = false;
    m_done = 0;
    m_ticks = 0;
    m_portLost = false;
    if (!m_result)
        m_result = std::make_unique<Project>();
    ResetProject(*m_result);
    m_notRead.clear();
    m_unreadPorts.Clear();
    m_phase = Phase::Probing;
    emit progress(0, Total());
    // The first probe goes out at once, the rest on the tick; a port already gone ends the
    // read on the first tick, after the caller has finished starting it.
    m_timer.start();
    probe();
}

void NetworkReadRun::Stop() {
    if (IsRunning())
        finish(true);
}

std::vector<uint8_t> NetworkReadRun::BcAddresses() const {
    std::vector<uint8_t> out;
    for (int a = 0; a < 256; ++a)
        if (m_bcFound.test(size_t(a)))
            out.push_back(uint8_t(a));
    return out;
}

std::unique_ptr<Project> NetworkReadRun::TakeResult() {
    auto out = std::move(m_result);
    m_result = std::make_unique<Project>();
    ResetProject(*m_result);
    return out;
}

void NetworkReadRun::finish(bool stopped) {
    m_timer.stop();
    m_awaiting = false;
    m_phase = Phase::Idle;
    emit finished(stopped);
}

void NetworkReadRun::transmit(uint8_t address, const QByteArray &command) {
    // A frame the port would not take means the PC's port is gone (closed, or its adapter
    // unplugged): every later device would be taken for silent, so the read ends instead.
    if (!m_send(address, command))
        m_portLost = true;
}

void NetworkReadRun::probe() {
    const uint8_t address = uint8_t(m_probeFrom + m_probed);
    ++m_probed;
    m_probedAddresses.set(address);
    transmit(address, QByteArrayLiteral("SERVICE"));
}

void NetworkReadRun::tick() {
    ++m_ticks;
    if (m_portLost) {
        finish(true);
        return;
    }
    if (m_phase == Phase::Probing) {
        // The probe before has had its tick to be answered.
        ++m_done;
        emit progress(m_done, Total());
        if (!IsRunning())
            return; // stopped from the progress handler
        if (m_probed < m_probeCount)
            probe();
        else
            startReading();
        return;
    }
    if (!m_awaiting) {
        send();
        return;
    }
    if (++m_sinceSend < m_ticksPerRepeat)
        return;
    if (m_sent < m_transmissions) {
        ++m_sent;
        m_sinceSend = 0;
        const Request &r = m_plan[m_next];
        transmit(r.address, r.command);
        return;
    }
    resolve(false);
}

void NetworkReadRun::startReading() {
    m_phase = Phase::Reading;
    if (m_pdFound) {
        m_result->settings.adr = m_pdAddress;
        m_plan.push_back({Target::Setting, m_pdAddress, 0, QByteArrayLiteral("GETSETTING")});
        for (int n = 1; n <= kScenarios; ++n)
            m_plan.push_back({Target::Notify, m_pdAddress, n, QByteArrayLiteral("GETNOTIFY") + QByteArray::number(n)});
    } else {
        // The BCs are still read: their records are worth having without the PD's.
        m_notRead.push_back(QStringLiteral("ПД"));
    }
    for (uint8_t adr : BcAddresses()) {
        m_plan.push_back({Target::Device, adr, 0, QByteArrayLiteral("GETDEVICE")});
        for (int prt = 1; prt <= kPorts; ++prt)
            m_plan.push_back({Target::Zone, adr, prt, QByteArrayLiteral("GETZONE") + QByteArray::number(prt)});
    }
    emit progress(m_done, Total());
    if (!IsRunning())
        return;
    if (m_plan.empty()) {
        finish(false);
        return;
    }
    send();
}

void NetworkReadRun::send() {
    // Awaiting before sending: a reply may come back inside the send.
    m_awaiting = true;
    m_sent = 1;
    m_sinceSend = 0;
    const Request &r = m_plan[m_next];
    transmit(r.address, r.command);
}

QString NetworkReadRun::nameOf(const Request &r) const {
    switch (r.target) {
    case Target::Setting:
        return QStringLiteral("ПД:%1").arg(r.address);
    case Target::Notify:
        return QStringLiteral("ПД:%1 сценарий %2").arg(r.address).arg(r.number);
    case Target::Device:
        return QStringLiteral("БС:%1").arg(r.address);
    case Target::Zone:
        return QStringLiteral("БС:%1 АЛ:%2").arg(r.address).arg(r.number);
    }
    return {};
}

// The current request is over. A device that gave no record of its own (silent through
// every repeat, or refusing) is not asked for the rest: it is gone or not what its
// SERVICE text said, and its scenarios or ports would each cost the whole repeat time.
void NetworkReadRun::resolve(bool answered) {
    const Request r = m_plan[m_next];
    m_awaiting = false;
    int requests = 1;
    if (!answered) {
        m_notRead.push_back(nameOf(r));
        if (r.target == Target::Zone)
            m_unreadPorts.Mark(r.address, uint8_t(r.number));
        if (r.target == Target::Setting || r.target == Target::Device)
            while (m_next + size_t(requests) < m_plan.size() && m_plan[m_next + size_t(requests)].address == r.address)
                ++requests;
    }
    advance(requests);
}

void NetworkReadRun::advance(int requests) {
    m_next += size_t(requests);
    m_done += requests;
    emit progress(m_done, Total());
    if (IsRunning() && m_next >= m_plan.size())
        finish(false);
}

bool NetworkReadRun::acceptRecord(const char *text) {
    const Request &r = m_plan[m_next];
    switch (r.target) {
    case Target::Setting: {
        PdSettings settings;
        if (!Starts(text, "OK_GETSETTING") || !ParseSettingRecord(text + std::strlen("OK_GETSETTING"), settings))
            return false;
        m_result->settings = settings;
        return true;
    }
    case Target::Notify: {
        NotifyScenario scenario;
        // A scenario of another number is a late answer to the one before.
        if (!Starts(text, "OK_GETNOTIFY") || !ParseNotifyRecord(text + std::strlen("OK_GETNOTIFY"), scenario) ||
            scenario.num != r.number)
            return false;
        m_result->notifies[r.number] = scenario;
        return true;
    }
    case Target::Device: {
        BcUnit unit;
        if (!Starts(text, "OK_GETDEVICE") || !ParseDeviceRecord(text + std::strlen("OK_GETDEVICE"), unit))
            return false;
        AppendBcUnit(*m_result, unit);
        return true;
    }
    case Target::Zone: {
        AlLine line;
        // A line of another port or unit is no answer to this request; zone number 0 is
        // the device's answer for a port without a line, and adds nothing.
        if (!Starts(text, "OK_GETZONE") || !ParseZoneRecord(text + std::strlen("OK_GETZONE"), line) ||
            line.prt != r.number || (line.num != 0 && line.adr != r.address))
            return false;
        if (line.num != 0)
            AppendAlLine(*m_result, line);
        return true;
    }
    }
    return false;
}

void NetworkReadRun::noteProbeReply(const char *rest, int restLength, uint8_t source) {
    // Only an address probed can answer.
    if (!m_probedAddresses.test(source))
        return;
    // A PD says "PD/" in its text, as the scanner tells them apart. The project has one
    // PD: the first that answered; another one is neither read nor taken for a BC.
    if (DeviceTextFromWire(rest, restLength).contains(QStringLiteral("PD/"))) {
        if (!m_pdFound) {
            m_pdFound = true;
            m_pdAddress = source;
        }
        return;
    }
    m_bcFound.set(source);
}

bool NetworkReadRun::TakeReply(const uint8_t *payload, int length, uint8_t source) {
    if (!IsRunning() || !payload || length <= 0)
        return false;
    const QByteArray copy(reinterpret_cast<const char *>(payload), length); // ends with a NUL
    const char *text = copy.constData();
    if (Starts(text, "OK_SERVICE")) {
        // A late one, after the probes, finds the plan made: it is kept from the scanner
        // list all the same.
        if (m_phase == Phase::Probing) {
            const int keyword = int(std::strlen("OK_SERVICE"));
            noteProbeReply(text + keyword, int(std::strlen(text)) - keyword, source);
        }
        return true;
    }
    const bool fromAsked = m_phase == Phase::Reading && m_awaiting && source == m_plan[m_next].address;
    if (fromAsked && Starts(text, "ERROR_")) {
        resolve(false);
        return true;
    }
    const bool record = Starts(text, "OK_GETSETTING") || Starts(text, "OK_GETDEVICE") || Starts(text, "OK_GETZONE") ||
                        Starts(text, "OK_GETNOTIFY");
    if (!record)
        return false;
    // Late or stray record replies are kept from the dispatcher too: nothing read here may
    // open a compare window or merge into the project that is open.
    if (fromAsked && acceptRecord(text))
        resolve(true);
    return true;
}
