// Unix-domain socket addresses and connections for session sockets.
#pragma once

#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>

namespace vpty {

// The longest socket path accepted: sun_path less its terminating zero.
// Both ends hold session socket paths to 103 bytes.
constexpr std::size_t kMaxSocketPath = 103;
static_assert(sizeof(sockaddr_un::sun_path) > kMaxSocketPath);

std::optional<sockaddr_un> socketAddress(const std::string &path);

// A connected, blocking, close-on-exec descriptor, or none.
std::optional<int> connectSocket(const std::string &path);

// send() that never raises SIGPIPE.
ssize_t sendNoSignal(int fd, const char *data, std::size_t size);

} // namespace vpty
