#pragma once
// talvikctl's command line: global options before or after the subcommand, values also as
// --com=N, "--" ends the options. Pure: reads the arguments, touches nothing.
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "cli_request.h"

// The arguments without the program name.
CliRequest ParseCliArguments(const QStringList &arguments);

// A whole decimal number min..max written with digits only; nothing else is one.
std::optional<int> ParseDecimal(const QString &text, int min, int max);
// "FROM-TO", both min..max, FROM not above TO.
std::optional<std::pair<int, int>> ParseAddressRange(const QString &text, int min, int max);
// The message for a range text that is not one.
QString BadRangeText(const QString &text, int min, int max);

// The line under a usage error: where the help for it is.
QString UsageHint(CliCommand command);
