#include "AppPresence.h"

#include "FilePath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

AppPresence probeApp(const std::string &dataFolder)
{
    const std::string path = joinPath(dataFolder, "app.lock");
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
