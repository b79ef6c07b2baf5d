// talvikctl files ADR ls | get NAME [-o FILE] | put FILE [NAME] | rm NAME | format --yes | reboot:
// the file manager's commands on one device, each a file job on the line.
#include <QDir>
#include <QFileInfo>

#include "cli_context.h"
#include "cli_exit.h"
#include "cli_json.h"
#include "cli_text.h"
#include "commands.h"
#include "file_job.h"
#include "file_job_run.h"
#include "local_file.h"
#include "output_file.h"
#include "session.h"

namespace {
// Gives the word the JSON "action" key carries, the same words the command line takes after the
// address.
QString ActionWord(FilesAction action) {
    switch (action) {
    case FilesAction::Ls:
        return QStringLiteral("ls");
    case FilesAction::Get:
        return QStringLiteral("get");
    case FilesAction::Put:
        return QStringLiteral("put");
    case FilesAction::Rm:
        return QStringLiteral("rm");
    case FilesAction::Format:
        return QStringLiteral("format");
    case FilesAction::Reboot:
        return QStringLiteral("reboot");
    }
    return {};
}
} // namespace

int RunFiles(CliContext &ctx) {
    const CliRequest &r = ctx.request();
    CliOutput &out = ctx.out();
    FilesSummary summary;
    summary.action = ActionWord(r.filesAction);
    summary.address = r.address;
    summary.name = r.name;

    // The local side first: nothing goes on the line for a file that cannot be used.
    if (r.filesAction == FilesAction::Get) {
        // By default the device's name in the current folder.
        summary.file = r.output.isEmpty() ? QDir::current().filePath(QFileInfo(r.name).fileName()) : r.output;
        if (const QString why = OutputFileProblem(summary.file); !why.isEmpty()) {
            out.Error(why);
            return CliExit::kUsage;
        }
    } else if (r.filesAction == FilesAction::Put) {
        summary.file = r.file;
        // Put checks the local file it will read, just as get checks the file it will write.
        if (const QString why = InputFileProblem(r.file); !why.isEmpty()) {
            out.Error(why);
            return CliExit::kUsage;
        }
    }
    if (!ctx.OpenPort())
        return CliExit::kPort;

    FileJob job(ctx.session(), uint8_t(r.address));
    // The lambda starts the chosen job call and returns that call's result.
    const FileJobOutcome outcome = RunFileJob(ctx, job, [&] {
        switch (r.filesAction) {
        case FilesAction::Ls:
            return job.List();
        case FilesAction::Get:
            return job.Get(r.name, summary.file);
        case FilesAction::Put:
            return job.Put(r.file, r.name);
        case FilesAction::Rm:
            return job.Remove(r.name);
        case FilesAction::Format:
            return job.Format();
        case FilesAction::Reboot:
            return job.Reboot();
        }
        return false;
    });
    // A usage outcome returns at once, with no summary, note or JSON printed.
    if (outcome.code == CliExit::kUsage)
        return outcome.code;

    const FileJobResult &result = job.Result();
    summary.ok = result.ok;
    // The error text is kept only when the job failed.
    summary.error = result.ok ? QString() : result.error;
    summary.bytes = result.bytes;
    summary.stopped = outcome.stopped;
    // The listing is parsed only for a successful ls. Each entry becomes both a result line and an
    // element of the JSON "files" array.
    if (result.ok && r.filesAction == FilesAction::Ls) {
        for (const DeviceFileEntry &e : ParseListing(result.listing)) {
            summary.files << FileEntry{e.name, e.size};
            out.Result(FileEntryLine(summary.files.last()));
        }
    }
    if (outcome.stopped)
        out.Note(QStringLiteral("Остановлено: %1").arg(result.error));
    if (out.Json())
        out.Object(FilesJson(summary));
    // The exit code is the outcome's, whatever the result's ok flag says.
    return outcome.code;
}
