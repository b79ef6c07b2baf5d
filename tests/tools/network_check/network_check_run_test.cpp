// The paced reading of the network check against the simulated devices in-process: what
// is asked, in which order and at which pace, and how silence and a stop end up.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "network_check/network_check_run.h"
#include "sim_demo.h"
#include "sim_network.h"
#include "temp_dir.h"

namespace {

// Shorter repeat and check intervals than the real timings, so silent devices and retries finish
// within the tests' time limits.
constexpr ProtocolTimings Fast() {
    ProtocolTimings t;
    t.repeatIntervalMs = 40;
    t.checkIntervalMs = 8;
    return t;
}
constexpr ProtocolTimings kFast = Fast();

// The check's frames go to the simulated devices; their replies come back on the next
// turn of the event loop, as the port delivers them.
class CheckAgainstSim : public ::testing::Test {
protected:
    // One entry per frame handed to the port, recorded even when the send then fails.
    struct Sent {
        uint8_t address;
        std::string text;
        qint64 atMs;
    };

    // The clock starts in SetUp, so atMs counts from the start of the test.
    void SetUp() override { m_clock.start(); }
    void start(const ProtocolTimings &timings = kFast) {
        m_run = std::make_unique<NetworkCheckRun>(
            [this](uint8_t address, const QByteArray &payload) {
                m_sent.push_back({address, payload.toStdString(), m_clock.elapsed()});
                // The send made after m_portGoneAfter frames fails and is still recorded. With 3,
                // the fourth send returns false and m_sent holds 4 entries.
                if (m_portGoneAfter >= 0 && int(m_sent.size()) > m_portGoneAfter)
                    return false;
                const auto reply = m_net.handle(address, payload.toStdString(), SimClock::now());
                if (reply) {
                    const QByteArray bytes(reinterpret_cast<const char *>(reply->data()), int(reply->size()));
                    // The reply is delivered on a later turn of the event loop, never inside the
                    // send call itself. m_tookAll stays true only if every one of these replies is
                    // taken by the check.
                    QTimer::singleShot(0, [this, bytes, address] {
                        m_tookAll &= m_run->TakeReply(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                                      bytes.size(), address);
                    });
                }
                return true;
            },
            timings);
        // Records that the run ended and whether it ended by a stop.
        QObject::connect(m_run.get(), &NetworkCheckRun::finished, [this](bool stopped) {
            m_finished = true;
            m_stopped = stopped;
        });
        m_run->Start(*m_project);
    }
    // Runs the event loop in slices of at most 5 ms until the run finishes or the timeout passes.
    // Returns whether it finished.
    bool waitFinished(int timeoutMs) {
        QElapsedTimer t;
        t.start();
        while (!m_finished && t.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return m_finished;
    }
    // Counts frames sent to the address whose text starts with the prefix (rfind at position 0).
    int sentTo(uint8_t address, const std::string &prefix) const {
        int n = 0;
        for (const Sent &s : m_sent)
            n += s.address == address && s.text.rfind(prefix, 0) == 0;
        return n;
    }

    // The simulator keeps its files in the test's temporary directory. m_dir is declared before
    // m_net, so it already exists when m_net is built from it.
    static SimConfig Config(const TempDir &dir) {
        SimConfig c;
        c.filesDir = dir.path();
        return c;
    }
    TempDir m_dir;
    // The check's project and the simulated network come from separate MakeDemoProject calls.
    std::unique_ptr<Project> m_project = MakeDemoProject();
    SimNetwork m_net{MakeDemoProject(), Config(m_dir)};
    std::unique_ptr<NetworkCheckRun> m_run;
    std::vector<Sent> m_sent;
    QElapsedTimer m_clock;
    bool m_finished = false, m_stopped = false, m_tookAll = true;
    int m_portGoneAfter = -1; // sends after which the port takes nothing more
};

// Index 18 goes to 240 because frames 1..17 are 238's GETDEVICE and its 16 GETZONE.
TEST_F(CheckAgainstSim, ReadsThePdEveryUnitAndItsSixteenPortsInOrder) {
    start();
    ASSERT_TRUE(waitFinished(5000));
    EXPECT_FALSE(m_stopped);
    ASSERT_EQ(m_sent.size(), 35u) << "GETSETTING, then GETDEVICE and 16 GETZONE for each of two units";
    EXPECT_EQ(m_sent[0].text, "GETSETTING");
    EXPECT_EQ(m_sent[0].address, 250);
    EXPECT_EQ(m_sent[1].text, "GETDEVICE");
    EXPECT_EQ(m_sent[1].address, 238);
    EXPECT_EQ(m_sent[2].text, "GETZONE1");
    EXPECT_EQ(m_sent[17].text, "GETZONE16");
    EXPECT_EQ(m_sent[18].address, 240);
    EXPECT_TRUE(m_tookAll) << "every reply is the check's, none reaches the dispatcher";
    EXPECT_EQ(m_run->Done(), m_run->Total());
    EXPECT_TRUE(m_run->Report().matches()) << ReportText(m_run->Report());
}

TEST_F(CheckAgainstSim, ASilentUnitIsAskedThreeTimesAndItsPortsNever) {
    // The muted unit is asked GETDEVICE three times and gets no GETZONE at all, while unit 238 is
    // still read in full.
    m_net.setMuted(240, true);
    start();
    ASSERT_TRUE(waitFinished(5000));
    EXPECT_EQ(sentTo(240, "GETDEVICE"), 3);
    EXPECT_EQ(sentTo(240, "GETZONE"), 0);
    EXPECT_EQ(sentTo(238, "GETZONE"), 16);
    EXPECT_EQ(ReportText(m_run->Report()), "Записей с расхождениями: 1\nБС:240: не отвечает\n");
}

TEST_F(CheckAgainstSim, StopEndsTheReadingAndTheReportSaysSo) {
    start();
    // Stopping when 5 requests are done leaves 35 - 5 = 30 unread.
    QObject::connect(m_run.get(), &NetworkCheckRun::progress, [this](int done, int) {
        if (done == 5)
            m_run->Stop();
    });
    ASSERT_TRUE(waitFinished(5000));
    EXPECT_TRUE(m_stopped);
    EXPECT_FALSE(m_run->IsRunning());
    const size_t sent = m_sent.size();
    QElapsedTimer t;
    t.start();
    // Keeps the event loop running for 100 ms to show that no timer sends anything after the stop.
    while (t.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(m_sent.size(), sent) << "nothing is sent after the stop";
    const CheckReport report = m_run->Report();
    EXPECT_FALSE(report.complete);
    EXPECT_EQ(report.notRead, 30);
}

TEST_F(CheckAgainstSim, OnlyRecordRepliesAndTheAskedDevicesErrorsAreTaken) {
    start();
    const QByteArray others[] = {"OK_SETNOTIFY", "OK_LIST", "ERROR_PARAMS"};
    // Replies that are not records, from a device not being asked, are refused so the dispatcher
    // can handle them.
    for (const QByteArray &p : others)
        EXPECT_FALSE(m_run->TakeReply(reinterpret_cast<const uint8_t *>(p.constData()), p.size(), 240))
            << p.toStdString() << " from a device not asked";
    const QByteArray late = "OK_GETZONEzone:{num:201, adr:240, prt:1}";
    EXPECT_TRUE(m_run->TakeReply(reinterpret_cast<const uint8_t *>(late.constData()), late.size(), 240))
        << "a stray line is kept from the sweep's merge";
    ASSERT_TRUE(waitFinished(5000));
    // Once the run has finished, even a record reply is refused.
    EXPECT_FALSE(m_run->TakeReply(reinterpret_cast<const uint8_t *>(late.constData()), late.size(), 240))
        << "after the end the dispatcher has its replies again";
}

// The port goes away after three requests: the check ends there with the rest unread,
// instead of asking every later device three times into a dead port.
TEST_F(CheckAgainstSim, APortThatTakesNoFrameEndsTheCheck) {
    m_portGoneAfter = 3;
    start();
    ASSERT_TRUE(waitFinished(5000));
    EXPECT_TRUE(m_stopped);
    EXPECT_TRUE(m_run->PortLost());
    EXPECT_EQ(m_sent.size(), 4u) << "the failed send is the last";
    const CheckReport report = m_run->Report();
    EXPECT_FALSE(report.complete);
    // A lost port leaves the rest unread; no row reports a silent device.
    for (const CheckRow &row : report.rows)
        EXPECT_NE(row.kind, RowKind::NoAnswer) << row.record << ": a gone port is no silent device";
}

TEST(DeviceErrorText, DecodesWindows1251AndBlanksControlBytes) {
    const struct {
        const char *name;
        const char *reply; // as the device sends it
        const char *shown; // UTF-8
    } rows[] = {
        {"plain Latin", "ERROR_PARAMS", "ERROR_PARAMS"},
        {"Cyrillic in Windows-1251", "ERROR_\xcd\xe5\xf2 \xf4\xe0\xe9\xeb\xe0", "ERROR_Нет файла"},
        {"control bytes as blanks", "ERROR_\xce\xf8\xe8\xe1\xea\xe0\r\n\x01\x7f!", "ERROR_Ошибка    !"},
        {"capital Yo and a dash", "ERROR_\xa8\xec\xea\xee\xf1\xf2\xfc \x97 0", "ERROR_Ёмкость — 0"},
    };
    // In the control-byte row, the four bytes \r, \n, \x01 and \x7f each become one blank, giving
    // the four blanks before "!".
    for (const auto &r : rows)
        EXPECT_EQ(DeviceErrorText(r.reply), r.shown) << r.name;
}

TEST_F(CheckAgainstSim, AnErrorReplyShowsInTheReportInRussian) {
    start();
    // The PD is asked first, at once; its error reply comes before its record.
    const QByteArray error = "ERROR_\xcd\xe5\xf2 \xef\xe0\xec\xff\xf2\xe8\r\n";
    // The error is fed to address 250 at once, before the PD's own record reply arrives.
    ASSERT_TRUE(m_run->TakeReply(reinterpret_cast<const uint8_t *>(error.constData()), error.size(), 250));
    ASSERT_TRUE(waitFinished(5000));
    const CheckReport report = m_run->Report();
    ASSERT_FALSE(report.rows.empty());
    // The trailing \r\n of the error shows as two blanks at the end of the state text.
    EXPECT_EQ(RowState(report.rows[0]), "ответ с ошибкой ERROR_Нет памяти  ");
}

// The pace itself: one request every 500 ms, the first at once.
TEST_F(CheckAgainstSim, RequestsGoOutEveryHalfSecond) {
    // Real timings: the stop after 4 requests keeps the test to about two seconds.
    start(kRealTimings);
    QObject::connect(m_run.get(), &NetworkCheckRun::progress, [this](int done, int) {
        if (done == 4)
            m_run->Stop();
    });
    ASSERT_TRUE(waitFinished(5000));
    ASSERT_EQ(m_sent.size(), 4u);
    EXPECT_LT(m_sent[0].atMs, 100);
    for (size_t i = 1; i < m_sent.size(); ++i) {
        const qint64 gap = m_sent[i].atMs - m_sent[i - 1].atMs;
        // Each gap must be at least 480 ms, which allows 20 ms of slack under 500 ms.
        EXPECT_GE(gap, 480) << i;
        EXPECT_LE(gap, 700) << i << " (a loaded machine may be late, never early)";
    }
}

} // namespace
