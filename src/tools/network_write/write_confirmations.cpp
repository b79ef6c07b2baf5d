/*
 * Tracks, for each configuration command of a write, whether its device confirmed it, refused it
 * or stayed silent. For builds one entry per command. Sent starts an entry's reply time and gives
 * it a place in sending order. Take matches each received frame to the oldest awaiting entry that
 * fits its sender, kind and AL number. Expire turns entries whose time ran out into NoReply. A
 * reply can match only an entry that Sent has made Awaiting, and a resend moves that entry behind
 * every command sent before it.
 */
#include "write_confirmations.h"

#include <algorithm>

#include <QByteArray>
#include <cstring>

#include "reply_values.h"
#include "text_utils.h"

WriteConfirmations::WriteConfirmations(std::vector<Expected> expected) {
    m_entries.reserve(expected.size());
    for (const Expected &e : expected)
        m_entries.push_back({e});
}

WriteConfirmations WriteConfirmations::For(const std::vector<WriteCommand> &commands) {
    std::vector<Expected> expected;
    expected.reserve(commands.size());
    for (const WriteCommand &c : commands)
        expected.push_back({c.address, c.reply});
    return WriteConfirmations(std::move(expected));
}

void WriteConfirmations::Sent(int index, int64_t leftAtMs, int replyMs, int64_t queuedAtMs) {
    if (index < 0 || index >= Total())
        return;
    Entry &e = m_entries[size_t(index)];
    // A command already confirmed stays confirmed, even if it is sent again.
    if (e.state == CommandState::Confirmed)
        return;
    e.state = CommandState::Awaiting;
    // The queued time never lies after the leave time: queued at 1000 and left at 1200 keeps 1000,
    // and with no queued time given it is the leave time.
    e.queuedAtMs = queuedAtMs < 0 ? leftAtMs : std::min(queuedAtMs, leftAtMs);
    e.deadlineMs = leftAtMs + replyMs;
    // A resend takes a new, higher order, so another command to the same address that went out
    // earlier is matched before it.
    e.order = ++m_sendCount;
}

int WriteConfirmations::oldestAwaiting(uint8_t source, int64_t nowMs, bool (*fits)(const Expected &, int),
                                       int number) const {
    int best = -1;
    for (int i = 0; i < Total(); ++i) {
        const Entry &e = m_entries[size_t(i)];
        // A reply that arrives before its command went to the port cannot answer it: it is
        // an earlier command's (a device that answered twice).
        if (e.state != CommandState::Awaiting || e.expected.address != source || e.queuedAtMs > nowMs ||
            !fits(e.expected, number))
            continue;
        // The smallest order wins: the command that left the port first.
        if (best < 0 || e.order < m_entries[size_t(best)].order)
            best = i;
    }
    return best;
}

int WriteConfirmations::Take(const uint8_t *payload, int length, uint8_t source, int64_t nowMs) {
    if (!payload || length <= 0)
        return -1;
    // The copy ends in a zero byte, so the number after "OK_SETZONE" can be read as zero-ended
    // text that stops at the frame's end.
    const QByteArray copy(reinterpret_cast<const char *>(payload), length);
    const char *text = copy.constData();
    const size_t size = size_t(length);
    int index = -1;
    CommandState outcome = CommandState::Confirmed;
    if (StartsWith(text, size, "OK_SETSETTING")) {
        index = oldestAwaiting(source, nowMs, [](const Expected &e, int) { return e.reply.kind == WriteKind::Setting; },
                               0);
    } else if (StartsWith(text, size, "OK_SETDEVICE")) {
        index = oldestAwaiting(source, nowMs, [](const Expected &e, int) { return e.reply.kind == WriteKind::Device; },
                               0);
    } else if (StartsWith(text, size, "OK_SETZONE")) {
        // For "OK_SETZONE12" the number is 12, compared with each awaiting zone command's AL
        // number; a zone command with AL number 0 also matches when its port is 12.
        const int number = LeadingInteger(text + std::strlen("OK_SETZONE"));
        // A clearing record is answered with 0; a device that names the cleared port
        // instead is understood too.
        index = oldestAwaiting(
            source, nowMs,
            [](const Expected &e, int n) {
                return e.reply.kind == WriteKind::Zone &&
                       (e.reply.alNumber == n || (e.reply.alNumber == 0 && e.reply.port == n));
            },
            number);
    } else if (StartsWith(text, size, "ERROR_")) {
        // An ERROR_ reply names no kind, so it refuses whichever command from that sender left
        // first.
        index = oldestAwaiting(source, nowMs, [](const Expected &, int) { return true; }, 0);
        outcome = CommandState::Refused;
    }
    // Any other frame, or one that fits no awaiting command, changes nothing and returns -1.
    if (index >= 0)
        m_entries[size_t(index)].state = outcome;
    return index;
}

std::vector<int> WriteConfirmations::Expire(int64_t nowMs) {
    std::vector<int> out;
    for (int i = 0; i < Total(); ++i) {
        Entry &e = m_entries[size_t(i)];
        // A deadline equal to nowMs already counts as passed.
        if (e.state == CommandState::Awaiting && nowMs >= e.deadlineMs) {
            e.state = CommandState::NoReply;
            out.push_back(i);
        }
    }
    return out;
}

int64_t WriteConfirmations::NextDeadline() const {
    // The smallest deadline among awaiting entries; -1 when none awaits, which AnyAwaiting reads
    // as false.
    int64_t next = -1;
    for (const Entry &e : m_entries)
        if (e.state == CommandState::Awaiting && (next < 0 || e.deadlineMs < next))
            next = e.deadlineMs;
    return next;
}

int WriteConfirmations::Confirmed() const {
    int n = 0;
    for (const Entry &e : m_entries)
        n += e.state == CommandState::Confirmed;
    return n;
}

std::vector<int> WriteConfirmations::Unconfirmed() const {
    std::vector<int> out;
    for (int i = 0; i < Total(); ++i) {
        const CommandState s = m_entries[size_t(i)].state;
        // NotSent and Awaiting entries are left out; only refused and unanswered commands are
        // listed.
        if (s == CommandState::Refused || s == CommandState::NoReply)
            out.push_back(i);
    }
    return out;
}
