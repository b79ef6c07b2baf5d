// talvikctl: the TALVIK network from the command line, on the window program's session core.
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStringList>
#include <cstdio>

#include "cli_args.h"
#include "cli_exit.h"
#include "cli_help.h"
#include "cli_run.h"
#include "version_stamp.h"

TALVIK_EMBED_VERSION(TALVIK_VERSION_MAJOR, TALVIK_VERSION_MINOR, TALVIK_VERSION_PATCH, TALVIK_VERSION_TWEAK)

namespace {
void Print(FILE *stream, const QString &text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}
} // namespace

int main(int argc, char **argv) {
    // Help, the version and usage errors are answered before anything else is set up.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CliRequest request = ParseCliArguments(arguments);
    switch (request.kind) {
    case CliRequest::Kind::Help:
        Print(stdout, CommandHelp(request.command));
        return CliExit::kDone;
    case CliRequest::Kind::Version:
        Print(stdout, VersionLine());
        return CliExit::kDone;
    case CliRequest::Kind::Error:
        Print(stderr, QStringLiteral("talvikctl: %1\n%2\n").arg(request.error, UsageHint(request.command)));
        return CliExit::kUsage;
    case CliRequest::Kind::Run:
        break;
    }
    QCoreApplication app(argc, argv);
    // The serial layer's trace ("COM 1 open on ...") is for the window's log; talvikctl says
    // what matters in its own words. QT_LOGGING_RULES still turns it on for a diagnosis.
    QLoggingCategory::setFilterRules(QStringLiteral("talvik.*=false"));
    return RunCliCommand(request);
}
