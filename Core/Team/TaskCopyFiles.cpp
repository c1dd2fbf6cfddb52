#include "Team/TaskCopyFiles.h"

#include "Projects/ProjectTools.h"
#include "Team/CopyPaths.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TaskCopyFiles {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Deeper trees than this are not settings files; it also bounds the walk.
constexpr int kMaxDepth = 32;

// An open descriptor, closed with its owner.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(Fd &&other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Fd &operator=(Fd &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = other.m_fd;
            other.m_fd = -1;
        }
        return *this;
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() { reset(); }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int m_fd;
};

QByteArray native(const QString &name)
{
    return QFile::encodeName(name);
}

// The names in an open folder, without "." and "..".
std::optional<QList<QByteArray>> listNames(int folder)
{
    const int fd = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return std::nullopt;
    }
    ::rewinddir(dir);
    QList<QByteArray> names;
    while (const dirent *item = ::readdir(dir)) {
        const QByteArray n(item->d_name);
        if (n != "." && n != "..")
            names << n;
    }
    ::closedir(dir);
    return names;
}

bool insideRoot(const QString &resolved, const QString &root)
{
    return resolved.startsWith(root + QLatin1Char('/'));
}

bool pump(int from, int to)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        ssize_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(to, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            done += w;
        }
    }
}

