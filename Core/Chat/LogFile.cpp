/*
 * Keeps one descriptor together with the size, device and inode that fstat gave when the file was
 * opened. Each open closes the previous file first, so a failed open leaves the object closed with
 * its fields at zero.
 */
#include "Chat/LogFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

LogFile::~LogFile()
{
    close();
}

bool LogFile::open(const QString &path)
{
    close();
    if (path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW refuses a link as the last part of the name; O_NONBLOCK
    // keeps the open of a fifo from waiting for a writer before fstat
    // tells it apart.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    // A snapshot: read does not consult it, so bytes appended after the open can still be read.
    m_size = std::uint64_t(info.st_size);
    m_device = std::uint64_t(info.st_dev);
    m_inode = std::uint64_t(info.st_ino);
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
}

std::optional<QByteArray> LogFile::read(std::uint64_t offset, std::uint64_t length) const
{
    if (m_fd < 0)
        return std::nullopt;
    QByteArray data;
    data.resize(qsizetype(length));
    std::uint64_t done = 0;
    // pread may return less than asked, so the loop goes on until length is reached or a zero
    // marks the end of the file. An error drops what was already read.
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
