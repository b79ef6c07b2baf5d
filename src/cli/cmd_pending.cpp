// Placeholder until the jobs these stand on are merged.
#include "cli_context.h"
#include "cli_exit.h"
#include "commands.h"

int RunWrite(CliContext &ctx) { ctx.out().Error(QStringLiteral("write: не готово")); return CliExit::kUsage; }
int RunFiles(CliContext &ctx) { ctx.out().Error(QStringLiteral("files: не готово")); return CliExit::kUsage; }
int RunFirmware(CliContext &ctx) { ctx.out().Error(QStringLiteral("firmware: не готово")); return CliExit::kUsage; }
