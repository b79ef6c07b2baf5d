#pragma once
// Runs one subcommand of a parsed command line (Kind::Run) to its exit code, on the
// QCoreApplication the caller made.
#include "cli_request.h"

int RunCliCommand(const CliRequest &request);
