// Which configuration commands a reply confirms: a table of reply orders, each row a
// small script of sends, replies and the passing of time, and the state every command
// ends in (C confirmed, R refused, N no reply, A still awaited, - not sent).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network_write/write_confirmations.h"

namespace {

// 0 PD settings to 250, 1 BC record to 240, 2 line on 240 port 5, 3 and 4 clearing 240 ports 6 and 7.
WriteConfirmations Fixture() {
    using E = WriteConfirmations::Expected;
    // Entry i says which source address must answer command i and with which write kind. For the
    // zones the first number is the AL number the reply names, 0 for a clearing, and the second is
    // the port.
    return WriteConfirmations({E{250, {WriteKind::Setting, 0, 0}}, E{240, {WriteKind::Device, 0, 0}},
                               E{240, {WriteKind::Zone, 5, 5}}, E{240, {WriteKind::Zone, 0, 6}},
                               E{240, {WriteKind::Zone, 0, 7}}});
}

// One scripted event. Send uses index and atMs; Reply uses reply, source, atMs and expectTaken;
// Expire uses only atMs.
struct Step {
    enum Kind { Send, Reply, Expire } kind;
    int64_t atMs;
    int index = -1;           // Send: the command, which leaves the port at atMs
    const char *reply = "";   // Reply: the payload
    uint8_t source = 0;
    int expectTaken = -1;     // Reply: the command it must settle, -1 for none
};
// Each command waits this long for its reply, counted from when it left the port.
constexpr int kReplyMs = 100;

struct Row {
    const char *name;
    std::vector<Step> steps;
    const char *states;
};

// The '?' after the switch covers a value outside the listed states.
char Letter(CommandState s) {
    switch (s) {
    case CommandState::NotSent: return '-';
    case CommandState::Awaiting: return 'A';
    case CommandState::Confirmed: return 'C';
    case CommandState::Refused: return 'R';
    case CommandState::NoReply: return 'N';
    }
    return '?';
}

TEST(WriteConfirmations, RepliesMatchTheirCommandsWhateverOrderTheyComeIn) {
    using S = Step;
    // Each row starts from a fresh fixture. In "a reply just inside the reply time counts",
    // command 1 leaves at 0 with a deadline of 100, Expire(99) spares it, and the reply at 99
    // confirms it. In "a missing reply runs out", Expire(100) marks command 0 N, so reaching the
    // deadline counts as expiry. In the duplicated-clearing row, command 4 leaves at 1080, so the
    // repeat at 1050 predates it and settles nothing.
    const Row rows[] = {
        {"each device answers its own command",
         {{S::Send, 0, 0}, {S::Send, 10, 1}, {S::Send, 20, 2}, {S::Send, 30, 3}, {S::Send, 40, 4},
          {S::Reply, 45, -1, "OK_SETZONE0", 240, 3}, {S::Reply, 46, -1, "OK_SETSETTING", 250, 0},
          {S::Reply, 47, -1, "OK_SETZONE5", 240, 2}, {S::Reply, 48, -1, "OK_SETDEVICE", 240, 1},
          {S::Reply, 49, -1, "OK_SETZONE0", 240, 4}, {S::Expire, 500}},
         "CCCCC"},
        {"clearing replies go to the oldest clearing awaited from that unit",
         {{S::Send, 0, 3}, {S::Send, 10, 4}, {S::Reply, 20, -1, "OK_SETZONE0", 240, 3}, {S::Expire, 500}},
         "---CN"},
        {"a unit that names the cleared port is understood",
         {{S::Send, 0, 4}, {S::Send, 10, 3}, {S::Reply, 20, -1, "OK_SETZONE6", 240, 3}}, "---CA"},
        {"another AL number confirms nothing",
         {{S::Send, 0, 2}, {S::Reply, 20, -1, "OK_SETZONE9", 240, -1}, {S::Expire, 500}}, "--N--"},
        {"a late reply confirms nothing",
         {{S::Send, 0, 1}, {S::Expire, 150}, {S::Reply, 160, -1, "OK_SETDEVICE", 240, -1}}, "-N---"},
        {"a reply just inside the reply time counts",
         {{S::Send, 0, 1}, {S::Expire, 99}, {S::Reply, 99, -1, "OK_SETDEVICE", 240, 1}}, "-C---"},
        {"a duplicated reply confirms once, never the next clearing before it left the port",
         {{S::Send, 0, 3}, {S::Reply, 50, -1, "OK_SETZONE0", 240, 3}, {S::Send, 1080, 4},
          {S::Reply, 1050, -1, "OK_SETZONE0", 240, -1}, {S::Expire, 2000}},
         "---CN"},
        {"a duplicated device confirmation finds nothing awaited",
         {{S::Send, 0, 1}, {S::Reply, 50, -1, "OK_SETDEVICE", 240, 1}, {S::Reply, 60, -1, "OK_SETDEVICE", 240, -1}},
         "-C---"},
        {"a reply from another address confirms nothing",
         {{S::Send, 0, 1}, {S::Reply, 20, -1, "OK_SETDEVICE", 241, -1}, {S::Expire, 500}}, "-N---"},
        {"the PD's confirmation from a BC confirms nothing",
         {{S::Send, 0, 0}, {S::Reply, 20, -1, "OK_SETSETTING", 240, -1}}, "A----"},
        {"an ERROR_ refuses the oldest command awaited from its sender",
         {{S::Send, 0, 1}, {S::Send, 10, 2}, {S::Reply, 20, -1, "ERROR_PARAMS", 240, 1},
          {S::Reply, 30, -1, "OK_SETZONE5", 240, 2}},
         "-RC--"},
        {"an ERROR_ from a device nobody waits for refuses nothing",
         {{S::Send, 0, 0}, {S::Reply, 20, -1, "ERROR_PARAMS", 240, -1}}, "A----"},
        {"a missing reply runs out",
         {{S::Send, 0, 0}, {S::Send, 0, 1}, {S::Reply, 30, -1, "OK_SETDEVICE", 240, 1}, {S::Expire, 100}}, "NC---"},
        {"other replies are not write replies",
         {{S::Send, 0, 0}, {S::Reply, 20, -1, "OK_GETSETTING", 250, -1}, {S::Reply, 21, -1, "OK_SET", 250, -1}},
         "A----"},
        {"a resent command is awaited again and its late first answer still counts",
         {{S::Send, 0, 2}, {S::Expire, 100}, {S::Send, 100, 2}, {S::Reply, 120, -1, "OK_SETZONE5", 240, 2}},
         "--C--"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        WriteConfirmations c = Fixture();
        for (const Step &s : r.steps) {
            if (s.kind == Step::Send) {
                // The three-argument form treats the leaving time as the queued time too.
                c.Sent(s.index, s.atMs, kReplyMs);
            } else if (s.kind == Step::Expire) {
                c.Expire(s.atMs);
            } else {
                const std::string p = s.reply;
                // Take returns the index of the command the reply settles, or -1 if it settles
                // none.
                EXPECT_EQ(c.Take(reinterpret_cast<const uint8_t *>(p.data()), int(p.size()), s.source, s.atMs),
                          s.expectTaken)
                    << s.reply << " from " << int(s.source) << " at " << s.atMs;
            }
        }
        std::string states;
        // Spells out one letter per command in index order, for comparison with the row's expected
        // string.
        for (int i = 0; i < c.Total(); ++i)
            states += Letter(c.State(i));
        EXPECT_EQ(states, r.states);
    }
}

// A pseudo-terminal or a buffering adapter hands the command over at once and the device
// answers before the bytes would have been on a real line: the reply still counts.
TEST(WriteConfirmations, AReplyBeforeTheEstimatedWireTimeAnswersACommandAlreadyQueued) {
    WriteConfirmations c = Fixture();
    // The command was queued at 0 but is estimated to leave the wire at 40. The reply at 2 comes
    // before 40 yet still matches, because the command was already queued.
    c.Sent(1, /*leftAtMs=*/40, kReplyMs, /*queuedAtMs=*/0);
    const std::string ok = "OK_SETDEVICE";
    EXPECT_EQ(c.Take(reinterpret_cast<const uint8_t *>(ok.data()), int(ok.size()), 240, 2), 1);
    EXPECT_EQ(c.State(1), CommandState::Confirmed);
    // Its deadline still counts from the estimated end on the wire.
    c.Sent(2, 40, kReplyMs, 0);
    // Counted from the estimated leaving time: 40 + 100 = 140.
    EXPECT_EQ(c.NextDeadline(), 40 + kReplyMs);
}

TEST(WriteConfirmations, CountsAndTheCommandsLeftUnconfirmed) {
    WriteConfirmations c = Fixture();
    for (int i = 0; i < 5; ++i)
        c.Sent(i, 0, kReplyMs);
    // All five left at 0, so the earliest deadline is 100.
    EXPECT_EQ(c.NextDeadline(), kReplyMs);
    const std::string ok = "OK_SETDEVICE", err = "ERROR_PARAMS";
    c.Take(reinterpret_cast<const uint8_t *>(ok.data()), int(ok.size()), 240, 10);
    // The confirmation settles command 1. The ERROR_ then refuses the oldest command still awaited
    // from 240, which is command 2.
    c.Take(reinterpret_cast<const uint8_t *>(err.data()), int(err.size()), 240, 11);
    // Expire returns only the commands it marks as expired now: 0 from 250, plus the two
    // clearings, 3 and 4.
    EXPECT_EQ(c.Expire(kReplyMs), (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(c.Confirmed(), 1);
    EXPECT_FALSE(c.AnyAwaiting());
    EXPECT_EQ(c.Unconfirmed(), (std::vector<int>{0, 2, 3, 4})) << "refused and unanswered alike, in command order";
}

} // namespace
