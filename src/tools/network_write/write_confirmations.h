#pragma once
// Which configuration commands of a write the devices confirmed. A device answers a
// SETSETTING with OK_SETSETTING, a SETDEVICE with OK_SETDEVICE and a SETZONE with
// OK_SETZONE and the AL number (0 for a clearing record), all from its own address; no
// reply names the request it answers, so a reply is matched to the oldest command still
// awaiting one from that address, of its kind and AL number. A reply counts only within
// the reply time after its command left the port: a later one, a second copy, one from
// another address or one that answers nothing awaited confirms nothing. An ERROR_ reply
// refuses the oldest command awaiting an answer from its sender. Pure: times are given.
#include <cstdint>
#include <vector>

#include "network_write_plan.h"

enum class CommandState {
    NotSent,
    Awaiting,  // sent, its reply time is running
    Confirmed, // the device said it stored the record
    Refused,   // the device answered with ERROR_
    NoReply,   // the reply time passed in silence
};

class WriteConfirmations {
public:
    struct Expected {
        uint8_t address = 0;
        ExpectedReply reply;
    };
    WriteConfirmations() = default;
    explicit WriteConfirmations(std::vector<Expected> expected);
    static WriteConfirmations For(const std::vector<WriteCommand> &commands);

    // Command `index` has left the port at `leftAtMs` (again, for a resend); a reply is
    // due by `leftAtMs + replyMs`. `queuedAtMs` (default: `leftAtMs`) is when it was handed
    // to the port: a reply after that may answer it. The time on the wire is an estimate
    // from the line rate, and a link without one (a pseudo-terminal, an adapter that
    // buffers) delivers the command and its answer sooner.
    void Sent(int index, int64_t leftAtMs, int replyMs, int64_t queuedAtMs = -1);
    // A received frame. The index of the command it confirmed or refused, -1 when it
    // answers none of them (not a write reply, late, repeated, from elsewhere).
    int Take(const uint8_t *payload, int length, uint8_t source, int64_t nowMs);
    // Commands whose reply time is over by `nowMs` become NoReply; their indexes.
    std::vector<int> Expire(int64_t nowMs);
    // The earliest moment an awaited reply runs out; -1 when none is awaited.
    int64_t NextDeadline() const;

    CommandState State(int index) const { return m_entries[size_t(index)].state; }
    int Total() const { return int(m_entries.size()); }
    int Confirmed() const;
    bool AnyAwaiting() const { return NextDeadline() >= 0; }
    // Sent but not confirmed (refused or unanswered), in command order.
    std::vector<int> Unconfirmed() const;

private:
    struct Entry {
        Expected expected;
        CommandState state = CommandState::NotSent;
        int64_t queuedAtMs = 0;
        int64_t deadlineMs = 0;
        int64_t order = 0; // when it last went out, in sending order
    };
    int oldestAwaiting(uint8_t source, int64_t nowMs, bool (*fits)(const Expected &, int), int number) const;

    std::vector<Entry> m_entries;
    int64_t m_sendCount = 0;
};
