// The paced sending of a write into the network against a scripted device: one command
// per interval (a clearing record logged after it went out) and the end once the last
// pause is over and no reply is awaited; the confirmed pace that goes on as soon as a
// command is confirmed and resends one met by silence; resending only what was not
// confirmed; stopping between two commands; a port that refuses.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "network_write/network_write_pacer.h"

namespace {

// The devices on the other end: each command's transmissions are counted, and `answer`
// says what comes back for the n-th transmission of a payload (empty: nothing).
struct Devices {
    QElapsedTimer clock;
    std::vector<std::string> events; // "log ..." and "send <adr> <payload>"
    std::vector<qint64> sendTimes;
    int refuseFrom = -1; // the port refuses this send and all after it
    int replyDelayMs = 5;
    std::function<std::string(const std::string &payload, int transmission)> answer;
    std::map<std::string, int> transmissions;
    NetworkWritePacer *pacer = nullptr;

    NetworkWritePacer::Send send() {
        return [this](uint8_t adr, const QByteArray &payload) {
            // The index is the number of accepted sends so far, because refused ones never reach
            // sendTimes. With refuseFrom = 1, the first send (index 0) goes and every later one is
            // refused.
            const int index = int(sendTimes.size());
            if (refuseFrom >= 0 && index >= refuseFrom)
                return false;
            // These stamps are what the tests compare gaps against, each gap measured from the
            // previous accepted send.
            sendTimes.push_back(clock.elapsed());
            events.push_back("send " + std::to_string(adr) + " " + payload.toStdString());
            const std::string p = payload.toStdString();
            // The count is per exact payload text and starts at 1. For a payload sent three times,
            // `answer` sees 1, 2, 3, which is what the silent-transmission rows rely on.
            const int n = ++transmissions[p];
            // Without an `answer` function, or with an empty string from it, the device stays
            // silent and no reply is scheduled.
            const std::string reply = answer ? answer(p, n) : std::string();
            if (!reply.empty())
                // Bound to the pacer: a reply still on its way when a test ends goes with it.
                QTimer::singleShot(replyDelayMs, pacer, [this, reply, adr] {
                    pacer->TakeReply(reinterpret_cast<const uint8_t *>(reply.data()), int(reply.size()), adr);
                });
            return true;
        };
    }
    NetworkWritePacer::Log log() {
        return [this](const QString &t) { events.push_back("log " + t.toStdString()); };
    }
    // Keeps only the send events, with the five characters of "send " dropped. For example, "send
    // 240 SETDEVICEb" becomes "240 SETDEVICEb".
    std::vector<std::string> sends() const {
        std::vector<std::string> out;
        for (const std::string &e : events)
            if (e.rfind("send ", 0) == 0)
                out.push_back(e.substr(5));
        return out;
    }
};

// Each device answers as a real one does.
std::string Confirm(const std::string &payload, int) {
    if (payload.rfind("SETSETTING", 0) == 0)
        return "OK_SETSETTING";
    if (payload.rfind("SETDEVICE", 0) == 0)
        return "OK_SETDEVICE";
    return "OK_SETZONE" + std::string(payload.find("clear") != std::string::npos ? "0" : "5");
}

// Fills WriteCommand in its member order: address, payload, log line, whether the log comes after
// the send, the expected reply and the device name.
WriteCommand Command(uint8_t adr, const char *payload, const char *log, bool after, ExpectedReply reply,
                     const char *device) {
    return {adr, payload, QString::fromUtf8(log), after, reply, QString::fromUtf8(device)};
}
// Four commands, addressed by zero-based index in the confirmation checks: 1 is SETDEVICEb and 3
// is SETZONEclear. Only the last has `after` set, so its log line follows its send in the event
// list.
std::vector<WriteCommand> Commands() {
    return {Command(250, "SETSETTINGa", "Записываю настройки в ПД", false, {WriteKind::Setting, 0, 0}, "ПД:250"),
            Command(240, "SETDEVICEb", "Записываю настройки в БС:240", false, {WriteKind::Device, 0, 0}, "БС:240"),
            Command(240, "SETZONEline", "Записываю настройки в БС:240 АЛ:5", false, {WriteKind::Zone, 5, 5},
                    "БС:240 АЛ:5"),
            Command(240, "SETZONEclear", "Очищаю настройки в БС:240 АЛ:3", true, {WriteKind::Zone, 0, 3},
                    "БС:240 АЛ:3")};
}

// Only these three timings are set. The 3 ms confirmed gap shows up in the minimum spacing checked
// in the confirmed-pace test.
ProtocolTimings Timings(int intervalMs, int replyMs) {
    ProtocolTimings t;
    t.networkWriteIntervalMs = intervalMs;
    t.writeReplyMs = replyMs;
    t.writeConfirmedGapMs = 3;
    return t;
}

// `seen` stays false when `finished` did not arrive before the timeout. `completed` is the
// signal's argument.
struct End {
    bool seen = false;
    bool completed = false;
    qint64 atMs = 0;
};
// If the pacer has already stopped (a refused first send, say), the loop is skipped and End comes
// back unseen. The timer quits the loop after timeoutMs, so a pacer that never finishes cannot
// hang the test. The connection is dropped on return, so a later `finished` does not reach this
// frame's `end` or `loop`.
End RunToEnd(NetworkWritePacer &pacer, Devices &dev, int timeoutMs) {
    End end;
    QEventLoop loop;
    auto c = QObject::connect(&pacer, &NetworkWritePacer::finished, &loop, [&](bool completed) {
        end = {true, completed, dev.clock.elapsed()};
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (pacer.IsRunning())
        loop.exec();
    QObject::disconnect(c);
    return end;
}

TEST(NetworkWritePacer, OneASecondLogsInOrderAndEndsAfterTheLastPause) {
    constexpr int kInterval = 60;
    Devices dev;
    dev.clock.start();
    NetworkWritePacer pacer(dev.send(), dev.log(), Timings(kInterval, 40));
    dev.pacer = &pacer;
    // SETDEVICEb is the one command left unanswered. It is meant to be counted as unconfirmed
    // without holding up the one-a-second pace.
    dev.answer = [](const std::string &p, int n) { return p == "SETDEVICEb" ? std::string() : Confirm(p, n); };
    std::vector<std::pair<int, int>> progress;
    QObject::connect(&pacer, &NetworkWritePacer::commandSent, [&](int s, int t) { progress.push_back({s, t}); });

    ASSERT_TRUE(pacer.Start(Commands()));
    ASSERT_EQ(dev.sendTimes.size(), 1u) << "the first command goes out at once, within the call";
    EXPECT_FALSE(pacer.Start(Commands())) << "a running write is not started twice";

    const End end = RunToEnd(pacer, dev, 5000);
    ASSERT_TRUE(end.seen);
    EXPECT_TRUE(end.completed);
    EXPECT_EQ(dev.events, (std::vector<std::string>{"log Записываю настройки в ПД", "send 250 SETSETTINGa",
                                                    "log Записываю настройки в БС:240", "send 240 SETDEVICEb",
                                                    "log Записываю настройки в БС:240 АЛ:5", "send 240 SETZONEline",
                                                    "send 240 SETZONEclear", "log Очищаю настройки в БС:240 АЛ:3"}));
    // Each pair is (commands sent, total), emitted once per command.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    // Never faster than the pace; a loaded machine may be later, not earlier.
    for (size_t i = 1; i < dev.sendTimes.size(); ++i)
        EXPECT_GE(dev.sendTimes[i] - dev.sendTimes[i - 1], kInterval - 5) << "command " << i;
    // The end comes no sooner than one interval after the last send, with 5 ms of timer slack.
    EXPECT_GE(end.atMs - dev.sendTimes.back(), kInterval - 5) << "the last device gets its pause too";
    // The unanswered SETDEVICE is not resent at this pace, only counted.
    EXPECT_EQ(pacer.Confirmations().Confirmed(), 3);
    EXPECT_EQ(pacer.Confirmations().Unconfirmed(), std::vector<int>{1});
    EXPECT_FALSE(pacer.IsRunning());
}

TEST(NetworkWritePacer, OneASecondWaitsForRepliesStillDueAfterTheLastPause) {
    Devices dev;
    dev.clock.start();
    // A 120 ms reply outlasts the 30 ms pace but fits the 300 ms reply time. The end must
    // therefore wait for it, which the check of at least 110 ms after the last send shows.
    dev.replyDelayMs = 120; // longer than the pace, within the reply time
    NetworkWritePacer pacer(dev.send(), dev.log(), Timings(30, 300));
    dev.pacer = &pacer;
    dev.answer = Confirm;
    pacer.Start(Commands());
    const End end = RunToEnd(pacer, dev, 5000);
    ASSERT_TRUE(end.completed);
    EXPECT_EQ(pacer.Confirmations().Confirmed(), 4) << "the last reply came after the pause and still counted";
    EXPECT_GE(end.atMs - dev.sendTimes.back(), 110);
}

TEST(NetworkWritePacer, ConfirmedPaceGoesOnAsSoonAsEachCommandIsConfirmed) {
    Devices dev;
    dev.clock.start();
    // The 1000 ms interval is far above the 500 ms bound checked below. Finishing within that
    // bound shows the confirmed pace waits for each reply, not for the interval.
    NetworkWritePacer pacer(dev.send(), dev.log(), Timings(1000, 300));
    dev.pacer = &pacer;
    dev.answer = Confirm;
    std::vector<int> confirmedAt;
    QObject::connect(&pacer, &NetworkWritePacer::confirmationsChanged,
                     [&](int confirmed, int) { confirmedAt.push_back(confirmed); });
    ASSERT_TRUE(pacer.Start(Commands(), WritePace::Confirmed));
    const End end = RunToEnd(pacer, dev, 5000);
    ASSERT_TRUE(end.completed);
    EXPECT_EQ(dev.sends(), (std::vector<std::string>{"250 SETSETTINGa", "240 SETDEVICEb", "240 SETZONEline",
                                                     "240 SETZONEclear"}))
        << "the design's order";
    EXPECT_EQ(confirmedAt, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_LT(end.atMs, 500) << "four commands in far less than four seconds";
    for (size_t i = 1; i < dev.sendTimes.size(); ++i)
        EXPECT_GE(dev.sendTimes[i] - dev.sendTimes[i - 1], 5 + 3 - 1) << "after the reply and the gap";
}

TEST(NetworkWritePacer, ConfirmedPaceResendsOnSilenceTwiceThenGoesOn) {
    struct Row {
        const char *name;
        int silentTransmissions; // of SETZONEline, before the device answers
        std::vector<std::string> lineSends;
        int confirmed;
    };
    const Row rows[] = {
        {"the second transmission is answered", 1, {"240 SETZONEline", "240 SETZONEline"}, 4},
        {"the third transmission is answered", 2, {"240 SETZONEline", "240 SETZONEline", "240 SETZONEline"}, 4},
        {"never answered: three transmissions, then the write goes on", 99,
         {"240 SETZONEline", "240 SETZONEline", "240 SETZONEline"}, 3},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        Devices dev;
        dev.clock.start();
        NetworkWritePacer pacer(dev.send(), dev.log(), Timings(1000, 60));
        dev.pacer = &pacer;
        // With silentTransmissions = 1, transmission 1 of SETZONEline gets nothing and
        // transmission 2 is confirmed, giving two sends. With 99, all three transmissions go
        // unanswered, and Confirmed ends at 3 of 4.
        dev.answer = [&](const std::string &p, int n) {
            return p == "SETZONEline" && n <= r.silentTransmissions ? std::string() : Confirm(p, n);
        };
        pacer.Start(Commands(), WritePace::Confirmed);
        const End end = RunToEnd(pacer, dev, 5000);
        ASSERT_TRUE(end.completed);
        std::vector<std::string> lineSends;
        for (const std::string &s : dev.sends())
            if (s == "240 SETZONEline")
                lineSends.push_back(s);
        EXPECT_EQ(lineSends, r.lineSends);
        EXPECT_EQ(dev.sends().back(), "240 SETZONEclear") << "the write goes on to the end";
        EXPECT_EQ(pacer.Confirmations().Confirmed(), r.confirmed);
        int logged = 0;
        for (const std::string &e : dev.events)
            logged += e == "log Записываю настройки в БС:240 АЛ:5";
        // Three transmissions of the zone command still produce only one log line.
        EXPECT_EQ(logged, 1) << "a resend is not logged as a new command";
    }
}

TEST(NetworkWritePacer, RetrySendsOnlyTheUnconfirmedAndKeepsTheRest) {
    for (WritePace pace : {WritePace::OneASecond, WritePace::Confirmed}) {
        SCOPED_TRACE(pace == WritePace::Confirmed ? "confirmed" : "one a second");
        Devices dev;
        dev.clock.start();
        NetworkWritePacer pacer(dev.send(), dev.log(), Timings(20, 40));
        dev.pacer = &pacer;
        bool lose = true;
        // `lose` is read at each send, so clearing it before the retry lets the resent commands be
        // confirmed.
        dev.answer = [&](const std::string &p, int n) {
            return lose && (p == "SETDEVICEb" || p == "SETZONEclear") ? std::string() : Confirm(p, n);
        };
        pacer.Start(Commands(), pace);
        ASSERT_TRUE(RunToEnd(pacer, dev, 5000).completed);
        EXPECT_EQ(pacer.Confirmations().Unconfirmed(), (std::vector<int>{1, 3}));
        // Clears the first run's events so sends() lists only what the retry sent. The
        // transmission counts carry over, but Confirm ignores them.
        dev.events.clear();
        lose = false;
        ASSERT_TRUE(pacer.RetryUnconfirmed(pace));
        // The retry's total is the two unconfirmed commands, not the original four.
        EXPECT_EQ(pacer.Total(), 2);
        ASSERT_TRUE(RunToEnd(pacer, dev, 5000).completed);
        EXPECT_EQ(dev.sends(), (std::vector<std::string>{"240 SETDEVICEb", "240 SETZONEclear"}));
        EXPECT_EQ(pacer.Confirmations().Confirmed(), 4);
        EXPECT_FALSE(pacer.RetryUnconfirmed(pace)) << "nothing left to resend";
    }
}

TEST(NetworkWritePacer, StoppedBetweenTwoCommandsSaysHowFarItGot) {
    for (WritePace pace : {WritePace::OneASecond, WritePace::Confirmed}) {
        Devices dev;
        dev.clock.start();
        NetworkWritePacer pacer(dev.send(), dev.log(), Timings(40, 40));
        dev.pacer = &pacer;
        dev.answer = Confirm;
        // Stop is queued rather than called inside the signal, so it runs after the second
        // command's emission has returned, between two commands. Hence exactly two sends.
        QObject::connect(&pacer, &NetworkWritePacer::commandSent, [&](int sent, int) {
            if (sent == 2)
                QTimer::singleShot(0, &pacer, &NetworkWritePacer::Stop);
        });
        pacer.Start(Commands(), pace);
        const End end = RunToEnd(pacer, dev, 5000);
        EXPECT_TRUE(end.seen);
        EXPECT_FALSE(end.completed);
        EXPECT_EQ(dev.sendTimes.size(), 2u);
        // The stop message reports 2 of 4.
        EXPECT_EQ(dev.events.back(), "log Запись в TALVIK остановлена: отправлено команд 2 из 4");
        // Stopping again, or after the end, says nothing more.
        const size_t lines = dev.events.size();
        pacer.Stop();
        EXPECT_EQ(dev.events.size(), lines);
    }
}

TEST(NetworkWritePacer, APortThatRefusesEndsTheWrite) {
    Devices dev;
    dev.clock.start();
    // Index 0 goes out and every later send is refused, so only one send is recorded.
    dev.refuseFrom = 1;
    NetworkWritePacer pacer(dev.send(), dev.log(), Timings(30, 30));
    dev.pacer = &pacer;
    // Starts true so that the check below proves `finished` was emitted with false.
    bool completed = true;
    QObject::connect(&pacer, &NetworkWritePacer::finished, [&](bool c) { completed = c; });
    pacer.Start(Commands());
    RunToEnd(pacer, dev, 5000);
    EXPECT_FALSE(completed);
    EXPECT_EQ(dev.sendTimes.size(), 1u);
    // The last log names the refusal and reports 1 of 4.
    EXPECT_EQ(dev.events.back(), "log Запись в TALVIK прервана, COM порт не принял команду: отправлено команд 1 из 4");
}

} // namespace
