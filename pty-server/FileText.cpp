/*
 * Reads a file in chunks until end of file, without asking its size, which /proc reports as zero.
 */
#include "FileText.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vpty {

std::string readWhole(const std::string &path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // A read error also ends here, keeping the bytes already read.
        if (n <= 0)
            break;
        text.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return text;
}

} // namespace vpty
