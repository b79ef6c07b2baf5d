// A port that closed because its device vanished opens again by itself when the device,
// or a new one behind the same COM link, comes back.
#include "port_fixture.h"

#include "app_paths.h"
#include "port_identity.h"
#include "port_names.h"
#include "port_return_watch.h"
#include "port_texts.h"
#include "serial_device.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCheckMs = 20;

class PortReturn : public PortFixture {
protected:
    void SetUp() override {
        PortFixture::SetUp();
        // Counts the opens the watch tries: none while the device is absent.
        SetSerialDeviceFactory([this] {
            ++m_opens;
            return CreateSerialDevice();
        });
        m_watch = std::make_unique<PortReturnWatch>(*m_port, kCheckMs);
        QObject::connect(m_port.get(), &TCommPort::OnDeviceGone, m_watch.get(), &PortReturnWatch::Start);
        QObject::connect(m_watch.get(), &PortReturnWatch::notBack, [this](const QString &why) { m_told << why; });
    }
    void TearDown() override {
        m_watch.reset();
        PortFixture::TearDown();
        SetSerialDeviceFactory({});
    }
    // The far end goes away with its pseudo-terminal: the COM link is left pointing at nothing,
    // as a killed simulator or a pulled adapter leaves it.
    void pullDevice() {
        m_pty->closeSlaveKeeper();
        m_pty->closeMaster();
        ASSERT_TRUE(WaitFor([&] { return !m_port->Open(); }));
    }
    std::unique_ptr<PortReturnWatch> m_watch;
    std::atomic<int> m_opens{0};
    QStringList m_told;
};

TEST_F(PortReturn, ReopensWhenTheLinkPointsAtALiveDeviceAgain) {
    OpenPort();
    QSignalSpy reopened(m_watch.get(), &PortReturnWatch::reopened);
    pullDevice();
    ASSERT_TRUE(m_watch->Watching());
    const int opensWhileGone = m_opens;
    QTest::qWait(10 * kCheckMs);
    EXPECT_EQ(m_opens, opensWhileGone) << "no open is tried while the device is absent";
    EXPECT_EQ(reopened.count(), 0);

    NewFarEnd();
    ASSERT_TRUE(WaitFor([&] { return m_port->Open(); }, 2000));
    EXPECT_EQ(reopened.count(), 1);
    EXPECT_FALSE(m_watch->Watching());
    // The reopened port carries bytes.
    ASSERT_EQ(m_port->PutBlock("hi", 2), 2u);
    EXPECT_EQ(m_pty->readMaster(2, 2000), "hi");
}

TEST_F(PortReturn, StopsWhenTheUserMovesOnOrOpensThePortHimself) {
    const struct {
        const char *name;
        std::function<void()> act;
    } rows[] = {
        {"another COM number chosen", [this] { m_port->SetComNumber(7); }},
        {"opened by a command",
         [this] {
             NewFarEnd();
             m_port->SetOpen(true);
         }},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        m_port->SetComNumber(1);
        NewFarEnd();
        OpenPort();
        QSignalSpy reopened(m_watch.get(), &PortReturnWatch::reopened);
        pullDevice();
        ASSERT_TRUE(m_watch->Watching());
        r.act();
        EXPECT_TRUE(WaitFor([&] { return !m_watch->Watching(); }, 1000));
        EXPECT_EQ(reopened.count(), 0);
        m_port->SetOpen(false);
    }
}

