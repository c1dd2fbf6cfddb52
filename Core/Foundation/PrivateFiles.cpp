#include "Foundation/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>

namespace PrivateFiles {

bool makeFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    QFileInfo info(clean);
    if (info.isDir())
        return true;
    const QString parent = info.absolutePath();
    if (parent != clean && !QFileInfo(parent).isDir() && !makeFolder(parent))
        return false;
    const QByteArray native = QFile::encodeName(clean);
    if (::mkdir(native.constData(), 0700) == 0)
        return true;
    // Someone else may have made it in the meantime; that is no failure.
    return errno == EEXIST && QFileInfo(clean).isDir();
}

bool writeAtomically(const QString &path, const QByteArray &data, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set the mode on the temporary file before any byte lands in it, so the
    // contents are never visible to others, not even for a moment.
    if (!file.setPermissions(permissions))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace PrivateFiles
