/*
 * Does file work inside one folder through a directory descriptor held for the object's lifetime.
 * open() or sub() yields the object. The methods that take a name check it with isPlainName() and
 * then hand it to an "at" call relative to m_fd, so moving or replacing the folder's path later
 * does not redirect them. The stored path is only text for callers and is never opened again here.
 * Failures come back as an empty optional, -1 or false.
 */
#include "Foundation/ConfinedFolder.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// O_NOFOLLOW covers only the last component of a path, which is why sub() opens one component per
// call.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

QByteArray native(const QString &name)
{
    return QFile::encodeName(name);
}

QString withoutTrailingSlashes(QString path)
{
    // "a/" would make the system follow a link named "a".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Two random 64-bit numbers in hexadecimal make the name: for "a.json" with 0x1a and 0x2b it is
// "a.json.1a2b.tmp".
QString freshTemporaryName(const QString &name)
{
    quint64 bits[2];
    QRandomGenerator::system()->fillRange(bits);
    return name + QLatin1Char('.') + QString::number(bits[0], 16) + QString::number(bits[1], 16)
        + QStringLiteral(".tmp");
}

// A write may take only part of the bytes, so the loop goes on from where the last one stopped. An
// interrupted call is repeated; empty input succeeds without any write.
bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero progress counts as failure too, otherwise the loop could spin forever.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

ConfinedFolder::ConfinedFolder(int fd, QString path)
    : m_fd(fd), m_path(std::move(path))
{
}

ConfinedFolder::ConfinedFolder(ConfinedFolder &&other) noexcept
    : m_fd(other.m_fd), m_path(std::move(other.m_path))
{
    // Leaves the source without a descriptor, so that its destructor does not close the one now
    // held here.
    other.m_fd = -1;
}

ConfinedFolder &ConfinedFolder::operator=(ConfinedFolder &&other) noexcept
{
    // Without this test a self-move would close the descriptor it is about to keep.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
    }
    return *this;
}

ConfinedFolder::~ConfinedFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ConfinedFolder::isPlainName(const QString &name)
{
    // A null character would end the C string early: "a", null, "b" would pass as one name and
    // reach the system as "a".
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

std::optional<ConfinedFolder> ConfinedFolder::open(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QString clean = withoutTrailingSlashes(path);
    const int fd = ::open(native(clean).constData(), kFolderFlags);
    if (fd < 0)
        return std::nullopt;
    return ConfinedFolder(fd, clean);
}

std::optional<ConfinedFolder> ConfinedFolder::sub(const QString &relative, bool create, mode_t mode) const
{
    // Empty parts are dropped, so "a//b/" means "a/b" and a leading slash still means below this
    // folder. Text with no parts at all, such as "" or "/", is refused.
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    // The walk closes each folder once the next one is open, so it starts from a duplicate and
    // m_fd stays open.
    int current = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (current < 0)
        return std::nullopt;
    QString path = m_path;
    for (const QString &part : parts) {
        // Checked as the walk reaches each part: with `create`, "a/../b" may already have made "a"
        // when ".." ends it.
        if (!isPlainName(part)) {
            ::close(current);
            return std::nullopt;
        }
        const QByteArray name = native(part);
        int next = ::openat(current, name.constData(), kFolderFlags);
        if (next < 0 && errno == ENOENT && create) {
            // EEXIST means someone else made the entry since the failed open. The second open has
            // the same flags, so a link or a file put there is still refused.
            if (::mkdirat(current, name.constData(), mode) == 0 || errno == EEXIST)
                next = ::openat(current, name.constData(), kFolderFlags);
        }
        ::close(current);
        if (next < 0)
            return std::nullopt;
        current = next;
        path += QLatin1Char('/') + part;
    }
    return ConfinedFolder(current, path);
}

std::optional<QStringList> ConfinedFolder::names() const
{
    // closedir() closes the descriptor it was given, hence the duplicate. It shares its read
    // position with m_fd, so without the rewind a second call would begin where the first ended.
    const int fd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return std::nullopt;
    }
    ::rewinddir(dir);
    QStringList list;
    while (const dirent *item = ::readdir(dir)) {
        const QByteArray raw(item->d_name);
        // Only files are ever read or written here: a folder an agent named
        // like a request would otherwise be claimed and never cleaned up.
        if (raw == "." || raw == ".." || item->d_type == DT_DIR)
            continue;
        const QString name = QFile::decodeName(raw);
        if (native(name) == raw)
            list.append(name);
    }
    ::closedir(dir);
    return list;
}

