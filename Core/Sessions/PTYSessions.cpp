/*
 * Finds, probes and ends the per-task terminal sessions that listen on local sockets in a private
 * folder. A socket path is made of the folder, a tag hashed from the data folder and the task id,
 * and liveIDsIn takes such names apart again, so building and parsing must change together.
 * Whether a session is alive is decided by connecting to it, not by its file being there. The
 * public calls without a folder argument go through directory(), whose result is kept for the life
 * of the process, while the "In" variants take the folder from the caller.
 */
#include "Sessions/PTYSessions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char kPersistKey[] = "varnel.terminals.persist";
// A busy server's backlog is full for a moment at most: up to 100 ms.
constexpr int kConnectAttempts = 50;
constexpr useconds_t kConnectPauseMicroseconds = 2000;

std::optional<QUuid> parseTaskId(const QString &text)
{
    // QUuid also parses the 38-character form in braces; the length check leaves just the plain
    // form that lowerId writes.
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    if (id.isNull())
        return std::nullopt;
    return id;
}

QString lowerId(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

bool sendKillFrame(int fd)
{
    // MSG_DONTWAIT keeps a server that has stopped reading from blocking the caller, and
    // MSG_NOSIGNAL turns a closed peer into an error return where SIGPIPE would end the app.
    const QByteArray bytes = PTYSessions::killFrame();
    return ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT) == bytes.size();
}

} // namespace

QString PTYSessions::defaultDirectoryPath()
{
    return QStringLiteral("/tmp/varnel-%1").arg(::getuid());
}

std::optional<QString> PTYSessions::directory()
{
    // The static runs the check on the first call and keeps a failure too, so a folder repaired
    // later is noticed only after a restart.
    static const std::optional<QString> folder = prepareDirectory(defaultDirectoryPath());
    return folder;
}

std::optional<QString> PTYSessions::prepareDirectory(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    ::mkdir(native.constData(), 0700); // it may well exist already
    struct stat info{};
    // lstat does not follow links, so a symbolic link planted under this name fails S_ISDIR even
    // when it points to a proper directory. The mkdir result can be ignored because this test
    // covers both a new and an existing folder.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return std::nullopt;
    // An existing folder with mode 0755 has the bits 055 set here and is narrowed to 0700; one
    // already at 0700 skips the chmod.
    if (info.st_mode & (S_IRWXG | S_IRWXO)) {
        if (::chmod(native.constData(), 0700) != 0)
            return std::nullopt; // a folder others can enter is no private folder
    }
    return path;
}

QString PTYSessions::rootTag(const QString &dataRoot)
{
    // cleanPath makes "/data/x/" and "/data/./x" hash like "/data/x". Changing this step or the
    // hash changes the tag, and sessions already running would no longer be found.
    const QByteArray bytes = QDir::cleanPath(dataRoot).toUtf8();
    quint32 hash = 2166136261u;
    for (const char c : bytes) {
        // Going through quint8 avoids sign extension: byte 0xC3 must enter as 0xC3, not
        // 0xFFFFFFC3. The multiplication wraps modulo 2^32, as the hash expects.
        hash ^= quint32(quint8(c));
        hash *= 16777619u;
    }
    // Zero padding fixes the width, so 0x1a2b becomes "00001a2b".
    return QStringLiteral("%1").arg(hash, 8, 16, QLatin1Char('0'));
}

bool PTYSessions::enabled()
{
    const QVariant value = QSettings().value(QLatin1String(kPersistKey));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Text-based settings files keep a Boolean as the word itself.
    if (value.typeId() == QMetaType::QString && value.toString() == QLatin1String("false"))
        return false;
    return true;
}

std::optional<QString> PTYSessions::binary()
{
    return binaryIn(QCoreApplication::applicationDirPath());
}

std::optional<QString> PTYSessions::binaryIn(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("varnel-pty"));
    const QFileInfo info(path);
    if (info.isFile() && info.isExecutable())
        return path;
    return std::nullopt;
}

QString PTYSessions::socket(const QUuid &task, const QString &dataRoot)
{
    return socketIn(directory(), dataRoot, task);
}

QString PTYSessions::socketIn(const std::optional<QString> &folder, const QString &dataRoot, const QUuid &task)
{
    return QStringLiteral("%1/%2-%3.sock")
        .arg(folder.value_or(QStringLiteral("/tmp")), rootTag(dataRoot), lowerId(task));
}

