#include "Foundation/FullDisk.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

namespace FullDisk {

bool mentioned(const QString &errorText)
{
    if (errorText.contains(QLatin1String("No space left on device"), Qt::CaseInsensitive))
        return true;
    // The programs the app starts inherit its locale, so they word the error
    // as the C library does here.
    const QString local = QString::fromLocal8Bit(std::strerror(ENOSPC));
    return !local.isEmpty() && errorText.contains(local, Qt::CaseInsensitive);
}

QString folderIn(const QString &errorText, const QString &fallback)
{
    static const QRegularExpression quoted(QStringLiteral("['\"](/[^'\"]+)['\"]"));
    QString path;
    for (QRegularExpressionMatchIterator it = quoted.globalMatch(errorText); it.hasNext();)
        path = it.next().captured(1);
    if (path.isEmpty())
        return fallback;
    // What the program was writing may not exist: name the folder that does.
    QString folder = QDir::cleanPath(path);
    while (!folder.isEmpty() && folder != QLatin1String("/") && !QFileInfo(folder).isDir())
        folder = QFileInfo(folder).path();
    return folder.isEmpty() ? fallback : folder;
}

QString sentence(const QString &folder)
{
    return QStringLiteral("O disco está cheio: libere espaço em %1 e tente de novo.")
        .arg(QDir::toNativeSeparators(folder));
}

} // namespace FullDisk
