#include "SocketAddress.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace vpty {

std::optional<sockaddr_un> socketAddress(const std::string &path)
{
    if (path.size() > kMaxSocketPath)
        return std::nullopt;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    address.sun_path[path.size()] = '\0';
    return address;
}

std::optional<int> connectSocket(const std::string &path)
{
    const auto address = socketAddress(path);
    if (!address)
        return std::nullopt;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<const sockaddr *>(&*address), sizeof(sockaddr_un));
    } while (rc < 0 && errno == EINTR);
    if (rc < 0 && errno == EISCONN)
        rc = 0; // an interrupted connect that completed meanwhile
    if (rc < 0) {
        ::close(fd);
        return std::nullopt;
    }
    // Linux has no per-socket SIGPIPE switch: SIGPIPE is ignored for the
    // whole process and sends use MSG_NOSIGNAL.
    return fd;
}

ssize_t sendNoSignal(int fd, const char *data, std::size_t size)
{
    return ::send(fd, data, size, MSG_NOSIGNAL);
}

} // namespace vpty
