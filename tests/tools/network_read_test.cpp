// Reading the whole network into a new project, against the simulated devices in-process:
// the probes and what they find, the reads and their order, repeats of a lost reply, what
// is named as not read, a stop, a lost port, and replies that belong to nothing asked.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "network_read/network_read_run.h"
#include "project_file.h"
#include "record_compare.h"
#include "sim_demo.h"
#include "sim_network.h"
#include "temp_dir.h"

namespace {

constexpr ProtocolTimings Fast() {
    ProtocolTimings t;
    t.repeatIntervalMs = 40;
    t.checkIntervalMs = 8;
    return t;
}
constexpr ProtocolTimings kFast = Fast();

// The demo network: PD 250, BC 238 with ports 1..4, BC 240 with ports 1..2. Probing
// 236..252 is 17 probes; the reads are GETSETTING, ten scenarios and 17 per BC.
constexpr int kFrom = 236, kTo = 252;
constexpr int kProbes = kTo - kFrom + 1;
constexpr int kReads = 1 + 10 + 2 * 17;

void ExpectSameProject(const Project &read, const Project &devices) {
    EXPECT_TRUE(SameRecord(read.settings, devices.settings));
    for (int n = 1; n < kNotifyCount; ++n)
        EXPECT_TRUE(SameRecord(read.notifies[n], devices.notifies[n])) << "scenario " << n;
    ASSERT_EQ(read.bcCount, devices.bcCount);
    for (int i = 0; i < read.bcCount; ++i)
        EXPECT_TRUE(SameRecord(read.bcUnits[i], devices.bcUnits[i])) << "unit " << i;
    ASSERT_EQ(read.alCount, devices.alCount);
    for (int i = 0; i < read.alCount; ++i)
        EXPECT_TRUE(SameRecord(read.alLines[i], devices.alLines[i])) << "line " << i;
    // And as the simulator dumps its devices: the same project file, byte for byte.
    EXPECT_EQ(BuildProjectText(read), BuildProjectText(devices));
}

// The read's frames go to the simulated devices; their replies come back on the next turn
// of the event loop, as the port delivers them. A test may lose or replace a reply.
class ReadAgainstSim : public ::testing::Test {
protected:
    struct Sent {
        uint8_t address;
        std::string text;
        qint64 atMs;
    };
    // What becomes of a device's reply: kept, lost, or replaced by another payload.
    using ReplyFilter = std::function<std::optional<std::string>(uint8_t address, const std::string &request,
                                                                 const std::string &reply)>;

