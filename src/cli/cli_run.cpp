#include "cli_run.h"

#include "cli_context.h"
#include "cli_exit.h"
#include "commands.h"
#include "time_divisor.h"

// Builds the output and the signal watcher, then hands the subcommand's runner a context whose
// protocol timings are divided by the environment's divisor, and returns that runner's exit code.
int RunCliCommand(const CliRequest &request) {
    CliOutput out = CliOutput::ForTerminal(request.globals.json, request.globals.quiet);
    QString error;
    const std::optional<int> divisor = TimeDivisorFromEnvironment(error);
    // A bad divisor is a usage error, reported before any port or session exists.
    if (!divisor) {
        out.Error(error);
        return CliExit::kUsage;
    }
    StopSignals stop;
    CliContext ctx(request, out, stop, DividedTimings(kRealTimings, *divisor));
    switch (request.command) {
    case CliCommand::None:
        break;
    case CliCommand::Scan:
        return RunScan(ctx);
    case CliCommand::Read:
        return RunRead(ctx);
    case CliCommand::Write:
        return RunWrite(ctx);
    case CliCommand::Check:
        return RunCheck(ctx);
    case CliCommand::Files:
        return RunFiles(ctx);
    case CliCommand::Firmware:
        return RunFirmware(ctx);
    case CliCommand::Voltages:
        return RunVoltages(ctx);
    }
    // None has no runner, so it falls through to here and becomes a usage error.
    return CliExit::kUsage;
}
