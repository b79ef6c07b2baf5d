// talvikctl check FILE: the network check against the project in FILE.
#include "cli_context.h"
#include "cli_exit.h"
#include "cli_json.h"
#include "cli_text.h"
#include "commands.h"
#include "device_protocol.h"
#include "job_loop.h"
#include "network_check/network_check_run.h"
#include "project_input.h"
#include "session.h"

namespace {
bool Heard(ReadState state) {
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
    if (!session.line().Take(LineJob::NetworkCheck)) {
        out.Error(session.line().BusyText());
        return CliExit::kDiffers;
    }

    QObject guard;
    JobLoop loop;
    NetworkCheckRun run([&session](uint8_t address,
                                   const QByteArray &payload) { return session.exchange().SendFrame(address, payload); },
                        ctx.timings());
    session.protocol().SetReplyTap([&](const uint8_t *payload, int length, uint8_t source) {
        return session.line().Holds(LineJob::NetworkCheck) && run.TakeReply(payload, length, source);
    });
    bool bySignal = false;
    bool portLost = false;
    QObject::connect(&run, &NetworkCheckRun::progress, &guard,
                     [&](int done, int total) { out.Progress().Update(done, total); });
    QObject::connect(&run, &NetworkCheckRun::finished, &guard, [&] { loop.Finish(CliExit::kDone); });
    ctx.OnStop(&guard, [&] {
        bySignal = true;
        run.Stop();
    });
    ctx.OnPortLost(&guard, [&] {
        portLost = true;
        run.Stop();
    });
    run.Start(session.project());
    loop.Exec();
    session.protocol().SetReplyTap({});
    session.line().Release(LineJob::NetworkCheck);
    out.Progress().Clear();

    const CheckReport report = run.Report();
    for (const CheckRow &row : report.rows)
        out.Result(CheckRowLine(row));
    if (out.Json())
        out.Object(CheckJson(r.file, report, bySignal));
    if (bySignal) {
        out.Note(QStringLiteral("Остановлено: прочитано запросов %1 из %2").arg(run.Done()).arg(run.Total()));
        return CliExit::kStopped;
    }
    if (portLost || run.PortLost()) {
        ctx.ReportPortLost();
        return CliExit::kNoAnswer;
    }
    out.Note(QString::fromStdString(ReportSummary(report)));
    if (report.matches())
        return CliExit::kDone;
    if (!AnyAnswer(run.Network())) {
        out.Error(QStringLiteral("ни одно устройство не ответило"));
        return CliExit::kNoAnswer;
    }
    return CliExit::kDiffers;
}
