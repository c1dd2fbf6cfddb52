#include "AppPresence.h"

#include "FilePath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

AppPresence probeLock(const std::string &path)
{
    // Never follow a link planted at the name, and never hang on a FIFO.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? AppPresence::Closed : AppPresence::Unknown;
    AppPresence presence = AppPresence::Unknown;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            presence = AppPresence::Closed; // closing the descriptor gives the lock back
        else if (errno == EWOULDBLOCK)
            presence = AppPresence::Serving;
    }
    ::close(fd);
    return presence;
}

} // namespace

AppPresence probeApp(const std::string &dataFolder)
{
    return probeLock(joinPath(dataFolder, "app.lock"));
}

AppPresence probeApp(const std::string &dataFolder, const std::string &requestFolder)
{
    const AppPresence data = probeApp(dataFolder);
    if (data == AppPresence::Serving)
        return data;
    const std::size_t slash = requestFolder.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return data;
    const std::string beside = requestFolder.substr(0, slash);
    if (beside == dataFolder)
        return data;
    // Only a held lock there counts: anything else at that name says
    // nothing the data folder's lock has not said.
    return probeLock(joinPath(beside, "app.lock")) == AppPresence::Serving ? AppPresence::Serving : data;
}
