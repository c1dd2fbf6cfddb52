/*
 * Turns paths as written into absolute ones with symbolic links followed, and tells whether a path
 * lies inside a folder. resolved() first places the path with absolute(), then has physical() walk
 * it part by part on the file system. inside() resolves only its folder, so the path given to it
 * must be resolved already. Empty results from absolute(), physical() and resolved() mean that no
 * answer was found.
 */
#include "Channels/RulePaths.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// More links than this on one path is taken as a loop.
constexpr int kMaxLinks = 40;

std::optional<QString> readLink(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    QByteArray buffer(4096, '\0');
    const ssize_t size = ::readlink(name.constData(), buffer.data(), buffer.size());
    // readlink() does not report a cut-off target, so a full buffer counts as failure.
    if (size < 0 || size >= buffer.size())
        return std::nullopt;
    return QFile::decodeName(buffer.left(int(size)));
}

} // namespace

QString RulePaths::absolute(const QString &path, const QString &base, const QString &home)
{
    if (path.isEmpty())
        return {};
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        return home.isEmpty() ? QString() : home + path.mid(1);
    // "~bob/x" would need another user's home.
    if (path.startsWith(QLatin1Char('~')))
        return {};
    if (path.startsWith(QLatin1Char('/')))
        return path;
    if (!base.startsWith(QLatin1Char('/')))
        return {};
    return base + QLatin1Char('/') + path;
}

// Follows links before applying "..": if /a/l links to /c/d, "/a/l/../b" gives "/c/b", not "/a/b".
QString RulePaths::physical(const QString &absolutePath)
{
    if (!absolutePath.startsWith(QLatin1Char('/')))
        return {};
    QStringList todo = absolutePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList done;
    int links = 0;
    while (!todo.isEmpty()) {
        const QString part = todo.takeFirst();
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // ".." at the root stays at the root.
            if (!done.isEmpty())
                done.removeLast();
            continue;
        }
        done.append(part);
        const QString current = QLatin1Char('/') + done.join(QLatin1Char('/'));
        struct stat info;
        if (::lstat(QFile::encodeName(current).constData(), &info) != 0) {
            // Nothing there yet: a write creates it where it is named.
            if (errno == ENOENT || errno == ENOTDIR)
                continue;
            return {};
        }
        if (!S_ISLNK(info.st_mode))
            continue;
        if (++links > kMaxLinks)
            return {};
        const std::optional<QString> target = readLink(current);
        if (!target || target->isEmpty())
            return {};
        // A relative target starts from the link's own folder, so the link's name goes; an
        // absolute one starts from the root.
        done.removeLast();
        if (target->startsWith(QLatin1Char('/')))
            done.clear();
        // The target's parts go first, so links among them are followed too.
        todo = target->split(QLatin1Char('/'), Qt::SkipEmptyParts) + todo;
    }
    return QLatin1Char('/') + done.join(QLatin1Char('/'));
}

QStringList RulePaths::resolved(const QString &path, const QString &base, const QString &home)
{
    const QString placed = absolute(path, base, home);
    if (placed.isEmpty())
        return {};
    const QString asWritten = physical(placed);
    // Cleaning first removes ".." by text alone. Where a link makes the two readings differ, both
    // are returned.
    const QString cleaned = physical(QDir::cleanPath(placed));
    if (asWritten.isEmpty() || cleaned.isEmpty())
        return {};
    return asWritten == cleaned ? QStringList{asWritten} : QStringList{asWritten, cleaned};
}

// An empty string means the folder itself, nullopt means outside it.
std::optional<QString> RulePaths::inside(const QString &path, const QString &folder)
{
    const QString root = physical(QDir::cleanPath(folder));
    if (root.isEmpty())
        return std::nullopt;
    if (path == root)
        return QString();
    // The closing slash keeps "/a/bc" from counting as inside "/a/b".
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (!path.startsWith(prefix))
        return std::nullopt;
    return path.mid(prefix.size());
}

QString RulePaths::expandHome(const QString &pattern, const QString &home)
{
    if (home.isEmpty())
        return pattern;
    if (pattern == QLatin1String("~") || pattern.startsWith(QLatin1String("~/")))
        return home + pattern.mid(1);
    return pattern;
}

QString RulePaths::lastComponent(QString path)
{
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}
