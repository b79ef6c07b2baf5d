/*
 * Carries bytes between a port descriptor and the simulated network on a single worker thread, in
 * one of two modes chosen at start. Full duplex (run) reads whatever the PC wrote, holds it for
 * its line time, feeds it to the network and paces each reply out through send(). Half duplex
 * (runHalfDuplex) queues each PC byte with the time its stop bit passes, hands bytes to the
 * network one at a time, and sends replies while still listening, so overlapping traffic garbles
 * both sides. m_stateMutex guards stats, error and the stop flag. m_netMutex guards the network,
 * which withNetwork() also reaches from other threads.
 */
#include "sim_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <poll.h>
#include <unistd.h>

#include "frame.h"

namespace {
// Paced writes go out in slices of about this much line time: fine enough that a reader
// sees bytes trickle in as from a UART, coarse enough not to spin.
constexpr auto kSlice = std::chrono::milliseconds(2);
// Payload bytes shown in one trace line; longer payloads are cut and their full size appended.
constexpr size_t kTraceBytes = 96;
// What the far end reads of a byte sent while another transmitter drives the line.
constexpr uint8_t kGarble = 0xA5;

// Requests whose text begins with UPLOAD_PART add partDelay before the replies to them.
bool IsUploadPart(const SimFrame &f) {
    return f.text().rfind("UPLOAD_PART", 0) == 0;
}
}  // namespace

// Passes the request-dropping part of the fault settings to the network, whose feed() then reports
// such requests in Output::lost.
SimLine::SimLine(SimNetwork &net, SimPort &port, LineSettings line, FaultSettings faults, TraceFn trace)
    : m_net(net), m_port(port), m_fd(port.fd()), m_line(line), m_faults(faults), m_trace(std::move(trace)) {
    m_net.dropRequests(faults.dropCommand, faults.dropCommandCount);
}

SimLine::~SimLine() { stop(); }

void SimLine::start() {
    // A second start() while the thread runs does nothing; clearing m_stopping lets the line start
    // again after stop() has joined it.
    if (m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_stopping = false;
    }
    m_thread = std::thread([this] { run(); });
}

// The flag is set under the mutex before notify_all, so a waitUntil() predicate cannot miss it.
// The destructor calls this, so the thread never outlives the members it uses. Calling it again is
// harmless.
void SimLine::stop() {
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

std::string SimLine::error() const {
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_error;
}

SimLine::Stats SimLine::stats() const {
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_stats;
}

std::chrono::nanoseconds SimLine::LineTime(size_t bytes, int baud) {
    if (baud <= 0)
        return {};
    // 19200 bit/s: 10 bits a byte -> 520833 ns a byte.
    return std::chrono::nanoseconds(int64_t(bytes) * 10 * 1'000'000'000LL / baud);
}

// Bytes from 0x20 up, except 0x7F, go out raw, including those above 0x7F. A 200-byte payload
// shows its first 96 bytes, then "... (200 bytes)".
std::string SimLine::TraceLine(const char *arrow, const SimFrame &f) {
    std::string out = std::string(arrow) + " " + std::to_string(f.dst) + " from " + std::to_string(f.src) + " ";
    const size_t shown = std::min(f.payload.size(), kTraceBytes);
    for (size_t i = 0; i < shown; ++i) {
        const uint8_t b = f.payload[i];
        if (b >= 0x20 && b != 0x7F) {
            out += char(b);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", b);
            out += buf;
        }
    }
    if (shown < f.payload.size())
        out += "... (" + std::to_string(f.payload.size()) + " bytes)";
    return out;
}

void SimLine::trace(const std::string &line) {
    if (!m_trace)
        return;
    char stamp[32];
    // Seconds since this line was constructed, e.g. "[    1.234] ".
    const double s = std::chrono::duration<double>(SimClock::now() - m_started).count();
    std::snprintf(stamp, sizeof stamp, "[%9.3f] ", s);
    m_trace(stamp + line);
}

void SimLine::fail(const std::string &why) {
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // The message is stored before the atomic flag is set, so a caller that sees failed() true
        // and then calls error() gets it.
        m_error = why;
    }
    m_failed = true;
    trace("port failed: " + why);
}

bool SimLine::waitUntil(SimClock::time_point t) {
    std::unique_lock<std::mutex> lock(m_stateMutex);
    // Returns early only when stop() sets m_stopping; otherwise it sleeps until t.
    m_wake.wait_until(lock, t, [this] { return m_stopping; });
    return !m_stopping;
}

// Partial writes advance the pointer. Every byte accepted restarts the stall deadline, so only
// stallLimit without any progress gives up.
bool SimLine::writeAll(const uint8_t *data, size_t size) {
    auto deadline = SimClock::now() + m_line.stallLimit;
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size);
        if (n > 0) {
            m_written += uint64_t(n);
            data += n;
            size -= size_t(n);
            deadline = SimClock::now() + m_line.stallLimit;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            fail(std::string("write: ") + std::strerror(errno));
            return false;
        }
        // A stall returns false without fail(): the port still works and only this reply is
        // abandoned. Callers tell the two cases apart by m_failed.
        if (SimClock::now() >= deadline) {
            trace("reply cut short: nobody reads the line");
            return false;
        }
        // Waits at most 20 ms for room in the port, then checks for stop before trying again.
        pollfd pfd{m_fd, POLLOUT, 0};
        ::poll(&pfd, 1, 20);
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (m_stopping)
            return false;
    }
    return true;
}