int ConfinedFolder::openFile(const QString &name, int flags, mode_t mode) const
{
    if (!isPlainName(name))
        return -1;
    const int fd = ::openat(m_fd, native(name).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    struct stat st {};
    // The check is made on the open descriptor, so what was checked is exactly what the caller
    // gets, even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<ConfinedFolder::Entry> ConfinedFolder::entry(const QString &name) const
{
    if (!isPlainName(name))
        return std::nullopt;
    // Asks about the name without opening it, so this works for files the process may not read.
    // The answer may be outdated by the time the name is used.
    struct stat st {};
    if (::fstatat(m_fd, native(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    Entry e;
    e.regular = S_ISREG(st.st_mode);
    e.folder = S_ISDIR(st.st_mode);
    e.link = S_ISLNK(st.st_mode);
    e.owner = st.st_uid;
    e.size = qint64(st.st_size);
    // Seconds and nanoseconds become milliseconds: 2 s and 500000000 ns give 2500.
    e.modified = QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000,
                                                Qt::UTC);
    return e;
}

int ConfinedFolder::openForReading(const QString &name) const
{
    if (!isPlainName(name))
        return -1;
    return ::openat(m_fd, native(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

std::optional<QByteArray> ConfinedFolder::read(const QString &name, qint64 maxBytes, Owner owner) const
{
    if (!isPlainName(name))
        return std::nullopt;
    // Non-blocking, so a planted pipe cannot hold the caller at the open.
    const int fd = ::openat(m_fd, native(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    // Refuses before reading anything; a file of exactly maxBytes is still accepted.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (owner == Owner::Me && st.st_uid != ::geteuid())
        || qint64(st.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
        // The file may have grown since fstat, so the limit is checked again on the bytes really
        // read. The excess held is at most one buffer.
        if (bytes.size() > maxBytes) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return bytes;
}

bool ConfinedFolder::write(const QString &name, const QByteArray &bytes, mode_t mode) const
{
    if (!isPlainName(name))
        return false;
    const QByteArray temporary = native(freshTemporaryName(name));
    // Only the owner has access while the content is incomplete; the requested mode is set once
    // all bytes are written.
    const int fd = ::openat(m_fd, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // fchmod sets the mode exactly, whereas a mode given to open is reduced by the umask.
    bool ok = writeAll(fd, bytes) && ::fchmod(fd, mode) == 0;
    // close() stands first so that it runs even after a failed write; its own error also keeps the
    // file from being renamed into place.
    ok = ::close(fd) == 0 && ok;
    if (ok && ::renameat(m_fd, temporary.constData(), m_fd, native(name).constData()) == 0)
        return true;
    ::unlinkat(m_fd, temporary.constData(), 0);
    return false;
}

bool ConfinedFolder::rename(const QString &from, const QString &to) const
{
    if (!isPlainName(from) || !isPlainName(to))
        return false;
    // An existing file named `to` is replaced.
    return ::renameat(m_fd, native(from).constData(), m_fd, native(to).constData()) == 0;
}

bool ConfinedFolder::remove(const QString &name) const
{
    if (!isPlainName(name))
        return false;
    // With no flags a folder is not removed, and a link is removed itself rather than its target.
    return ::unlinkat(m_fd, native(name).constData(), 0) == 0;
}

