/*
 * Routes each kind of talvikctl text to its stream: result lines and the JSON object go to the out
 * stream, and notes and errors go to the err stream. Every write first clears the progress line
 * and then flushes immediately. The json and quiet flags decide which calls print anything. The
 * progress line is drawn only when the caller asks for it and neither flag is set.
 */
#include "cli_output.h"

#include <QJsonDocument>
#include <unistd.h>

CliOutput::CliOutput(bool json, bool quiet, bool progress, FILE *out, FILE *err)
    : m_json(json), m_quiet(quiet), m_out(out), m_err(err), m_progress(err, progress && !json && !quiet) {}

CliOutput CliOutput::ForTerminal(bool json, bool quiet) {
    // Progress is enabled only when isatty reports stderr as a terminal, so it is off when stderr
    // is piped to a file.
    return CliOutput(json, quiet, ::isatty(STDERR_FILENO) == 1);
}

void CliOutput::write(FILE *stream, const QByteArray &bytes) {
    // The progress line shares the terminal with both streams: wiped before any text.
    m_progress.Clear();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void CliOutput::Result(const QString &line) {
    if (!m_json)
        write(m_out, (line + u'\n').toUtf8());
}

void CliOutput::Bytes(const QByteArray &bytes) {
    write(m_out, bytes);
}

void CliOutput::Object(const QJsonObject &object) {
    write(m_out, QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
}

void CliOutput::Note(const QString &line) {
    if (!m_quiet)
        write(m_err, (line + u'\n').toUtf8());
}

void CliOutput::Error(const QString &line) {
    // Errors print whatever the quiet and json flags say.
    write(m_err, (QStringLiteral("talvikctl: ") + line + u'\n').toUtf8());
}

void CliOutput::UsageError(const QString &line, const QString &hint) {
    write(m_err, (QStringLiteral("talvikctl: ") + line + u'\n' + hint + u'\n').toUtf8());
}
