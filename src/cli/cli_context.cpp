/*
 * Holds what one subcommand runs with. The request, the output and the stop signals are
 * referenced, and the timings are copied. The CliSession is built on first use by Setup, OpenPort
 * or session, and then reused, so a command that fails its own checks never creates it. Log and
 * LogFrom read the session only if it exists.
 */
#include "cli_context.h"

#include <QTimer>

#include "session.h"

CliContext::CliContext(const CliRequest &request, CliOutput &out, StopSignals &stop, const ProtocolTimings &timings)
    : m_request(request), m_out(out), m_stop(stop), m_timings(timings) {}

CliContext::~CliContext() = default;

CliSession &CliContext::cliSession() {
    if (!m_session)
        m_session = std::make_unique<CliSession>(m_request.globals, m_timings);
    return *m_session;
}

const PortSetup &CliContext::Setup() {
    return cliSession().Setup();
}

bool CliContext::OpenPort() {
    QString error;
    if (cliSession().OpenPort(error))
        return true;
    m_out.Error(error);
    return false;
}

Session &CliContext::session() {
    return cliSession().session();
}

QStringList CliContext::Log() const {
    return m_session ? m_session->Log() : QStringList{};
}

// A log of 5 lines read from index 5 gives an empty list: the step logged nothing.
QStringList CliContext::LogFrom(qsizetype from) const {
    const QStringList log = Log();
    return from < log.size() ? log.mid(from) : QStringList{};
}

// Connects first, then checks whether a stop has already arrived. Such a stop runs from the event
// loop through a zero-delay timer, not inside this call.
void CliContext::OnStop(QObject *receiver, const std::function<void()> &stop) {
    QObject::connect(&m_stop, &StopSignals::stopRequested, receiver, stop);
    if (m_stop.Requested())
        QTimer::singleShot(0, receiver, stop);
}

void CliContext::OnPortLost(QObject *receiver, const std::function<void()> &lost) {
    QObject::connect(&session(), &Session::portLost, receiver, lost);
}

void CliContext::ReportPortLost() {
    // Not the session's log line: that one promises the port reopens by itself, as it does
    // in the window; here the command has ended.
    const PortSetup &s = Setup();
    // A --device path is shown as given; otherwise the port is shown as COM<N>.
    const QString port = s.device.isEmpty() ? QStringLiteral("COM%1").arg(s.com) : s.device;
    m_out.Error(QStringLiteral("порт %1 закрыт: устройство отключено").arg(port));
}

std::optional<std::pair<int, int>> CliContext::AddressRange(const QString &usage) {
    if (m_request.hasRange)
        return std::make_pair(m_request.from, m_request.to);
    const auto range = SettingsScanRange(Setup());
    if (!range)
        m_out.Error(QStringLiteral("диапазон сканирования в настройках «%1»-«%2» не подходит; укажите его: %3")
                        .arg(Setup().scanStart, Setup().scanStop, usage));
    return range;
}
