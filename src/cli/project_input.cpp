/*
 * Refuses a missing path, a folder, an unreadable file or one with only whitespace before handing
 * it to the session's loader, whose error is returned when it fails; empty means the project is
 * open.
 */
#include "project_input.h"

#include <QFile>
#include <QFileInfo>

#include "session.h"

QString OpenProjectFile(Session &session, const QString &path) {
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("файл «%1» не найден").arg(path);
    if (info.isDir())
        return QStringLiteral("«%1» — папка, а не файл проекта").arg(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("файл «%1» не читается: %2").arg(path, file.errorString());
    // Blank lines only would open as an empty project: nothing to write or check.
    if (file.readAll().trimmed().isEmpty())
        return QStringLiteral("файл «%1» пуст: в нём нет проекта").arg(path);
    const ProjectLoadResult loaded = session.LoadProject(path);
    return loaded.ok ? QString() : loaded.error;
}
