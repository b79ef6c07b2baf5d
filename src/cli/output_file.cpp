/*
 * Checks an output path before any work on the line and writes it through WriteFileAtomically,
 * turning that writer's error text into a QString.
 */
#include "output_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

#include "project_file.h"

namespace {
// access checks write permission for the real user, on the path encoded as the file system expects
// it.
bool Writable(const QString &path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}
} // namespace

QString OutputFileProblem(const QString &path) {
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("«%1» — папка; укажите имя файла").arg(path);
    // Through a link the file it points at is replaced, as the writer does.
    const QFileInfo target(info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath());
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("нельзя записать «%1»: папки «%2» нет").arg(path, folder);
    if (target.exists() && !Writable(target.absoluteFilePath()))
        return QStringLiteral("нельзя записать «%1»: файл защищён от записи").arg(path);
    // The temporary file is made beside it.
    if (!Writable(folder))
        return QStringLiteral("нельзя записать «%1»: нет права записи в папку «%2»").arg(path, folder);
    return {};
}

QString WriteOutputFile(const QString &path, const QByteArray &bytes) {
    std::string error;
    if (WriteFileAtomically(QFile::encodeName(path).toStdString(),
                            std::string_view(bytes.constData(), size_t(bytes.size())), error))
        return {};
    // An empty result means success, so callers test isEmpty.
    return QString::fromLocal8Bit(error.c_str());
}
