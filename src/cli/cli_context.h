#pragma once
// What every subcommand is run with: its request, the output, the stop signals, the
// intervals, and the session, opened on demand once the command's own checks have passed
// (a bad file is refused before the port is touched).
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "cli_output.h"
#include "cli_request.h"
#include "cli_session.h"
#include "protocol_timings.h"
#include "stop_signals.h"

class Session;

class CliContext {
public:
    CliContext(const CliRequest &request, CliOutput &out, StopSignals &stop, const ProtocolTimings &timings);
    ~CliContext();

    const CliRequest &request() const { return m_request; }
    CliOutput &out() { return m_out; }
    StopSignals &stop() { return m_stop; }
    const ProtocolTimings &timings() const { return m_timings; }

    // The settings and command-line values, read once (without opening anything).
    const PortSetup &Setup();
    // The address range of scan and read: the command line's, else the settings' scan
    // range, as the window's scanner takes it. Nothing after saying why when the settings'
    // texts make no range; `usage` shows how to give one ("scan ОТ-ДО").
    std::optional<std::pair<int, int>> AddressRange(const QString &usage);
    // Opens the port: true, or false after saying why (exit code 3 follows).
    bool OpenPort();
    Session &session();
    // The main log's lines so far.
    QStringList Log() const;
    // The main log's lines from index `from` on (what a failed step logged about itself).
    QStringList LogFrom(qsizetype from) const;

    // Runs `stop` when SIGINT or SIGTERM arrives while `receiver` lives; at once (from the
    // event loop) when one came already.
    void OnStop(QObject *receiver, const std::function<void()> &stop);
    // Runs `lost` when the port's device goes away while `receiver` lives (the session has
    // aborted the job on the line by then). The job ends with exit code 4: nothing answers
    // any more, and what it printed so far stands (exit 3 is for a port that never opened).
    void OnPortLost(QObject *receiver, const std::function<void()> &lost);
    // Says that the port closed under the job.
    void ReportPortLost();

private:
    CliSession &cliSession();

    const CliRequest &m_request;
    CliOutput &m_out;
    StopSignals &m_stop;
    ProtocolTimings m_timings;
    std::unique_ptr<CliSession> m_session;
};