// Each byte reaches the far end when its stop bit is through: a slice is written at the
// line time its last byte would arrive, and the line stays busy until the whole reply is.
bool SimLine::send(const std::vector<uint8_t> &bytes) {
    if (m_line.baud <= 0)
        return writeAll(bytes.data(), bytes.size());
    // A reply never starts before the previous one has left the wire.
    const auto start = std::max(SimClock::now(), m_txFree);
    // Bytes per 2 ms slice: at 19200 baud 1920 bytes/s × 2 / 1000 = 3 bytes. At 300 baud the
    // result is 0, so it is raised to 1.
    const size_t perSlice = std::max<size_t>(1, size_t(m_line.baud / 10) * size_t(kSlice.count()) / 1000);
    for (size_t at = 0; at < bytes.size(); at += perSlice) {
        const size_t end = std::min(bytes.size(), at + perSlice);
        if (!waitUntil(start + LineTime(end, m_line.baud)))
            return false;
        if (!writeAll(bytes.data() + at, end - at))
            return false;
    }
    // Set only when every slice went out; an early return leaves m_txFree as it was.
    m_txFree = start + LineTime(bytes.size(), m_line.baud);
    return true;
}

// A client that reads takes bytes out of the queue; one that closed its port leaves them.
void SimLine::dropUnreadReplies() {
    const long unread = m_port.unreadByClient();
    const auto now = SimClock::now();
    if (unread <= 0) {
        m_unreadSince = {};
        return;
    }
    // Bytes the client has read so far. For example, 100 written with 40 unread means 60 taken.
    const uint64_t taken = m_written - uint64_t(unread);
    // The timer restarts whenever the client has read more since the last look. Only a queue that
    // does not move for unreadLimit is discarded.
    if (m_unreadSince == SimClock::time_point{} || taken != m_takenByClient) {
        m_takenByClient = taken;
        m_unreadSince = now;
        return;
    }
    if (now - m_unreadSince >= m_line.unreadLimit) {
        m_port.discardUnread();
        m_unreadSince = {};
        trace("nobody reads the line: " + std::to_string(unread) + " bytes lost");
    }
}

