/*
 * Reads a growing log in bounded memory, handing whole lines to a callback and keeping the place
 * for the next call in a cursor. Both open() forms pass their descriptor to adopt(), which records
 * size, identity and modification time once. Later reads work against that recorded size, so text
 * appended afterwards is seen only after opening again. Reads use pread with explicit offsets, so
 * they share no file position.
 */
#include "Foundation/LogFile.h"

#include "Foundation/ConfinedFolder.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

LogFile::~LogFile()
{
    close();
}

bool LogFile::open(const QString &path)
{
    // The previous file is let go first, so after a failed open nothing is open.
    close();
    if (path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW refuses a link as the last part of the name; O_NONBLOCK
    // keeps the open of a fifo from waiting for a writer before fstat
    // tells it apart.
    return adopt(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
}

bool LogFile::open(const ConfinedFolder &folder, const QString &name)
{
    close();
    return adopt(folder.openForReading(name));
}

// Takes over the descriptor and closes it when it is not a regular file. It overwrites m_fd, so
// callers must close() first.
bool LogFile::adopt(int fd)
{
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_size = std::uint64_t(info.st_size);
    m_device = std::uint64_t(info.st_dev);
    m_inode = std::uint64_t(info.st_ino);
    m_modifiedNs = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

void LogFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
    m_device = 0;
    m_inode = 0;
    m_modifiedNs = 0;
}

// A result shorter than `length` means the file ended there, and an offset at or past the end
// gives an empty array. Only a read error or no open file gives nullopt.
std::optional<QByteArray> LogFile::read(std::uint64_t offset, std::uint64_t length) const
{
    if (m_fd < 0)
        return std::nullopt;
    QByteArray data;
    data.resize(qsizetype(length));
    std::uint64_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(m_fd, data.data() + done, size_t(length - done), off_t(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            break;
        done += std::uint64_t(got);
    }
    data.truncate(qsizetype(done));
    return data;
}

namespace {

// Reads up to `length` bytes at `offset` into `into`: the count, or -1.
qint64 readAt(int fd, char *into, std::uint64_t length, std::uint64_t offset)
{
    std::uint64_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd, into + done, size_t(length - done), off_t(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        done += std::uint64_t(got);
    }
    return qint64(done);
}

} // namespace

// The view passed to `line` points into a buffer that is reused or released afterwards, so the
// callback must copy what it keeps. Empty lines are not reported, and `start` is the line's offset
// in the file.
std::optional<LogLinesRead> LogFile::readLines(
    LogCursor &cursor, std::uint64_t window, std::uint64_t maxLine,
    const std::function<void(QByteArrayView line, std::uint64_t start)> &line) const
{
    if (m_fd < 0)
        return std::nullopt;
    LogLinesRead result;
    std::uint64_t at = cursor.offset;
    bool skipping = cursor.skipping;
    // The file is shorter than the place last reached, so the cursor belongs to earlier content:
    // start over and forget any half-skipped line.
    if (at > m_size) {
        at = 0;
        skipping = false;
    }
    // With a size of 1000, a window of 100 and a cursor at 200, reading starts at 900 and byte 899
    // decides whether a line begins there. If that byte cannot be read, the first piece is skipped
    // as well.
    if (m_size - at > window) {
        // Only the newest bytes: the line they begin in is cut, unless a
        // line break is just before them.
        at = m_size - window;
        result.jumped = true;
        char before = 0;
        skipping = !(at == 0 || (readAt(m_fd, &before, 1, at - 1) == 1 && before == '\n'));
    }

    // Sized exactly (a resize may round the allocation up).
    QByteArray chunk;
    if (at < m_size)
        chunk = QByteArray(qsizetype(std::min(chunkBytes, m_size - at)), Qt::Uninitialized);
    // The line gathered across chunks, never more than the cap.
    QByteArray pending;
    std::uint64_t pendingStart = 0;
    const auto notePeak = [&] {
        result.peakBytes = std::max(result.peakBytes, std::uint64_t(chunk.capacity() + pending.capacity()));
    };
    notePeak();

    while (at < m_size) {
        // Never reads past the recorded size, even if the file has grown by now.
        const std::uint64_t want = std::min(std::uint64_t(chunk.size()), m_size - at);
        const qint64 got = readAt(m_fd, chunk.data(), want, at);
        // The cursor is left untouched, so a retry begins at the same place.
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break; // the file became shorter since it was opened
        const char *data = chunk.constData();
        const qint64 count = got;
        qint64 p = 0;
        while (p < count) {
            const void *found = std::memchr(data + p, '\n', size_t(count - p));
            const bool ends = found != nullptr;
            const qint64 end = ends ? qint64(static_cast<const char *>(found) - data) : count;
            const qint64 piece = end - p;
            // Bytes are dropped up to the next line break; the line after it is handled normally.
            if (skipping) {
                skipping = !ends;
            } else if (pending.isEmpty() && ends) {
                // The whole line lies in this chunk, so it is handed over without copying.
                if (std::uint64_t(piece) > maxLine)
                    result.skippedLine = true;
                else if (piece > 0)
                    line(QByteArrayView(data + p, piece), at + std::uint64_t(p));
            } else {
                if (pending.isEmpty())
                    pendingStart = at + std::uint64_t(p);
                // With a cap of 10, 8 bytes gathered and a piece of 5 make 13, so the line is
                // dropped; a total of exactly 10 is kept.
                const std::uint64_t total = std::uint64_t(pending.size()) + std::uint64_t(piece);
                if (total > maxLine) {
                    // Too long to keep: passed over up to its end.
                    pending = QByteArray();
                    result.skippedLine = true;
                    skipping = !ends;
                } else {
                    if (total > std::uint64_t(pending.capacity())) {
                        // Doubling keeps copies few for a line spanning many chunks. With 4096
                        // reserved and 5000 needed it takes 8192, or 6000 if that is the cap; the
                        // cap is never below `total` here.
                        const std::uint64_t grown = std::max<std::uint64_t>(
                            {total, 2 * std::uint64_t(pending.capacity()), 4096});
                        pending.reserve(qsizetype(std::min(grown, maxLine)));
                    }
                    pending.append(data + p, piece);
                    notePeak();
                    if (ends) {
                        if (!pending.isEmpty())
                            line(QByteArrayView(pending), pendingStart);
                        pending = QByteArray();
                    }
                }
            }
            // Steps over the line break itself, which is not part of any line.
            p = end + (ends ? 1 : 0);
        }
        at += std::uint64_t(got);
    }

    // For "ab", a line break and "cd", the callback gets "ab" and the cursor stays at 3, so "cd"
    // is read whole once its line break arrives.
    if (!pending.isEmpty()) {
        // The last line is still being written: read again next time.
        cursor = LogCursor{pendingStart, false};
    } else {
        // Keeping `skipping` lets the next call go on passing over an overlong line instead of
        // taking its tail for a new one.
        cursor = LogCursor{at, skipping};
    }
    return result;
}

std::optional<QByteArray> LogFile::readSmall(const QString &path, std::uint64_t maxBytes)
{
    LogFile file;
    if (!file.open(path) || file.size() > maxBytes)
        return std::nullopt;
    // One byte more than allowed tells a file that grew past the cap.
    QByteArray bytes(qsizetype(file.size() + 1), Qt::Uninitialized);
    const qint64 got = readAt(file.m_fd, bytes.data(), file.size() + 1, 0);
    // For a recorded size of 100, up to 101 bytes are asked for, and getting 101 means no result.
    // A file that shrank gives the bytes that remain.
    if (got < 0 || std::uint64_t(got) > file.size())
        return std::nullopt;
    bytes.truncate(qsizetype(got));
    return bytes;
}
