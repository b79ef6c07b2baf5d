#pragma once
// A Session on the simulated demo network: the simulator on a pseudo-terminal registered as
// a COM number in a ports folder of the test's own (tests/e2e/sim_harness.h), the settings
// file naming that COM number and speed, the demo project loaded, every main-log line kept.
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "session.h"
#include "sim_harness.h"

// The protocol's intervals shrunk so a test takes seconds: the write paces 30 ms, the file
// manager repeats every 200 ms, its waits tick every 10 ms.
ProtocolTimings ShrunkTimings();
// Full duplex at 115200 bit/s; `halfDuplex` makes it RS485 with a 2 ms turnaround.
LineSettings FastLine(bool halfDuplex = false);

class SessionOnSim {
public:
    static constexpr int kBaud = 115200;

    explicit SessionOnSim(const LineSettings &line = FastLine(), const FaultSettings &faults = {},
                          const ProtocolTimings &timings = ShrunkTimings());
    ~SessionOnSim();

    Session &session() { return *m_session; }
    SimHarness &sim() { return *m_sim; }
    // Handles events until `done` holds or `timeoutMs` passed; returns `done()`.
    bool WaitFor(const std::function<bool()> &done, int timeoutMs = 10000);
    // Requests the devices heard whose text holds `word`.
    size_t Heard(const std::string &word) const;
    // A device's flash folder on the PC.
    std::filesystem::path DeviceFolder(uint8_t address);
    void Mute(uint8_t address, bool muted = true);
    // The demo project as saved in the test's folder, loaded into the session.
    const std::filesystem::path &ProjectPath() const { return m_projectPath; }

    QStringList log;

private:
    std::unique_ptr<SimHarness> m_sim;
    std::unique_ptr<Session> m_session;
    std::filesystem::path m_projectPath;
};

std::string ReadBytes(const std::filesystem::path &path);
void WriteBytes(const std::filesystem::path &path, const std::string &bytes);
std::string RandomBytes(size_t n, uint32_t seed);
