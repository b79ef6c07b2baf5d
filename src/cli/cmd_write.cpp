// talvikctl write FILE --yes [--confirmed]: the project in FILE written into the network as
// the window's "Сохранить проект В TALVIK" does, then "pd.cfg" uploaded to its PD. FILE is
// only read.
#include "cli_context.h"
#include "cli_exit.h"
#include "cli_json.h"
#include "commands.h"
#include "job_loop.h"
#include "network_write/network_write_texts.h"
#include "network_write_job.h"
#include "project_input.h"
#include "session.h"

namespace T = NetworkWriteText;

namespace {
// Turns the upload state into the word the JSON summary carries; a value outside the three cases
// gives an empty string.
QString PdCfgWord(NetworkWriteResult::PdCfg state) {
    switch (state) {
    case NetworkWriteResult::PdCfg::NotSent:
        return QStringLiteral("not_sent");
    case NetworkWriteResult::PdCfg::Copied:
        return QStringLiteral("copied");
    case NetworkWriteResult::PdCfg::NotCopied:
        return QStringLiteral("not_copied");
    }
    return {};
}

// The lines of the main log that are the write's outcome: the summary, each unconfirmed
// command, and how the "pd.cfg" upload ended. The per-command lines stay unprinted.
bool IsOutcomeLine(const QString &line) {
    // Only the summary's text before its first '%' is compared, since the logged summary has its
    // placeholders filled in.
    const QString summary = QString::fromUtf8(T::kSummary).section(u'%', 0, 0);
    for (const QString &prefix : {summary, QString::fromUtf8(T::kUnconfirmed), QString::fromUtf8(T::kPdCfgCopied),
                                  QString::fromUtf8(T::kPdCfgNotCopied)})
        if (line.startsWith(prefix))
            return true;
    return false;
}
} // namespace

// The project file is opened and checked before the port, so a bad file ends with the usage code
// without touching the line.
int RunWrite(CliContext &ctx) {
    const CliRequest &r = ctx.request();
    CliOutput &out = ctx.out();
    Session &session = ctx.session();
    if (const QString why = OpenProjectFile(session, r.file); !why.isEmpty()) {
        out.Error(why);
        return CliExit::kUsage;
    }
    if (!ctx.OpenPort())
        return CliExit::kPort;

    QObject guard;
    JobLoop loop;
    NetworkWriteJob job(session);
    bool bySignal = false;
    bool portLost = false;
    // Progress comes in two phases: commands sent out of the total, then the upload as a
    // percentage of 100, each with the job's own time-left estimate.
    QObject::connect(&job, &NetworkWriteJob::progress, &guard,
                     [&](int sent, int total, int) { out.Progress().Update(sent, total, job.TimeLeftMs()); });
    QObject::connect(&job, &NetworkWriteJob::uploadProgress, &guard,
                     [&](int percent) { out.Progress().Update(percent, 100, job.TimeLeftMs()); });
    QObject::connect(&job, &NetworkWriteJob::finished, &guard, [&] { loop.Finish(CliExit::kDone); });
    // Neither a stop nor a lost port ends the loop itself; only the job's finished signal does, so
    // a stop asks the job to stop and a lost port just records a flag for the exit code.
    ctx.OnStop(&guard, [&] {
        bySignal = true;
        job.Stop();
    });
    ctx.OnPortLost(&guard, [&] { portLost = true; });
    // Log entries after this mark belong to this write: a failed start reports the last of them,
    // and a finished run prints its outcome lines from them.
    const qsizetype logMark = ctx.Log().size();
    if (!job.Start(r.confirmed ? WritePace::Confirmed : WritePace::OneASecond)) {
        const QStringList said = ctx.LogFrom(logMark);
        out.Error(said.isEmpty() ? QStringLiteral("запись не начата") : said.last());
        return CliExit::kDiffers;
    }
    loop.Exec();
    out.Progress().Clear();

    const NetworkWriteResult &result = job.Result();
    for (const QString &line : ctx.LogFrom(logMark))
        if (IsOutcomeLine(line))
            out.Note(line);
    WriteSummary summary;
    summary.file = r.file;
    summary.confirmedPace = r.confirmed;
    summary.sent = result.sent;
    summary.total = result.total;
    summary.confirmed = result.confirmed;
    for (const QString &device : result.unconfirmed)
        summary.unconfirmed << device;
    summary.pdCfg = PdCfgWord(result.pdCfg);
    summary.pdCfgReason = result.pdCfgReason;
    summary.stopped = bySignal;
    if (bySignal)
        out.Note(QStringLiteral("Остановлено: отправлено %1 из %2").arg(result.sent).arg(result.total));
    if (out.Json())
        out.Object(WriteJson(summary));

    // The JSON summary is printed before any of these codes is chosen; a stop wins over a lost
    // port, which wins over no reply at all.
    if (bySignal)
        return CliExit::kStopped;
    if (portLost) {
        ctx.ReportPortLost();
        return CliExit::kNoAnswer;
    }
    if (!result.anyReply) {
        out.Error(QStringLiteral("ни одно устройство не ответило"));
        return CliExit::kNoAnswer;
    }
    // Both reasons may be joined, the unconfirmed count such as 3 of 40 and then the upload
    // reason, and either one alone gives the differs code.
    if (!result.unconfirmed.empty() || result.pdCfg != NetworkWriteResult::PdCfg::Copied) {
        QStringList why;
        if (!result.unconfirmed.empty())
            why << QStringLiteral("не подтверждено команд: %1 из %2").arg(result.unconfirmed.size()).arg(result.total);
        if (result.pdCfg != NetworkWriteResult::PdCfg::Copied)
            why << QString::fromUtf8(T::kPdCfgNotCopied) + result.pdCfgReason;
        out.Error(why.join(QStringLiteral("; ")));
        return CliExit::kDiffers;
    }
    return CliExit::kDone;
}