// Copies an open regular file to a new name in `folder`; never replaces
// anything there. The new file keeps the source's permission bits.
bool copyFile(int source, int folder, const QByteArray &name)
{
    struct stat st {};
    if (::fstat(source, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    Fd target(::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!target.valid())
        return false;
    bool ok = pump(source, target.get()) && ::fchmod(target.get(), st.st_mode & 0777) == 0;
    if (!ok)
        ::unlinkat(folder, name.constData(), 0);
    return ok;
}

Fd openPlainFile(const QString &path)
{
    // Non-blocking, so a pipe cannot hold the queue at the open.
    Fd fd(::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Fd();
    return fd;
}

// Removes `name` in `folder` with everything below it, never through a link.
void removeTree(int folder, const QByteArray &name, int depth = 0)
{
    struct stat st {};
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlinkat(folder, name.constData(), 0);
        return;
    }
    if (depth <= kMaxDepth) {
        Fd inner(::openat(folder, name.constData(), kFolderFlags));
        if (inner.valid()) {
            for (const QByteArray &n : listNames(inner.get()).value_or(QList<QByteArray>()))
                removeTree(inner.get(), n, depth + 1);
        }
    }
    ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
}

struct Walk
{
    QString root; // the project, links resolved
};

bool copyTree(const Walk &walk, int source, const QString &sourcePath, int folder, const QByteArray &name,
              mode_t mode, int depth);

// Copies one entry of a source folder into the new folder `target`.
bool copyEntry(const Walk &walk, int source, const QString &sourcePath, const QByteArray &entry, int target,
               int depth)
{
    struct stat st {};
    if (::fstatat(source, entry.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (S_ISDIR(st.st_mode)) {
        Fd inner(::openat(source, entry.constData(), kFolderFlags));
        if (!inner.valid())
            return false;
        return copyTree(walk, inner.get(), sourcePath + QLatin1Char('/') + QFile::decodeName(entry), target, entry,
                        st.st_mode, depth + 1);
    }
    if (S_ISREG(st.st_mode)) {
        Fd file(::openat(source, entry.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        return file.valid() && copyFile(file.get(), target, entry);
    }
    if (S_ISLNK(st.st_mode)) {
        // A link is taken for what it leads to, and only when that is a
        // plain file of the project; links to folders (which may loop) and
        // links out of the project are left behind.
        const QString resolved =
            QFileInfo(sourcePath + QLatin1Char('/') + QFile::decodeName(entry)).canonicalFilePath();
        if (resolved.isEmpty() || !insideRoot(resolved, walk.root))
            return true;
        Fd file = openPlainFile(resolved);
        return !file.valid() || copyFile(file.get(), target, entry);
    }
    return true; // pipes, sockets and devices are no settings files
}

bool copyTree(const Walk &walk, int source, const QString &sourcePath, int folder, const QByteArray &name,
              mode_t mode, int depth)
{
    if (depth > kMaxDepth)
        return false;
    if (::mkdirat(folder, name.constData(), 0700) != 0)
        return false;
    Fd target(::openat(folder, name.constData(), kFolderFlags));
    if (!target.valid())
        return false;
    const std::optional<QList<QByteArray>> entries = listNames(source);
    if (!entries)
        return false;
    for (const QByteArray &entry : *entries) {
        if (!copyEntry(walk, source, sourcePath, entry, target.get(), depth))
            return false;
    }
    // Set last, so a read-only folder could still be filled.
    return ::fchmod(target.get(), mode & 0777) == 0;
}

// Opens (making what is missing) the folders of `parts` below `root`, one at
// a time and never through a link.
Fd openParents(int root, const QStringList &parts)
{
    Fd current(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    for (const QString &part : parts) {
        if (!current.valid())
            return Fd();
        const QByteArray name = native(part);
        Fd next(::openat(current.get(), name.constData(), kFolderFlags));
        if (!next.valid() && errno == ENOENT) {
            if (::mkdirat(current.get(), name.constData(), 0755) == 0 || errno == EEXIST)
                next = Fd(::openat(current.get(), name.constData(), kFolderFlags));
        }
        current = std::move(next);
    }
    return current;
}

// Copies one listed path; true when it was copied.
bool copyOne(const Walk &walk, int copyRoot, const QStringList &parts)
{
    const QString source = walk.root + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    const QString resolved = QFileInfo(source).canonicalFilePath();
    if (resolved.isEmpty() || !insideRoot(resolved, walk.root))
        return false; // missing, or a link that leads out of the project

    const Fd parent = openParents(copyRoot, parts.mid(0, parts.size() - 1));
    if (!parent.valid())
        return false;
    const QByteArray name = native(parts.last());
    struct stat existing {};
    if (::fstatat(parent.get(), name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0)
        return false; // never overwritten, whatever is there (a link too)

    struct stat st {};
    if (::stat(native(resolved).constData(), &st) != 0)
        return false;
    if (S_ISREG(st.st_mode)) {
        Fd file = openPlainFile(resolved);
        return file.valid() && copyFile(file.get(), parent.get(), name);
    }
    if (S_ISDIR(st.st_mode)) {
        Fd folder(::open(native(resolved).constData(), kFolderFlags));
        if (!folder.valid())
            return false;
        if (copyTree(walk, folder.get(), resolved, parent.get(), name, st.st_mode, 0))
            return true;
        removeTree(parent.get(), name); // half a folder is no copy
        return false;
    }
    return false;
}

void removeCopied(int copyRoot, const QStringList &parts)
{
    const Fd parent = openParents(copyRoot, parts.mid(0, parts.size() - 1));
    if (parent.valid())
        removeTree(parent.get(), native(parts.last()));
}

} // namespace

QStringList copyProjectFiles(const QStringList &paths, const QString &projectFolder, const QString &copyFolder)
{
    Walk walk;
    walk.root = QFileInfo(projectFolder).canonicalFilePath();
    if (walk.root.isEmpty() || walk.root == QLatin1String("/"))
        return {};
    const Fd copyRoot(::open(native(copyFolder).constData(), kFolderFlags));
    if (!copyRoot.valid())
        return {};

    QList<QStringList> copied;
    for (const QString &path : paths) {
        if (path.contains(QLatin1String("..")))
            continue;
        const std::optional<QStringList> parts = CopyPaths::relativeParts(path);
        if (!parts)
            continue;
        if (copyOne(walk, copyRoot.get(), *parts))
            copied << *parts;
    }
    if (copied.isEmpty())
        return {};

    QStringList patterns;
    QStringList names;
    for (const QStringList &parts : copied) {
        patterns << CopyPaths::anchoredPattern(parts);
        names << parts.join(QLatin1Char('/'));
    }
    ProjectTools::exclude(patterns, copyFolder);

    // The copied files may hold keys: one git does not ignore (the exclude
    // file could not be written, or a .gitignore rule of the project brings
    // it back) would go into the task's next step and from there anywhere.
    const QSet<QString> kept = CopyPaths::ignored(copyFolder, names);
    QStringList out;
    for (qsizetype i = 0; i < copied.size(); ++i) {
        if (kept.contains(names.at(i)))
            out << names.at(i);
        else
            removeCopied(copyRoot.get(), copied.at(i));
    }
    return out;
}

} // namespace TaskCopyFiles
