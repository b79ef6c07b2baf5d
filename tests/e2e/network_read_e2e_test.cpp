// Reading the whole simulated network into a new project through the real serial port:
// the result is the devices' own configuration, record by record, on a clean line and on
// one that loses and damages replies.
#include <gtest/gtest.h>

#include "network_read/network_read_run.h"
#include "project_file.h"
#include "record_compare.h"
#include "sim_harness.h"

namespace {

constexpr int kBaud = 115200;

ProtocolTimings Quick() {
    ProtocolTimings t;
    t.repeatIntervalMs = 150;
    t.checkIntervalMs = 20;
    return t;
}

// The program's side with the read on the line: every frame goes to the read first, as
// the window's reply tap hands it over; what the read does not take reaches the dispatcher.
struct ReadOverTheLine {
    ReadOverTheLine(SimHarness &sim, const ProtocolTimings &timings)
        : program(sim.comNumber(), kBaud, EmptyProject(), timings),
          run([this](uint8_t address,
                     const QByteArray &payload) { return program.protocol->Exchange().SendFrame(address, payload); },
              timings) {
        program.protocol->Exchange().SetReplyHandler([this](const uint8_t *payload, int length, uint8_t source) {
            if (run.TakeReply(payload, length, source))
                return;
            program.dispatched.push_back(
                {std::string(reinterpret_cast<const char *>(payload), size_t(length)), source, NowMs()});
            program.protocol->Dispatcher().DispatchReply(payload, length, source);
        });
        QObject::connect(&run, &NetworkReadRun::finished, [this](bool s) {
            finished = true;
            stopped = s;
        });
    }
    static std::unique_ptr<Project> EmptyProject() {
        auto p = std::make_unique<Project>();
        ResetProject(*p);
        return p;
    }
    bool Read(int from, int to, int timeoutMs) {
        run.Start(from, to);
        return program.WaitFor([&] { return finished; }, timeoutMs);
    }

    ProgramSide program;
    NetworkReadRun run;
    bool finished = false;
    bool stopped = false;
};

void ExpectTheDevicesConfiguration(const Project &read, SimHarness &sim) {
    const auto devices = sim.withNetwork([](SimNetwork &n) { return std::make_unique<Project>(n.project()); });
    EXPECT_TRUE(SameRecord(read.settings, devices->settings));
    for (int n = 1; n < kNotifyCount; ++n)
        EXPECT_TRUE(SameRecord(read.notifies[n], devices->notifies[n])) << "scenario " << n;
    ASSERT_EQ(read.bcCount, devices->bcCount);
    for (int i = 0; i < read.bcCount; ++i)
        EXPECT_TRUE(SameRecord(read.bcUnits[i], devices->bcUnits[i])) << "unit " << i;
    ASSERT_EQ(read.alCount, devices->alCount);
    for (int i = 0; i < read.alCount; ++i)
        EXPECT_TRUE(SameRecord(read.alLines[i], devices->alLines[i])) << "line " << i;
    // What the simulator's --dump writes.
    EXPECT_EQ(BuildProjectText(read), sim.withNetwork([](SimNetwork &n) { return n.projectText(); }));
}

size_t Heard(const std::vector<SimHarness::Heard> &heard, const std::string &what) {
    size_t n = 0;
    for (const auto &h : heard)
        n += h.text.find(what) != std::string::npos;
    return n;
}

TEST(NetworkReadE2e, TheWholeBusReadsAsTheDemoNetwork) {
    SimHarness sim(kBaud);
    const ProtocolTimings timings = Quick();
    ReadOverTheLine read(sim, timings);
    ASSERT_TRUE(read.Read(1, 255, 30000));
    EXPECT_FALSE(read.stopped);
    EXPECT_TRUE(read.run.NotRead().empty());
    EXPECT_EQ(read.run.BcAddresses(), (std::vector<uint8_t>{238, 240}));
    ExpectTheDevicesConfiguration(read.run.Result(), sim);
    EXPECT_TRUE(read.program.dispatched.empty()) << "no reply of the read reached the dispatcher";
    EXPECT_EQ(read.program.project->bcCount, 0) << "the program's project is not the read's";

    const auto heard = sim.heard();
    EXPECT_EQ(Heard(heard, " SERVICE"), 3u) << "only the devices hear their probe";
    EXPECT_EQ(Heard(heard, " GET"), 45u) << "every read went once on a clean line";
    // 255 probes and 45 reads, one a tick: the time the read takes at the real 500 ms pace.
    // A reply the pseudo-terminal is late with at this shrunk tick costs a tick more.
    const qint64 ticks = read.run.PacedMs() / timings.checkIntervalMs;
    EXPECT_GE(ticks, 255 + 45 - 1);
    EXPECT_LE(ticks, 255 + 45 - 1 + 5);
    RecordProperty("real_pace_seconds", int(ticks * kRealTimings.checkIntervalMs / 1000));
}

// Lost and damaged replies: the reads are repeated until every record is in. The first
// two port replies are lost, so the first port read goes three times; a scenario request
// is lost on its way; a share of the replies is damaged at random. The seed is one that
// spares the three probe replies, which are never repeated.
TEST(NetworkReadE2e, RepeatsRecoverWhatARoughLineLoses) {
    FaultSettings faults;
    faults.dropWord = "OK_GETZONE";
    faults.dropWordCount = 2;
    faults.dropCommand = "GETNOTIFY";
    faults.dropCommandCount = 1;
    faults.corruptShare = 0.1;
    faults.noiseShare = 0.3;
    faults.seed = 1;
    SimHarness sim(kBaud, faults);
    ReadOverTheLine read(sim, Quick());
    ASSERT_TRUE(read.Read(230, 255, 30000));
    EXPECT_FALSE(read.stopped);
    ASSERT_EQ(read.run.BcAddresses(), (std::vector<uint8_t>{238, 240})) << "a probe reply was lost: try another seed";
    ASSERT_TRUE(read.run.PdFound());
    EXPECT_TRUE(read.run.NotRead().empty()) << read.run.NotRead().front().toStdString();
    ExpectTheDevicesConfiguration(read.run.Result(), sim);

    const SimLine::Stats st = sim.line().stats();
    EXPECT_GE(st.dropped, 2u);
    EXPECT_GE(st.corrupted, 2u) << "the line did damage replies";
    const auto heard = sim.heard();
    size_t firstPort = 0;
    for (const auto &h : heard)
        firstPort += h.text.ends_with("-> 238 from 254 GETZONE1");
    EXPECT_EQ(firstPort, 3u) << "two replies lost, the third transmission answered";
    EXPECT_GT(Heard(heard, " GET"), 45u + 2) << "what was lost or damaged was asked again";
    EXPECT_TRUE(read.program.dispatched.empty());
}

} // namespace