// The simulator died and left its COM link; the system gives the freed pseudo-terminal
// number to the next terminal that asks. That terminal is not the device: the port stays
// closed, says why once, and comes back when the link is made anew for the device.
TEST_F(PortReturn, AnotherTerminalOnTheFreedNumberIsNotOpened) {
    OpenPort();
    const std::string oldPath = m_pty->slavePath();
    pullDevice();
    ASSERT_TRUE(m_watch->Watching());
    // The kernel hands out the lowest free number; another process may have taken it.
    std::vector<std::unique_ptr<PtyPair>> others;
    while (others.size() < 16 && (others.empty() || others.back()->slavePath() != oldPath))
        others.push_back(std::make_unique<PtyPair>());
    if (others.back()->slavePath() != oldPath)
        GTEST_SKIP() << "the freed number " << oldPath << " went to another process";
    const int opensBefore = m_opens;
    QTest::qWait(10 * kCheckMs);
    EXPECT_FALSE(m_port->Open());
    EXPECT_EQ(m_opens, opensBefore) << "the other terminal is never opened, set raw or written to";
    EXPECT_EQ(m_told, QStringList{OtherDeviceText(1, QString::fromStdString(oldPath))}) << "said once";

    NewFarEnd(); // the simulator started again makes its link anew
    ASSERT_TRUE(WaitFor([&] { return m_port->Open(); }, 2000));
}

// A device that is back but will not open (here another program holds its lock) is named
// once with its reason, in words the main log can show.
TEST_F(PortReturn, AReturnThatWillNotOpenSaysWhyOnce) {
    OpenPort();
    pullDevice();
    NewFarEnd();
    const int holder = ::open(m_pty->slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const int opensBefore = m_opens;
    ASSERT_TRUE(WaitFor([&] { return m_opens >= opensBefore + 5; }, 3000)) << "it keeps trying";
    EXPECT_FALSE(m_port->Open());
    EXPECT_EQ(m_told, QStringList{OpenFailureText(1, OpenError::Busy, QString::fromStdString(m_pty->slavePath()))});
    ::close(holder);
    ASSERT_TRUE(WaitFor([&] { return m_port->Open(); }, 2000));
}

TEST(PortIdentity, TheSameDeviceIsBackOnlyByItsLinkOrItsLastingName) {
    auto id = [](bool link, uint64_t inode, std::string target, std::string device, bool exists) {
        PortIdentity i;
        i.link = link;
        i.linkInode = inode;
        i.linkChangeNs = int64_t(inode) * 1000;
        i.target = target;
        i.device = device;
        i.deviceExists = exists;
        i.pseudoTerminal = device.rfind("/dev/pts/", 0) == 0;
        return i;
    };
    const PortIdentity sim = id(true, 7, "/dev/pts/5", "/dev/pts/5", true);
    const PortIdentity adapter = id(true, 9, "/dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0", "/dev/ttyUSB0", true);
    const PortIdentity uart = id(false, 0, "/dev/ttyS0", "/dev/ttyS0", true);
    const struct {
        const char *name;
        PortIdentity before, now;
        bool same;
    } rows[] = {
        {"a terminal on the freed pseudo-terminal number", sim, id(true, 7, "/dev/pts/5", "/dev/pts/5", true), false},
        {"the link made anew by the restarted simulator", sim, id(true, 8, "/dev/pts/5", "/dev/pts/5", true), true},
        {"the link made anew on another terminal", sim, id(true, 8, "/dev/pts/9", "/dev/pts/9", true), true},
        {"the link removed: the number falls back to a UART", sim, id(false, 0, "/dev/ttyS5", "/dev/ttyS5", true),
         false},
        {"the link made anew, its terminal not there yet", sim, id(true, 8, "/dev/pts/9", "/dev/pts/9", false), false},
        {"the adapter plugged in again, now ttyUSB1", adapter,
         id(true, 9, "/dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0", "/dev/ttyUSB1", true), true},
        {"the adapter still away", adapter, id(true, 9, "/dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0", "", false),
         false},
        {"an on-board UART", uart, uart, true},
        {"a link made where a UART was", uart, id(true, 3, "/dev/pts/2", "/dev/pts/2", true), false},
    };
    for (const auto &r : rows)
        EXPECT_EQ(SameDeviceBack(r.before, r.now), r.same) << r.name;
}

} // namespace
