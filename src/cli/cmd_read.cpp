// talvikctl read [--range FROM-TO] [-o FILE]: the whole network into a new project.
#include <QFile>

#include "cli_context.h"
#include "cli_exit.h"
#include "cli_json.h"
#include "commands.h"
#include "network_read/network_read_run.h"
#include "output_file.h"
#include "project_file.h"
#include "session.h"
#include "tapped_run.h"

namespace {
// The number of scenarios a PD is expected to give, derived from kNotifyCount.
constexpr int kScenarios = kNotifyCount - 1;

// The scenarios that arrived: none when the PD gave no record of its own (its scenarios
// were not asked), else all but those the read names as unread ("ПД:250 сценарий 3").
int ScenariosRead(const NetworkReadRun &run, const QStringList &notRead) {
    // No PD found, or the PD's own record listed as unread ("ПД:250"), means its scenarios were
    // never asked, so the count is 0.
    if (!run.PdFound())
        return 0;
    const QString pd = QStringLiteral("ПД:%1").arg(run.PdAddress());
    if (notRead.contains(pd))
        return 0;
    const QString scenario = pd + QStringLiteral(" сценарий ");
    int missing = 0;
    for (const QString &name : notRead)
        if (name.startsWith(scenario))
            ++missing;
    // With PD 250 and notRead holding "ПД:250 сценарий 3" and "ПД:250 сценарий 7", missing is 2,
    // so the result is kScenarios - 2. Names of other devices do not match the prefix.
    return kScenarios - missing;
}
} // namespace

int RunRead(CliContext &ctx) {
    const CliRequest &r = ctx.request();
    CliOutput &out = ctx.out();
    // The output file is checked before the port opens, so a bad path fails without using the
    // line.
    if (!r.output.isEmpty()) {
        if (const QString why = OutputFileProblem(r.output); !why.isEmpty()) {
            out.Error(why);
            return CliExit::kUsage;
        }
    }
    const auto range = ctx.AddressRange(QStringLiteral("read --range ОТ-ДО"));
    if (!range)
        return CliExit::kUsage;
    const auto [from, to] = *range;
    if (!ctx.OpenPort())
        return CliExit::kPort;
    Session &session = ctx.session();
    // If another job holds the line, the run ends with kDiffers and the line's busy text.
    if (!session.line().Take(LineJob::NetworkRead)) {
        out.Error(session.line().BusyText());
        return CliExit::kDiffers;
    }

    NetworkReadRun run(SessionFrameSender(session), ctx.timings());
    const TappedRunEnd end = RunTapped(ctx, LineJob::NetworkRead, run, [&] { run.Start(from, to); });
    const bool bySignal = end.bySignal;
    const bool portLost = end.portLost;

    QStringList notRead;
    for (const QString &name : run.NotRead())
        notRead << name;
    ReadSummary summary;
    summary.stopped = bySignal;
    summary.pd = run.PdFound() ? run.PdAddress() : -1;
    for (uint8_t adr : run.BcAddresses())
        summary.bcs << adr;
    summary.lines = run.Result().alCount;
    summary.scenarios = ScenariosRead(run, notRead);
    summary.notRead = notRead;

    // A stopped read prints its JSON with "stopped" true and with neither "file" nor "project".
    if (bySignal) {
        // A read cut short is not a project to keep: nothing is written.
        out.Note(QStringLiteral("Остановлено: прочитано запросов %1 из %2; проект не записан")
                     .arg(run.Done())
                     .arg(run.Total()));
        if (out.Json())
            out.Object(ReadJson(summary));
        return CliExit::kStopped;
    }

    const std::unique_ptr<Project> project = run.TakeResult();
    const std::string text = BuildProjectText(*project);
    const QByteArray bytes(text.data(), qsizetype(text.size()));
    // Without -o, the project text goes either to stdout as raw bytes or into the JSON "project"
    // key under --json, never to both.
    if (r.output.isEmpty()) {
        if (out.Json())
            summary.project = QString::fromUtf8(bytes);
        else
            out.Bytes(bytes);
    } else if (const QString why = WriteOutputFile(r.output, bytes); !why.isEmpty()) {
        // A failed file write is a usage error and returns before the JSON is printed.
        out.Error(why);
        return CliExit::kUsage;
    } else {
        summary.file = r.output;
    }
    // The JSON is printed before the port-lost and unread checks, so it appears even when those
    // checks make the exit code kNoAnswer.
    if (out.Json())
        out.Object(ReadJson(summary));
    if (portLost || run.PortLost()) {
        ctx.ReportPortLost();
        return CliExit::kNoAnswer;
    }
    // A project that was written but has unread records still ends in kNoAnswer, with the unread
    // records listed.
    if (!notRead.isEmpty()) {
        out.Error(QStringLiteral("не прочитано: %1").arg(notRead.join(QStringLiteral(", "))));
        return CliExit::kNoAnswer;
    }
    return CliExit::kDone;
}
