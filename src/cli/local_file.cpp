/*
 * Checks a path in order (existence, folder, read-only open) and returns the first failure as a
 * one-line message, or empty when the file can be read.
 */
#include "local_file.h"

#include <QFile>
#include <QFileInfo>

QString InputFileProblem(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("файл «%1» не найден").arg(path);
    if (info.isDir())
        return QStringLiteral("«%1» — папка, а не файл").arg(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("файл «%1» не читается: %2").arg(path, file.errorString());
    return {};
}
