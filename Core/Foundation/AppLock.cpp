#include "Foundation/AppLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A tool probing the lock holds it for a moment only; a few short retries
// ride over that without holding start-up up.
constexpr int kLockAttempts = 20;
constexpr useconds_t kLockPauseMicros = 5000;

int openRegularFile(const QByteArray &path)
{
    // O_NONBLOCK: a FIFO planted at the name must not hang the open.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

} // namespace

AppLock::~AppLock()
{
    release();
}

bool AppLock::acquire(const QString &dataFolder)
{
    release();
    const QByteArray path = QFile::encodeName(QDir(dataFolder).filePath(QLatin1String(fileName)));
    int fd = openRegularFile(path);
    if (fd < 0 && (errno == ELOOP || errno == EINVAL)) {
        // Something else sits at the name: remove that entry itself (unlink
        // never follows a link) and make our own file.
        ::unlink(path.constData());
        fd = openRegularFile(path);
    }
    if (fd < 0)
        return false;
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
            m_fd = fd;
            m_folder = dataFolder;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        ::usleep(kLockPauseMicros);
    }
    ::close(fd);
    return false;
}

void AppLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_folder.clear();
}

bool AppLock::holdForProcess(const QString &dataFolder)
{
    static std::vector<std::unique_ptr<AppLock>> held;
    const QString folder = QDir::cleanPath(dataFolder);
    for (const auto &lock : held) {
        if (lock->m_folder == folder)
            return true;
    }
    auto lock = std::make_unique<AppLock>();
    if (!lock->acquire(folder))
        return false;
    held.push_back(std::move(lock));
    return true;
}
