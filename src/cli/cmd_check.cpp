// talvikctl check FILE: the network check against the project in FILE.
#include "cli_context.h"
#include "cli_exit.h"
#include "cli_json.h"
#include "cli_text.h"
#include "commands.h"
#include "network_check/network_check_run.h"
#include "project_input.h"
#include "session.h"
#include "tapped_run.h"

namespace {
bool Heard(ReadState state) {
    // A refusal counts as heard, because the device did answer.
    return state == ReadState::Answered || state == ReadState::Refused;
}

// Whether any device said anything at all, a refusal included.
bool AnyAnswer(const NetworkRecords &network) {
    if (Heard(network.pd.state))
        return true;
    for (const BcRead &bc : network.bcs) {
        if (Heard(bc.unit.state))
            return true;
        for (const auto &port : bc.ports)
            if (Heard(port.state))
                return true;
    }
    return false;
}
} // namespace

// Exit codes are chosen in this order: unusable project, port that will not open, busy line, stop
// by signal, lost port, match, no answer from any device, and otherwise differs. The rows and the
// JSON object are printed before the last five are decided.
int RunCheck(CliContext &ctx) {
    const CliRequest &r = ctx.request();
    CliOutput &out = ctx.out();
    Session &session = ctx.session();
    if (const QString why = OpenProjectFile(session, r.file); !why.isEmpty()) {
        out.Error(why);
        return CliExit::kUsage;
    }
    if (!ctx.OpenPort())
        return CliExit::kPort;
    // If another job holds the line, the run ends with kDiffers and the line's busy text.
    if (!session.line().Take(LineJob::NetworkCheck)) {
        out.Error(session.line().BusyText());
        return CliExit::kDiffers;
    }

    NetworkCheckRun run(SessionFrameSender(session), ctx.timings());
    const TappedRunEnd end = RunTapped(ctx, LineJob::NetworkCheck, run, [&] { run.Start(session.project()); });
    const bool bySignal = end.bySignal;
    const bool portLost = end.portLost;

    const CheckReport report = run.Report();
    for (const CheckRow &row : report.rows)
        out.Result(CheckRowLine(row));
    // With --json, Result prints nothing, so the rows appear only inside the object.
    if (out.Json())
        out.Object(CheckJson(r.file, report, bySignal));
    // A signal takes precedence over a lost port. The note tells how many requests were done out
    // of the total.
    if (bySignal) {
        out.Note(QStringLiteral("Остановлено: прочитано запросов %1 из %2").arg(run.Done()).arg(run.Total()));
        return CliExit::kStopped;
    }
    // The port counts as lost if either the tapped run or the check run reports it.
    if (portLost || run.PortLost()) {
        ctx.ReportPortLost();
        return CliExit::kNoAnswer;
    }
    out.Note(QString::fromStdString(ReportSummary(report)));
    if (report.matches())
        return CliExit::kDone;
    // A mismatch in which no device said anything is reported as no answer rather than as a
    // difference.
    if (!AnyAnswer(run.Network())) {
        out.Error(QStringLiteral("ни одно устройство не ответило"));
        return CliExit::kNoAnswer;
    }
    return CliExit::kDiffers;
}
