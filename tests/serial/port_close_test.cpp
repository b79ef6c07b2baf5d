// Closing never waits on the kernel, and a port that is closing or has lost its device
// takes no bytes it cannot send.
#include "port_fixture.h"

#include "scripted_uart.h"
#include "serial_device.h"
#include "serial_timings.h"

#include <QSignalSpy>

#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class PortClose : public PortFixture {
protected:
    void SetUp() override {
        PortFixture::SetUp();
        m_saved = Timings();
        Timings().closeStallMs = 150;
        Timings().closeDrainMs = 400;
        SetSerialDeviceFactory([this] { return std::make_unique<ScriptedUart>(m_script); });
    }
    void TearDown() override {
        PortFixture::TearDown();
        SetSerialDeviceFactory({});
        Timings() = m_saved;
    }
    UartScript m_script;
    SerialTimings m_saved;
};

// Output held back by flow control (a queue that never moves) and a line that crawls (a
// queue that shrinks but never empties): either way the close ends within its bounds and
// the rest is purged before the descriptor closes, so close() has nothing to wait for.
TEST_F(PortClose, OutputThatNeverDrainsIsPurgedWithinTheBound) {
    const struct {
        const char *name;
        int step;
        int maxMs; // the bound that must end the drain, with a margin for a loaded machine
    } rows[] = {
        {"held back by flow control", 0, 150},
        {"a crawling line", 1, 400},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        OpenPort();
        m_script.calls.clear();
        m_script.outQueue = 1'000'000;
        m_script.outQueueStep = r.step;
        m_script.outQueueFloor = 10;
        const auto start = Clock::now();
        m_port->SetOpen(false);
        const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
        EXPECT_FALSE(m_port->Open());
        EXPECT_GE(took, r.maxMs - 20) << "the queue had its time to drain";
        EXPECT_LT(took, r.maxMs + 700);
        EXPECT_EQ(m_script.calls, (std::vector<std::string>{"purge out", "close"}));
    }
}

// The driver is asked at the open, so every later close (the program's, or the kernel's
// when the program dies) finds no closing wait, beside the bounded drain.
TEST_F(PortClose, TheOpenAsksTheDriverForNoClosingWait) {
    OpenPort();
    EXPECT_EQ(m_script.calls, std::vector<std::string>{"no closing wait"});
    m_script.calls.clear();
    m_port->SetOpen(false);
    EXPECT_EQ(m_script.calls, std::vector<std::string>{"close"});
}

TEST_F(PortClose, OutputThatDrainsIsNotPurged) {
    OpenPort();
    m_script.calls.clear();
    m_script.outQueue = 40;
    m_script.outQueueStep = 10; // 40, 30, 20, 10, 0: empties on its own
    m_port->SetOpen(false);
    EXPECT_EQ(m_script.calls, (std::vector<std::string>{"close"}));
}

// The worker has seen the device vanish; the close is still on its way to the UI thread.
// Bytes queued meanwhile would be counted as sent and never go out.
TEST_F(PortClose, PutBlockTakesNothingOnceTheDeviceIsGone) {
    SetSerialDeviceFactory({});
    OpenPort();
    ASSERT_EQ(m_port->PutBlock("x", 1), 1u);
    m_pty->closeMaster();
    // Not serving the event loop: the port stays open while the worker's report waits.
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    unsigned taken = 1;
    while (taken != 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(5));
        taken = m_port->PutBlock("x", 1);
    }
    EXPECT_EQ(taken, 0u);
    EXPECT_TRUE(m_port->Open()) << "the close runs on this thread, later";
    QSignalSpy gone(m_port.get(), &TCommPort::OnDeviceGone);
    ASSERT_TRUE(WaitFor([&] { return !m_port->Open(); }));
    EXPECT_EQ(gone.count(), 1);
}

// A handler that runs while the port closes (ClosePort serves the workers' calls) must not
// queue bytes into a ring that is about to go.
TEST_F(PortClose, PutBlockTakesNothingWhileClosing) {
    SetSerialDeviceFactory({});
    OpenPort();
    unsigned takenWhileClosing = 99;
    QObject::connect(m_port.get(), &TCommPort::OnDataReceived, m_port.get(),
                     [&](TCommPort *sender, unsigned) { takenWhileClosing = sender->PutBlock("late", 4); });
    ASSERT_TRUE(m_pty->writeMaster("ping", 4));
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    while (m_port->GetInBuffUsed() < 4 && Clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(m_port->GetInBuffUsed(), 4u);
    m_port->SetOpen(false);
    if (takenWhileClosing == 99)
        GTEST_SKIP() << "the notification was not pending at close on this run";
    EXPECT_EQ(takenWhileClosing, 0u);
}

// Under the hardware handshake DTR and RTS belong to the flow control: the stored states
// do not clear them after the open, and a later request leaves them (and the property) as
// they are. Without a handshake, or with XON/XOFF, the stored states rule the lines.
TEST_F(PortClose, ModemOutputsAfterOpenByControlMode) {
    const struct {
        TCommPort::TComControl control;
        bool stored;
        bool line;
    } rows[] = {
        {TCommPort::ccNone, false, false}, {TCommPort::ccNone, true, true},  {TCommPort::ccSoft, false, false},
        {TCommPort::ccSoft, true, true},   {TCommPort::ccHard, false, true}, {TCommPort::ccHard, true, true},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << "control " << r.control << ", stored " << r.stored);
        m_port->SetComControl(r.control);
        m_port->SetDTR(r.stored);
        m_port->SetRTS(r.stored);
        m_script.dtr = !r.line;
        m_script.rts = !r.line;
        OpenPort();
        EXPECT_EQ(m_script.dtr.load(), r.line);
        EXPECT_EQ(m_script.rts.load(), r.line);
        EXPECT_EQ(m_port->DTR(), r.stored);
        EXPECT_EQ(m_port->RTS(), r.stored);
        // A request against the handshake is refused: line and property stay.
        m_port->SetRTS(!r.stored);
        const bool hard = r.control == TCommPort::ccHard;
        EXPECT_EQ(m_script.rts.load(), hard ? true : !r.stored);
        EXPECT_EQ(m_port->RTS(), hard ? r.stored : !r.stored);
        m_port->SetOpen(false);
    }
}

} // namespace
