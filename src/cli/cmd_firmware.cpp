// talvikctl firmware pd|bc FILE ADR: the image uploaded under the name the window's
// firmware update gives it ("pd.bin", "bc.bin"), as a Firmware job on the line.
#include "cli_context.h"
#include "cli_exit.h"
#include "cli_json.h"
#include "commands.h"
#include "file_job.h"
#include "file_job_run.h"
#include "local_file.h"
#include "network_write/firmware_update.h"
#include "session.h"

int RunFirmware(CliContext &ctx) {
    const CliRequest &r = ctx.request();
    CliOutput &out = ctx.out();
    if (const QString why = InputFileProblem(r.file); !why.isEmpty()) {
        out.Error(why);
        return CliExit::kUsage;
    }
    if (!ctx.OpenPort())
        return CliExit::kPort;

    const FirmwareTexts &texts = FirmwareTextsFor(r.target);
    FileJob job(ctx.session(), uint8_t(r.address));
    const FileJobOutcome outcome = RunFileJob(ctx, job, [&] {
        return job.Put(r.file, QString::fromUtf8(texts.deviceFileName), LineJob::Firmware);
    });
    if (outcome.code == CliExit::kUsage)
        return outcome.code;

    const FileJobResult &result = job.Result();
    FirmwareSummary summary;
    summary.target = r.target == FirmwareTarget::Pd ? QStringLiteral("pd") : QStringLiteral("bc");
    summary.address = r.address;
    summary.file = r.file;
    summary.bytes = result.bytes;
    summary.ok = result.ok;
    summary.error = result.ok ? QString() : result.error;
    summary.stopped = outcome.stopped;
    if (result.ok)
        // What the window's file manager tells after the upload: the device takes it on a reboot.
        out.Note(QString::fromUtf8(texts.logLine2) + u' ' + QString::fromUtf8(texts.logLine3));
    if (outcome.stopped)
        out.Note(QStringLiteral("Остановлено: %1").arg(result.error));
    if (out.Json())
        out.Object(FirmwareJson(summary));
    return outcome.code;
}
