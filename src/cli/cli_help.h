#pragma once
// What talvikctl --help, talvikctl КОМАНДА --help and talvikctl --version print.
#include <QString>

#include "cli_request.h"

QString GeneralHelp();
// The subcommand's own help; the general one for None.
QString CommandHelp(CliCommand command);
// "talvikctl 1.0.0.1\n"
QString VersionLine();