// Full-duplex loop. The 50 ms poll bounds how long stop() waits and how often unread replies are
// checked.
void SimLine::run() {
    if (m_line.halfDuplex)
        return runHalfDuplex();
    std::vector<uint8_t> buf(4096);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            if (m_stopping)
                return;
        }
        pollfd pfd{m_fd, POLLIN, 0};
        dropUnreadReplies();
        const int ready = ::poll(&pfd, 1, 50);
        if (ready < 0 && errno != EINTR)
            return fail(std::string("poll: ") + std::strerror(errno));
        if (ready <= 0)
            continue;
        if (pfd.revents & (POLLERR | POLLNVAL))
            return fail("the port reports an error");
        const ssize_t n = ::read(m_fd, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return fail(std::string("read: ") + std::strerror(errno));
        }
        // A read of zero bytes counts as a failure only if the port also reports a hangup.
        if (n == 0) {
            if (pfd.revents & POLLHUP)
                return fail("the port was hung up");
            continue;
        }
        // The bytes are only complete once their line time has passed.
        m_rxFree = std::max(m_rxFree, SimClock::now()) + LineTime(size_t(n), m_line.baud);
        // Example: 20 bytes at 19200 baud are held about 10.4 ms past the later of now and the end
        // of the previous batch.
        if (!waitUntil(m_rxFree))
            return;

        SimNetwork::Output out;
        {
            // The same mutex that withNetwork() takes, so a test never sees the network mid-feed.
            std::lock_guard<std::mutex> lock(m_netMutex);
            out = m_net.feed(buf.data(), size_t(n), SimClock::now());
        }
        for (const auto &req : out.requests)
            trace(TraceLine("->", req));
        for (const auto &lost : out.lost)
            trace(TraceLine("x>", lost) + " [lost before the device]");
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            m_stats.requests += out.requests.size();
        }
        // If any request in this read was an upload part, partDelay applies to every reply
        // produced by the read.
        const bool part = std::any_of(out.requests.begin(), out.requests.end(), IsUploadPart);
        for (const auto &reply : out.replies) {
            // A SET command is answered once the record is stored, an upload part once the
            // part is written.
            const bool stored = reply.text().substr(0, 6) == "OK_SET";
            const auto extra = (part ? m_line.partDelay : std::chrono::milliseconds(0)) +
                               (stored ? m_line.setDelay : std::chrono::milliseconds(0));
            if (!waitUntil(SimClock::now() + m_line.replyDelay + extra))
                return;
            // The fault injector decides per reply whether it is dropped, damaged, preceded by
            // noise or split. A dropped reply has no pieces, but it is still counted and traced.
            const auto shaped =
                m_faults.shape(BuildFrame(reply.dst, reply.src, reply.payload.data(), reply.payload.size()),
                               reply.text());
            {
                std::lock_guard<std::mutex> lock(m_stateMutex);
                m_stats.replies += 1;
                m_stats.dropped += shaped.dropped;
                m_stats.corrupted += shaped.corrupted;
                m_stats.noisy += shaped.noise > 0;
            }
            std::string note = shaped.dropped     ? " [dropped]"
                               : shaped.corrupted ? " [corrupted]"
                                                  : "";
            if (shaped.noise)
                note += " [" + std::to_string(shaped.noise) + " noise bytes]";
            trace(TraceLine("<-", reply) + note);
            for (const auto &piece : shaped.pieces) {
                if (piece.gapBefore.count() > 0 && !waitUntil(SimClock::now() + piece.gapBefore))
                    return;
                // If send() fails without a port failure (a stall or a stop), only the remaining
                // pieces of this reply are skipped; a stop then ends the loop at the next
                // waitUntil().
                if (!send(piece.bytes)) {
                    if (m_failed)
                        return;
                    break;
                }
            }
        }
    }
}

// --- half duplex ------------------------------------------------------------------------

