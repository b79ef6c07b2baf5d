#pragma once
// Where talvikctl's texts go: the result on stdout (plain lines, or one JSON object with
// --json), notes and the progress line on stderr, errors on stderr as "talvikctl: ...".
// -q leaves errors only (and the result bytes that were asked for).
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <cstdio>

#include "progress_bar.h"

class CliOutput {
public:
    // `progress`: draw the progress line (stderr is a terminal, no -q, no --json).
    CliOutput(bool json, bool quiet, bool progress, FILE *out = stdout, FILE *err = stderr);
    // The usual streams; the progress line when stderr is a terminal.
    static CliOutput ForTerminal(bool json, bool quiet);

    bool Json() const { return m_json; }
    bool Quiet() const { return m_quiet; }

    // One line of the result (scan list, check rows, listing, voltages); not with --json.
    void Result(const QString &line);
    // Bytes asked for (a project's text): with -q too.
    void Bytes(const QByteArray &bytes);
    // The one JSON object (with --json).
    void Object(const QJsonObject &object);
    // A note on stderr (a summary, what was not done); not with -q.
    void Note(const QString &line);
    // "talvikctl: <line>" on stderr, always.
    void Error(const QString &line);
    // A usage error: the message and where the help is.
    void UsageError(const QString &line, const QString &hint);

    ProgressLine &Progress() { return m_progress; }

private:
    void write(FILE *stream, const QByteArray &bytes);

    bool m_json;
    bool m_quiet;
    FILE *m_out;
    FILE *m_err;
    ProgressLine m_progress;
};
