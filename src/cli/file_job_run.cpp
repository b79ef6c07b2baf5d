/*
 * Drives one FileJob to its end on a local event loop. The caller's start callback launches it,
 * percent progress redraws the progress line, and only the job's finished signal ends the loop. A
 * stop calls job.Stop and a lost port is only flagged. A start failure returns the usage code with
 * the job's error before the loop runs.
 */
#include "file_job_run.h"

#include "cli_context.h"
#include "cli_exit.h"
#include "job_loop.h"

FileJobOutcome RunFileJob(CliContext &ctx, FileJob &job, const std::function<bool()> &start) {
    CliOutput &out = ctx.out();
    FileJobOutcome outcome;
    QObject guard;
    JobLoop loop;
    bool portLost = false;
    QObject::connect(&job, &FileJob::progress, &guard, [&](int percent) { out.Progress().Update(percent, 100); });
    QObject::connect(&job, &FileJob::finished, &guard, [&] { loop.Finish(CliExit::kDone); });
    ctx.OnStop(&guard, [&] {
        outcome.stopped = true;
        job.Stop();
    });
    ctx.OnPortLost(&guard, [&] { portLost = true; });
    if (!start()) {
        out.Error(job.Result().error);
        outcome.code = CliExit::kUsage;
        return outcome;
    }
    loop.Exec();
    out.Progress().Clear();
    const FileJobResult &r = job.Result();
    // Precedence: a stop, then a lost port, then the job's own result.
    if (outcome.stopped) {
        outcome.code = CliExit::kStopped;
    } else if (portLost) {
        ctx.ReportPortLost();
        outcome.code = CliExit::kNoAnswer;
    } else if (r.ok) {
        outcome.code = CliExit::kDone;
    } else if (r.noAnswer) {
        out.Error(QStringLiteral("нет ответа от устройства %1").arg(job.Address()));
        outcome.code = CliExit::kNoAnswer;
    } else {
        out.Error(r.error);
        outcome.code = CliExit::kDiffers;
    }
    return outcome;
}
