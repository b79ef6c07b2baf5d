#pragma once
// The subcommands, one file each. Each checks what it can before the port is opened (a
// bad file is exit 2 without touching the line), takes its job on the line, runs on the
// event loop until it ends or a signal stops it, gives the line back, prints its result
// and returns the exit code.
class CliContext;

int RunScan(CliContext &ctx);
int RunRead(CliContext &ctx);
int RunWrite(CliContext &ctx);
int RunCheck(CliContext &ctx);
int RunFiles(CliContext &ctx);
int RunFirmware(CliContext &ctx);
int RunVoltages(CliContext &ctx);
