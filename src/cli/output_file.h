#pragma once
// An output file named on the command line (read -o, files get): checked before anything
// goes on the line, so a long read never ends in "cannot write there", and written through
// a temporary file renamed over it, so it is never left half written.
#include <QByteArray>
#include <QString>

// Empty when `path` can be written that way; otherwise why not, as one line.
QString OutputFileProblem(const QString &path);
// Writes `bytes` to `path` atomically; empty on success, otherwise why not.
QString WriteOutputFile(const QString &path, const QByteArray &bytes);
