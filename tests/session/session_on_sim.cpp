/*
 * Builds a Session that talks to the simulator harness over its pseudo-terminal. The constructor
 * writes a settings file with the harness's COM number and kBaud, starts the session while
 * collecting every logged line into `log`, then saves the demo project beside the device folders
 * and loads it. Any failure along the way throws. Teardown runs in reverse order and clears the
 * settings-folder override last. WaitFor pumps Qt events so the session's timers and port reads
 * can run while a test waits.
 */
#include "session_on_sim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <fstream>
#include <random>
#include <stdexcept>

#include "app_paths.h"
#include "app_settings.h"
#include "project_file.h"
#include "sim_demo.h"

// Only these nine intervals are set; every other ProtocolTimings field keeps its default value.
ProtocolTimings ShrunkTimings() {
    ProtocolTimings t;
    t.repeatIntervalMs = 150;
    t.sweepIntervalMs = 30;
    t.fileRepeatIntervalMs = 200;
    t.fileWaitTickMs = 10;
    t.uploadPartResendMs = 200;
    t.downloadReplyMarginMs = 200;
    t.portReturnCheckMs = 100;
    t.networkWriteIntervalMs = 30;
    t.writeReplyMs = 300;
    return t;
}

LineSettings FastLine(bool halfDuplex) {
    LineSettings line;
    line.baud = SessionOnSim::kBaud;
    line.halfDuplex = halfDuplex;
    return line;
}

SessionOnSim::SessionOnSim(const LineSettings &line, const FaultSettings &faults, const ProtocolTimings &timings)
    : m_sim(std::make_unique<SimHarness>(line, faults)) {
    // The harness pointed the settings folder at its own: the settings file goes there.
    AppSettings settings;
    // The settings file is written before the Session is built, so it already names the
    // simulator's port and speed when the session is created and started.
    settings.comNumber = m_sim->comNumber();
    settings.speed = kBaud;
    WriteAppSettings(SettingsFilePath(), settings);
    SessionOptions options;
    options.timings = timings;
    options.writeSettings = false;
    m_session = std::make_unique<Session>(options);
    // The lambda captures `this`, so the Session must not outlive this object; the destructor
    // therefore resets it first. If Start fails, the lines collected so far become the exception's
    // text.
    QObject::connect(m_session.get(), &Session::logged, [this](const QString &t) { log << t; });
    if (!m_session->Start())
        throw std::runtime_error("the session's port did not open: " + log.join('\n').toStdString());
    // Climbs two parent folders up from device 250's flash folder. This works before any project
    // is loaded because DeviceFolder only asks the harness's network.
    m_projectPath = DeviceFolder(250).parent_path().parent_path() / "demo.cfg";
    std::string error;
    if (!SaveProjectFile(*MakeDemoProject(), m_projectPath.string(), error))
        throw std::runtime_error(error);
    if (!m_session->LoadProject(QString::fromStdString(m_projectPath.string())).ok)
        throw std::runtime_error("the demo project did not load");
}

SessionOnSim::~SessionOnSim() {
    // The session goes first, while the harness it talks to still exists. The settings-folder
    // override is cleared last, so later code stops using this test's folder.
    m_session.reset();
    m_sim.reset();
    SetSettingsDirOverride({});
}

bool SessionOnSim::WaitFor(const std::function<bool()> &done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    // When the timeout is 0 or less, no events are handled at all. done() is evaluated once more
    // after the loop, so a condition met during the last 10 ms slice still counts.
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

size_t SessionOnSim::Heard(const std::string &word) const {
    size_t n = 0;
    for (const auto &h : m_sim->heard())
        n += h.text.find(word) != std::string::npos;
    return n;
}

std::filesystem::path SessionOnSim::DeviceFolder(uint8_t address) {
    return m_sim->withNetwork([address](SimNetwork &n) { return n.folder(address)->path(); });
}

void SessionOnSim::Mute(uint8_t address, bool muted) {
    m_sim->withNetwork([address, muted](SimNetwork &n) {
        n.setMuted(address, muted);
        // The 0 is only there because withNetwork hands back the lambda's result; it is discarded.
        return 0;
    });
}

std::string ReadBytes(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file yields an empty string, because the stream iterator starts at
    // end.
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const std::filesystem::path &path, const std::string &bytes) {
    // The temporary stream truncates any existing file and is flushed and closed at the end of the
    // statement.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    // Keeps the low 8 bits of each 32-bit draw. The same n and seed always give the same bytes; n
    // of 0 gives an empty string.
    for (char &c : out)
        c = char(rng() & 0xFF);
    return out;
}