    void SetUp() override { m_clock.start(); }
    void start(int from = kFrom, int to = kTo, const ProtocolTimings &timings = kFast) {
        m_run = std::make_unique<NetworkReadRun>(
            [this](uint8_t address, const QByteArray &payload) {
                m_sent.push_back({address, payload.toStdString(), m_clock.elapsed()});
                if (m_portGoneAfter >= 0 && int(m_sent.size()) > m_portGoneAfter)
                    return false;
                const auto reply = m_net->handle(address, payload.toStdString(), SimClock::now());
                if (!reply)
                    return true;
                std::optional<std::string> text = std::string(reply->begin(), reply->end());
                if (m_filter)
                    text = m_filter(address, payload.toStdString(), *text);
                if (text)
                    QTimer::singleShot(0, [this, bytes = QByteArray::fromStdString(*text), address] {
                        m_tookAll &= m_run->TakeReply(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                                      int(bytes.size()), address);
                    });
                return true;
            },
            timings);
        QObject::connect(m_run.get(), &NetworkReadRun::finished, [this](bool stopped) {
            ++m_finishedCount;
            m_stopped = stopped;
        });
        m_run->Start(from, to);
    }
    bool waitFinished(int timeoutMs = 10000) {
        QElapsedTimer t;
        t.start();
        while (m_finishedCount == 0 && t.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return m_finishedCount > 0;
    }
    void idle(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    int sent(uint8_t address, const std::string &text) const {
        int n = 0;
        for (const Sent &s : m_sent)
            n += s.address == address && s.text == text;
        return n;
    }
    int sentStarting(uint8_t address, const std::string &prefix) const {
        int n = 0;
        for (const Sent &s : m_sent)
            n += s.address == address && s.text.rfind(prefix, 0) == 0;
        return n;
    }
    std::vector<std::string> notRead() const {
        std::vector<std::string> out;
        for (const QString &s : m_run->NotRead())
            out.push_back(s.toStdString());
        return out;
    }

    static SimConfig Config(const TempDir &dir) {
        SimConfig c;
        c.filesDir = dir.path();
        return c;
    }
    TempDir m_dir;
    // The devices; a test may put another network here before it starts.
    std::unique_ptr<SimNetwork> m_net = std::make_unique<SimNetwork>(MakeDemoProject(), Config(m_dir));
    std::unique_ptr<NetworkReadRun> m_run;
    std::vector<Sent> m_sent;
    ReplyFilter m_filter;
    QElapsedTimer m_clock;
    int m_finishedCount = 0;
    bool m_stopped = false, m_tookAll = true;
    int m_portGoneAfter = -1; // sends after which the port takes nothing more
};

TEST_F(ReadAgainstSim, ProbesOnceEachThenReadsThePdAndEveryBcInAddressOrder) {
    start();
    EXPECT_EQ(m_run->Total(), kProbes) << "before the probes have found anything";
    ASSERT_TRUE(waitFinished());
    EXPECT_FALSE(m_stopped);
    EXPECT_EQ(m_finishedCount, 1);

    ASSERT_EQ(m_sent.size(), size_t(kProbes + kReads));
    for (int i = 0; i < kProbes; ++i) {
        EXPECT_EQ(m_sent[size_t(i)].address, kFrom + i);
        EXPECT_EQ(m_sent[size_t(i)].text, "SERVICE");
    }
    std::vector<std::string> reads;
    for (size_t i = kProbes; i < m_sent.size(); ++i)
        reads.push_back(std::to_string(m_sent[i].address) + " " + m_sent[i].text);
    std::vector<std::string> expected = {"250 GETSETTING"};
    for (int n = 1; n <= 10; ++n)
        expected.push_back("250 GETNOTIFY" + std::to_string(n));
    for (int bc : {238, 240}) {
        expected.push_back(std::to_string(bc) + " GETDEVICE");
        for (int prt = 1; prt <= 16; ++prt)
            expected.push_back(std::to_string(bc) + " GETZONE" + std::to_string(prt));
    }
    EXPECT_EQ(reads, expected) << "a silent address is never asked again";

    EXPECT_TRUE(m_run->PdFound());
    EXPECT_EQ(m_run->PdAddress(), 250);
    EXPECT_EQ(m_run->BcAddresses(), (std::vector<uint8_t>{238, 240}));
    EXPECT_EQ(m_run->Done(), kProbes + kReads);
    EXPECT_EQ(m_run->Total(), kProbes + kReads);
    EXPECT_TRUE(m_run->NotRead().empty());
    EXPECT_TRUE(m_run->UnreadAlPorts().Empty());
    EXPECT_TRUE(m_tookAll) << "every reply is the read's, none reaches the dispatcher";
    ExpectSameProject(m_run->Result(), m_net->project());

    // One frame a tick: the paced time is the ticks behind, the first frame went at once.
    EXPECT_EQ(m_run->PacedMs(), qint64(kProbes + kReads - 1) * kFast.checkIntervalMs);
    auto taken = m_run->TakeResult();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->alCount, 6);
    EXPECT_EQ(m_run->Result().alCount, 0) << "what was handed over is no longer held";
}

// Every device that answers is read whatever the project holds: a network changed since
// the demo (a third BC, a line moved, the PD elsewhere) reads as it is now.
TEST_F(ReadAgainstSim, ReadsANetworkOtherThanTheDemo) {
    auto p = MakeDemoProject();
    p->settings.adr = 237;
    BcUnit unit = p->bcUnits[0];
    unit.adr = 245;
    AppendBcUnit(*p, unit);
    AlLine line = p->alLines[0];
    line.adr = 245;
    line.prt = 16;
    line.num = 4545;
    AppendAlLine(*p, line);
    DeleteAlLine(*p, 238, 2);
    m_net = std::make_unique<SimNetwork>(std::move(p), Config(m_dir));
    start();
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(m_run->PdAddress(), 237);
    EXPECT_EQ(m_run->BcAddresses(), (std::vector<uint8_t>{238, 240, 245}));
    EXPECT_TRUE(m_run->NotRead().empty());
    const Project &r = m_run->Result();
    EXPECT_EQ(r.settings.adr, 237);
    // Lines in address and port order: port 2 of 238 answered zone 0 and added nothing.
    std::vector<std::pair<int, int>> lines;
    for (int i = 0; i < r.alCount; ++i)
        lines.push_back({r.alLines[i].adr, r.alLines[i].prt});
    EXPECT_EQ(lines, (std::vector<std::pair<int, int>>{{238, 1}, {238, 3}, {238, 4}, {240, 1}, {240, 2}, {245, 16}}));
    EXPECT_EQ(r.alLines[5].num, 4545);
}

TEST_F(ReadAgainstSim, ProbesWrapPast255AsTheScannerCounts) {
    start(254, 1);
    ASSERT_TRUE(waitFinished());
    std::vector<int> probed;
    for (const Sent &s : m_sent)
        probed.push_back(s.address);
    EXPECT_EQ(probed, (std::vector<int>{254, 255, 0, 1})) << "no device there: nothing read";
    EXPECT_FALSE(m_run->PdFound());
    EXPECT_EQ(m_run->Total(), 4);
    EXPECT_EQ(notRead(), (std::vector<std::string>{"ПД"}));
    EXPECT_EQ(m_run->Result().bcCount, 0);
}

// Replies lost or refused: how often the request went, and what is named as not read.
TEST_F(ReadAgainstSim, LostAndRefusedRepliesAreRepeatedAndNamed) {
    struct Case {
        const char *name;
        uint8_t address;
        std::string request; // the request whose replies are touched
        int lose;            // how many of its replies are lost (99: all)
        const char *replace; // or the reply that comes instead ("" keeps it)
        int expectedSends;
        std::vector<std::string> notRead;
        std::vector<std::string> neverSent; // "240 GETZONE": no request starting so
    };
    const Case cases[] = {
        {"a lost port reply goes again and is read", 238, "GETZONE3", 1, "", 2, {}, {}},
        {"a port silent three times is named", 238, "GETZONE5", 99, "", 3, {"БС:238 АЛ:5"}, {}},
        {"a silent scenario is named", 250, "GETNOTIFY3", 99, "", 3, {"ПД:250 сценарий 3"}, {}},
        {"a silent BC record: its ports are not asked", 240, "GETDEVICE", 99, "", 3, {"БС:240"}, {"240 GETZONE"}},
        {"a refused BC record: named at once", 240, "GETDEVICE", 0, "ERROR_COMMAND", 1, {"БС:240"}, {"240 GETZONE"}},
        {"a silent PD: its scenarios are not asked, the BCs are", 250, "GETSETTING", 99, "", 3, {"ПД:250"},
         {"250 GETNOTIFY"}},
        {"a PD silent to its probe: no PD, the BCs are read", 250, "SERVICE", 99, "", 1, {"ПД"}, {"250 GET"}},
        {"a BC silent to its probe leaves no trace", 240, "SERVICE", 99, "", 1, {}, {"240 GET"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_sent.clear();
        m_finishedCount = 0;
        int lost = 0;
        m_filter = [&](uint8_t address, const std::string &request,
                       const std::string &reply) -> std::optional<std::string> {
            if (address != c.address || request != c.request)
                return reply;
            if (*c.replace)
                return std::string(c.replace);
            if (lost < c.lose) {
                ++lost;
                return std::nullopt;
            }
            return reply;
        };
        start();
        ASSERT_TRUE(waitFinished());
        EXPECT_FALSE(m_stopped);
        EXPECT_EQ(sent(c.address, c.request), c.expectedSends);
        EXPECT_EQ(notRead(), c.notRead);
        for (const std::string &never : c.neverSent) {
            const auto blank = never.find(' ');
            EXPECT_EQ(sentStarting(uint8_t(std::stoi(never.substr(0, blank))), never.substr(blank + 1)), 0) << never;
        }
        EXPECT_EQ(m_run->Done(), m_run->Total());
        if (c.notRead.empty() && c.request != "SERVICE")
            ExpectSameProject(m_run->Result(), m_net->project());
    }
}

TEST_F(ReadAgainstSim, WhatWasNotReadIsLeftOutOfTheProject) {
    m_filter = [](uint8_t address, const std::string &request, const std::string &reply) -> std::optional<std::string> {
        if ((address == 238 && request == "GETZONE2") || (address == 240 && request == "GETDEVICE") ||
            (address == 250 && request == "GETNOTIFY1"))
            return std::nullopt;
        return reply;
    };
    start();
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(notRead(), (std::vector<std::string>{"ПД:250 сценарий 1", "БС:238 АЛ:2", "БС:240"}));
    const Project &r = m_run->Result();
    EXPECT_TRUE(SameRecord(r.settings, m_net->project().settings));
    EXPECT_FALSE(r.notifies[1].nte) << "a scenario not read stays at its defaults";
    EXPECT_EQ(r.notifies[1].num, 1);
    EXPECT_TRUE(SameRecord(r.notifies[2], m_net->project().notifies[2]));
    ASSERT_EQ(r.bcCount, 1);
    EXPECT_EQ(r.bcUnits[0].adr, 238);
    ASSERT_EQ(r.alCount, 3);
    EXPECT_EQ(r.alLines[0].prt, 1);
    EXPECT_EQ(r.alLines[1].prt, 3);
    // The port not read is not taken for "no line": a write must leave it alone.
    EXPECT_TRUE(m_run->UnreadAlPorts().Contains(238, 2));
    EXPECT_FALSE(m_run->UnreadAlPorts().Contains(238, 5));
    EXPECT_EQ(m_run->UnreadAlPorts().All().size(), 1u) << "the ports of a unit not read belong to no unit";
}

TEST_F(ReadAgainstSim, StopEndsTheReadBetweenTwoRequestsAndKeepsWhatWasRead) {
    start();
    QObject::connect(m_run.get(), &NetworkReadRun::progress, [this](int done, int) {
        if (done == kProbes + 11)
            m_run->Stop();
    });
    ASSERT_TRUE(waitFinished());
    EXPECT_TRUE(m_stopped);
    EXPECT_FALSE(m_run->IsRunning());
    const size_t sentAtStop = m_sent.size();
    EXPECT_EQ(m_sent.back().text, "GETNOTIFY10") << "the PD's last request; the BCs were never asked";
    idle(100);
    EXPECT_EQ(m_sent.size(), sentAtStop) << "nothing is sent after the stop";
    EXPECT_EQ(m_finishedCount, 1);
    EXPECT_TRUE(SameRecord(m_run->Result().settings, m_net->project().settings));
    EXPECT_EQ(m_run->Result().bcCount, 0);
    EXPECT_TRUE(m_run->NotRead().empty()) << "nothing was refused or went silent";
    m_run->Stop(); // a second stop changes nothing
    EXPECT_EQ(m_finishedCount, 1);
    const QByteArray late = "OK_GETDEVICEdevice:{adr:238}";
    EXPECT_FALSE(m_run->TakeReply(reinterpret_cast<const uint8_t *>(late.constData()), int(late.size()), 238))
        << "after the end the dispatcher has its replies again";
}

// The port goes away during the probes: the read ends there, instead of probing every
// later address into a dead port, and names no device silent.
TEST_F(ReadAgainstSim, APortThatTakesNoFrameEndsTheRead) {
    for (int goneAfter : {3, kProbes + 4}) {
        SCOPED_TRACE(goneAfter);
        m_sent.clear();
        m_finishedCount = 0;
        m_portGoneAfter = goneAfter;
        start();
        ASSERT_TRUE(waitFinished());
        EXPECT_TRUE(m_stopped);
        EXPECT_TRUE(m_run->PortLost());
        EXPECT_EQ(m_sent.size(), size_t(goneAfter + 1)) << "the failed send is the last";
        EXPECT_TRUE(m_run->NotRead().empty() || m_run->NotRead() == std::vector<QString>{"ПД"});
        EXPECT_LT(m_run->Done(), m_run->Total());
    }
}

// The pace itself: one frame every 500 ms, the first at once.
TEST_F(ReadAgainstSim, FramesGoOutEveryHalfSecond) {
    start(249, 251, kRealTimings);
    QObject::connect(m_run.get(), &NetworkReadRun::progress, [this](int done, int) {
        if (done == 5)
            m_run->Stop();
    });
    ASSERT_TRUE(waitFinished(5000));
    ASSERT_EQ(m_sent.size(), 5u) << "three probes, GETSETTING and GETNOTIFY1";
    for (size_t i = 0; i < m_sent.size(); ++i) {
        EXPECT_GE(m_sent[i].atMs, qint64(i) * 500 - 5) << i;
        EXPECT_LE(m_sent[i].atMs, qint64(i) * 500 + 150) << i;
    }
    EXPECT_EQ(m_run->PacedMs(), 4 * 500);
}

// Replies fed by hand while nothing answers on its own: the wrong source, a record of the
// wrong kind or number, and a duplicate change nothing; only the asked record counts.
TEST_F(ReadAgainstSim, OnlyTheAskedRecordFromTheAskedDeviceCounts) {
    m_filter = [](uint8_t, const std::string &, const std::string &) { return std::nullopt; };
    ProtocolTimings patient = kFast;
    patient.repeatIntervalMs = 5000; // no repeat falls due while the test feeds
    start(249, 250, patient);
    auto feed = [this](const std::string &text, uint8_t source) {
        return m_run->TakeReply(reinterpret_cast<const uint8_t *>(text.data()), int(text.size()), source);
    };
    auto reply = [this](uint8_t address, const std::string &request) {
        const auto r = m_net->handle(address, request, SimClock::now());
        return std::string(r->begin(), r->end());
    };
    auto waitSent = [this](size_t count) {
        QElapsedTimer t;
        t.start();
        while (m_sent.size() < count && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return m_sent.size() == count;
    };
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_TRUE(feed(reply(250, "SERVICE"), 250)) << "kept from the scanner list, though not probed yet";
    ASSERT_TRUE(waitSent(2));
    EXPECT_FALSE(m_run->PdFound()) << "an address not yet probed cannot have answered";
    EXPECT_TRUE(feed("OK_SERVICETALVIK-BC-16/1.0 adr:251", 251));
    EXPECT_TRUE(feed(reply(250, "SERVICE"), 250));
    EXPECT_TRUE(feed("OK_SERVICETALVIK-PD/1.0 adr:249", 249)) << "a second PD";
    ASSERT_TRUE(waitSent(3));
    ASSERT_EQ(m_sent.back().text, "GETSETTING");
    EXPECT_EQ(m_run->PdAddress(), 250) << "the first PD that answered";
    EXPECT_TRUE(m_run->BcAddresses().empty()) << "251 was never probed, a second PD is no BC";
    EXPECT_EQ(m_run->Total(), 2 + 11);
    const int done = m_run->Done();

    EXPECT_TRUE(feed(reply(250, "GETSETTING"), 238)) << "from another device";
    EXPECT_TRUE(feed(reply(250, "GETNOTIFY1"), 250)) << "another record";
    EXPECT_FALSE(feed("OK_SETNOTIFY", 250)) << "not the read's";
    EXPECT_FALSE(feed("ERROR_PARAMS", 240)) << "an error of a device not asked";
    EXPECT_EQ(m_run->Done(), done);
    EXPECT_TRUE(feed(reply(250, "GETSETTING"), 250));
    EXPECT_EQ(m_run->Done(), done + 1);
    ASSERT_TRUE(waitSent(4));
    ASSERT_EQ(m_sent.back().text, "GETNOTIFY1");
    EXPECT_TRUE(feed(reply(250, "GETSETTING"), 250)) << "a repeat's late answer";
    EXPECT_TRUE(feed(reply(250, "GETNOTIFY2"), 250)) << "the scenario after";
    EXPECT_EQ(m_run->Done(), done + 1);
    EXPECT_TRUE(feed(reply(250, "GETNOTIFY1"), 250));
    EXPECT_EQ(m_run->Done(), done + 2);
    EXPECT_TRUE(SameRecord(m_run->Result().notifies[1], m_net->project().notifies[1]));
    EXPECT_FALSE(m_run->Result().notifies[2].nte) << "the early scenario 2 was not taken";
    m_run->Stop();
}

TEST_F(ReadAgainstSim, APortRecordOfAnotherPortOrUnitIsNoAnswer) {
    m_filter = [](uint8_t address, const std::string &request, const std::string &reply) -> std::optional<std::string> {
        // Port 7 of 238 answers as port 8, port 9 with a line of BC 240: both stale.
        if (address == 238 && request == "GETZONE7")
            return "OK_GETZONEzone:{num:0, adr:238, prt:8}";
        if (address == 238 && request == "GETZONE9")
            return "OK_GETZONEzone:{num:201, adr:240, prt:9}";
        return reply;
    };
    start();
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(sent(238, "GETZONE7"), 3);
    EXPECT_EQ(sent(238, "GETZONE9"), 3);
    EXPECT_EQ(notRead(), (std::vector<std::string>{"БС:238 АЛ:7", "БС:238 АЛ:9"}));
    EXPECT_EQ(m_run->Result().alCount, 6) << "nothing of the stale records was added";
}

} // namespace
