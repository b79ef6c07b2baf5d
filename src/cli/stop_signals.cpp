/*
 * Turns SIGINT and SIGTERM into a Qt signal through one socket pair shared by all instances: the
 * handler writes the signal number as a byte, and the notifier drains it on the event loop.
 */
#include "stop_signals.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGINT, SIGTERM};

// Only async-signal-safe calls here: one write, and the default action back for a second signal.
void onSignal(int sig) {
    const char byte = char(sig);
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
    std::signal(sig, SIG_DFL);
}

void setHandlers(void (*handler)(int)) {
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : kSignals)
        ::sigaction(sig, &sa, nullptr);
}
} // namespace

StopSignals::StopSignals(QObject *parent) : QObject(parent) {
    // If the socket pair cannot be made, neither the notifier nor the handlers are set up and the
    // signals keep their default action.
    if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::onReadable);
    setHandlers(onSignal);
}

StopSignals::~StopSignals() {
    setHandlers(SIG_DFL);
}

void StopSignals::onReadable() {
    char byte = 0;
    // Only the first signal is kept and stopRequested is emitted once; later bytes are still read
    // off so the notifier stops firing.
    bool first = m_signal == 0;
    while (::read(g_pipe[0], &byte, 1) == 1) {
        if (m_signal == 0)
            m_signal = byte;
    }
    if (first && m_signal != 0)
        emit stopRequested();
}