// Takes what the PC has written so far. Its bytes follow each other on the wire at the
// line's pace from the moment they were written, never before the previous ones are through.
bool SimLine::readPending() {
    // Drains everything readable. A read that fills the buffer may leave more waiting, so only a
    // short read, EAGAIN or zero ends the loop.
    uint8_t buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return true;
        if (n < 0) {
            fail(std::string("read: ") + std::strerror(errno));
            return false;
        }
        if (n == 0)
            return true;
        // Example at 19200 baud on an idle line: three bytes read now are done at +0.52, +1.04 and
        // +1.56 ms.
        auto start = std::max(SimClock::now(), m_rxFree);
        for (ssize_t i = 0; i < n; ++i)
            m_rxQueue.push_back({buf[i], start + LineTime(size_t(i) + 1, m_line.baud)});
        m_rxFree = start + LineTime(size_t(n), m_line.baud);
        if (size_t(n) < sizeof buf)
            return true;
    }
}

bool SimLine::listenUntil(SimClock::time_point t, bool untilBytes) {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            if (m_stopping)
                return false;
        }
        const auto now = SimClock::now();
        if (now >= t)
            return true;
        // Waits at most 20 ms per round so a stop is noticed promptly.
        const auto left = std::min<SimClock::duration>(t - now, std::chrono::milliseconds(20));
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec wait{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
        pollfd pfd{m_fd, POLLIN, 0};
        const int ready = ::ppoll(&pfd, 1, &wait, nullptr);
        if (ready < 0 && errno != EINTR) {
            fail(std::string("poll: ") + std::strerror(errno));
            return false;
        }
        if (ready > 0 && (pfd.revents & (POLLERR | POLLNVAL))) {
            fail("the port reports an error");
            return false;
        }
        if (ready > 0 && (pfd.revents & POLLIN)) {
            if (!readPending())
                return false;
            if (untilBytes && !m_rxQueue.empty())
                return true;
        }
        // After a hangup, ppoll returns at once. This 20 ms sleep keeps the loop from spinning
        // until the client reopens.
        if (ready > 0 && !(pfd.revents & POLLIN) && (pfd.revents & POLLHUP)) {
            // The client closed its end; nothing to read until it opens again.
            std::unique_lock<std::mutex> lock(m_stateMutex);
            m_wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_stopping; });
        }
    }
}

// Whether a byte heard but not yet taken was on the wire at some moment of [from, to).
bool SimLine::overlapsQueued(SimClock::time_point from, SimClock::time_point to) const {
    // A byte occupies the wire during [done − byteTime, done); this checks whether that interval
    // intersects [from, to).
    const auto byteTime = LineTime(1, m_line.baud);
    for (const RxByte &b : m_rxQueue)
        if (b.done - byteTime < to && b.done > from)
            return true;
    return false;
}

// The reply's bytes leave at their line times from `start`; once the PC's bytes overlap
// them, the rest of the reply reaches the PC garbled (and the PC's bytes the device so).
bool SimLine::sendListening(std::vector<uint8_t> bytes, SimClock::time_point start, bool &collided) {
    // Listening until start queues anything the PC sends during the turnaround, so it can count as
    // overlapping the reply.
    if (!listenUntil(start))
        return false;
    // The max with 10 keeps the divisor positive when baud is 0 or below; LineTime is then zero
    // and every slice is due at once.
    const size_t perSlice = std::max<size_t>(1, size_t(std::max(m_line.baud, 10) / 10) * size_t(kSlice.count()) / 1000);
    for (size_t at = 0; at < bytes.size(); at += perSlice) {
        const size_t end = std::min(bytes.size(), at + perSlice);
        const auto due = start + LineTime(end, m_line.baud);
        if (!listenUntil(due))
            return false;
        // Once set, collided stays true for the rest of the reply, including later pieces, since
        // the caller passes the same flag for each piece.
        if (!collided && overlapsQueued(start, due))
            collided = true;
        if (collided)
            for (size_t i = at; i < end; ++i)
                bytes[i] ^= kGarble;
        // A stall abandons this piece but reports success, so the next piece and reply still go;
        // only a port failure returns false.
        if (!writeAll(bytes.data() + at, end - at))
            return !m_failed;
    }
    m_txFree = start + LineTime(bytes.size(), m_line.baud);
    // What the PC sent during the reply reaches the devices garbled.
    const auto byteTime = LineTime(1, m_line.baud);
    // PC bytes queued during [start, m_txFree) are damaged before the devices take them, so the
    // request's CRC fails too.
    for (RxByte &b : m_rxQueue)
        if (b.done - byteTime < m_txFree && b.done > start)
            b.byte ^= kGarble;
    return true;
}