std::optional<int> PTYSessions::connect(const QString &path)
{
    const QByteArray native = path.toUtf8();
    // Longer paths are refused before the copy. The zeroed address leaves a terminating null after
    // the at most 103 bytes copied into sun_path.
    if (native.size() > kMaxSocketPathBytes)
        return std::nullopt;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));

    // Non-blocking so that a server that is stopped with a full backlog
    // cannot hold up the GUI thread: a local connect completes at once or
    // reports EAGAIN, which is retried for a short while.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return std::nullopt;
    int rc = -1;
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        rc = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
        // Success and lasting errors, such as a missing file or a refused connection, end the loop
        // at once. An interrupted call is retried without a pause, a full backlog after one.
        if (rc == 0 || (errno != EINTR && errno != EAGAIN))
            break;
        if (errno == EAGAIN)
            ::usleep(kConnectPauseMicroseconds);
    }
    if (rc != 0) {
        ::close(fd);
        return std::nullopt;
    }
    // Blocking mode comes back once connected, so callers that must not wait need to ask for it
    // per call, as sendKillFrame does.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

QList<QUuid> PTYSessions::liveIDs(const QString &dataRoot)
{
    return liveIDsIn(directory(), dataRoot);
}

QList<QUuid> PTYSessions::liveIDsIn(const std::optional<QString> &folder, const QString &dataRoot)
{
    QList<QUuid> ids;
    // With no usable folder there is nothing to list, and sweepIn therefore ends nothing, although
    // socketIn would fall back to "/tmp".
    if (!folder)
        return ids;
    const QDir dir(*folder);
    if (!dir.exists())
        return ids;
    const QString prefix = rootTag(dataRoot) + QLatin1Char('-');
    const QString suffix = QStringLiteral(".sock");
    // Qt lists sockets under QDir::System; without that flag the session files would not show up.
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                            QDir::Unsorted);
    for (const QString &name : names) {
        if (!name.startsWith(prefix) || !name.endsWith(suffix) || name.size() < prefix.size() + suffix.size())
            continue;
        const auto id = parseTaskId(name.mid(prefix.size(), name.size() - prefix.size() - suffix.size()));
        if (!id)
            continue;
        // Connecting filters out files left behind by dead servers. The path is rebuilt from the
        // parsed id, so the lower-case name is the one probed, whatever case the listing had.
        if (const auto fd = connect(socketIn(folder, dataRoot, *id))) {
            ::close(*fd);
            ids.append(*id);
        }
    }
    return ids;
}

void PTYSessions::sweep(const QSet<QUuid> &keep, const QString &dataRoot)
{
    sweepIn(directory(), dataRoot, keep);
}

void PTYSessions::sweepIn(const std::optional<QString> &folder, const QString &dataRoot, const QSet<QUuid> &keep)
{
    for (const QUuid &id : liveIDsIn(folder, dataRoot)) {
        if (!keep.contains(id))
            endSession(socketIn(folder, dataRoot, id));
    }
}

void PTYSessions::endSession(const QString &socketPath)
{
    // A failed connect or send is not reported; the file goes either way, so the path is free for
    // a new session.
    if (const auto fd = connect(socketPath)) {
        sendKillFrame(*fd);
        ::close(*fd);
    }
    ::unlink(QFile::encodeName(socketPath).constData());
}

std::optional<qint64> PTYSessions::foreground(const QString &socketPath)
{
    const std::optional<int> fd = connect(socketPath);
    if (!fd)
        return std::nullopt;
    // The explicit size matters: without it the array would stop at the first zero byte and hold
    // just the "f".
    const QByteArray ask("f\0\0\0\0", 5);
    std::optional<qint64> group;
    if (::send(*fd, ask.constData(), size_t(ask.size()), MSG_NOSIGNAL) == ask.size()) {
        // The answer: 'f', a length of 4 and the group, big-endian.
        unsigned char answer[9];
        std::size_t got = 0;
        // A stream may deliver the nine bytes in pieces, so reading goes on until they are
        // complete. A timeout, an error or a closed connection leaves the loop early, and the size
        // check below then yields none.
        while (got < sizeof answer) {
            pollfd ready{*fd, POLLIN, 0};
            const int rc = ::poll(&ready, 1, 5000);
            if (rc < 0 && errno == EINTR)
                continue;
            if (rc <= 0)
                break;
            const ssize_t n = ::recv(*fd, answer + got, sizeof answer - got, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += std::size_t(n);
        }
        if (got == sizeof answer && answer[0] == 'f' && answer[1] == 0 && answer[2] == 0 && answer[3] == 0
            && answer[4] == 4) {
            // The bytes 0, 0, 0x30, 0x39 give 12345. Widening each byte to qint64 before shifting
            // keeps a high first byte from turning the value negative; a zero group counts as no
            // answer.
            const qint64 value = (qint64(answer[5]) << 24) | (qint64(answer[6]) << 16) | (qint64(answer[7]) << 8)
                | qint64(answer[8]);
            if (value > 0)
                group = value;
        }
    }
    ::close(*fd);
    return group;
}

QByteArray PTYSessions::killFrame()
{
    return QByteArray("k\0\0\0\0", 5);
}