bool SimLine::respond(const SimNetwork::Output &out, SimClock::time_point requestEnd) {
    for (const auto &req : out.requests)
        trace(TraceLine("->", req));
    for (const auto &lost : out.lost)
        trace(TraceLine("x>", lost) + " [lost before the device]");
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_stats.requests += out.requests.size();
    }
    const bool part = std::any_of(out.requests.begin(), out.requests.end(), IsUploadPart);
    // A SET command is answered once the record is stored.
    const bool stored = std::any_of(out.replies.begin(), out.replies.end(),
                                    [](const SimFrame &r) { return r.text().substr(0, 6) == "OK_SET"; });
    // Example: a request ending at T with turnaround 2 ms and no other delays starts its reply at
    // T + 2 ms, unless an earlier reply still holds the wire. Here setDelay applies when any reply
    // is OK_SET.
    auto start = std::max(requestEnd + m_line.turnaround + m_line.replyDelay +
                              (part ? m_line.partDelay : std::chrono::milliseconds(0)) +
                              (stored ? m_line.setDelay : std::chrono::milliseconds(0)),
                          m_txFree);
    for (const auto &reply : out.replies) {
        const auto shaped =
            m_faults.shape(BuildFrame(reply.dst, reply.src, reply.payload.data(), reply.payload.size()), reply.text());
        bool collided = false;
        for (const auto &piece : shaped.pieces) {
            // Pieces follow one another: each starts after its gap, counted from where the
            // previous piece left the wire.
            start += piece.gapBefore;
            if (!sendListening(piece.bytes, start, collided))
                return false;
            start = m_txFree;
        }
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            m_stats.replies += 1;
            m_stats.dropped += shaped.dropped;
            m_stats.corrupted += shaped.corrupted;
            m_stats.noisy += shaped.noise > 0;
            m_stats.collisions += collided;
        }
        std::string note = shaped.dropped     ? " [dropped]"
                           : shaped.corrupted ? " [corrupted]"
                                              : "";
        if (shaped.noise)
            note += " [" + std::to_string(shaped.noise) + " noise bytes]";
        if (collided)
            note += " [collision]";
        trace(TraceLine("<-", reply) + note);
    }
    return true;
}

// Waits up to 50 ms at a time for bytes, then releases the oldest byte only once its stop bit has
// passed.
void SimLine::runHalfDuplex() {
    for (;;) {
        dropUnreadReplies();
        if (m_rxQueue.empty()) {
            if (!listenUntil(SimClock::now() + std::chrono::milliseconds(50), true))
                return;
            continue;
        }
        // Each byte reaches the devices when its stop bit has passed.
        if (!listenUntil(m_rxQueue.front().done))
            return;
        const RxByte b = m_rxQueue.front();
        m_rxQueue.pop_front();
        SimNetwork::Output out;
        {
            std::lock_guard<std::mutex> lock(m_netMutex);
            out = m_net.feed(&b.byte, 1, SimClock::now());
        }
        // The end of the request is the done time of the byte that completed it, which is where
        // turnaround is counted from.
        if ((!out.requests.empty() || !out.replies.empty()) && !respond(out, b.done))
            return;
        if (m_failed)
            return;
    }
}
