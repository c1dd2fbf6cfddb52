#include "HookAnswer.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace {

constexpr std::size_t kMaxAnswer = 1024 * 1024;

struct Fd
{
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The program that runs the process, as the kernel reports it; a program
// replaced on disk since it started still counts as itself.
std::string programOf(pid_t pid)
{
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    char buffer[4096];
    const ssize_t size = ::readlink(link.c_str(), buffer, sizeof buffer);
    if (size <= 0 || std::size_t(size) >= sizeof buffer)
        return {};
    std::string path(buffer, std::size_t(size));
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    return path;
}

bool writeAll(int fd, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

// One asking: the app's reply ("A" and the answer, "N", "W"), or nothing
// when no socket of the app's program answered.
std::optional<std::string> ask(const std::string &name, const std::string &program, const std::string &line)
{
    sockaddr_un address{};
    if (name.empty() || name.size() + 1 > sizeof address.sun_path)
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());

    Fd socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    if (socket.fd < 0 || ::connect(socket.fd, reinterpret_cast<const sockaddr *>(&address), length) != 0)
        return std::nullopt;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(socket.fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid()
        || peer.pid <= 0 || programOf(peer.pid) != program)
        return std::nullopt;

    timeval wait{5, 0};
    ::setsockopt(socket.fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    if (!writeAll(socket.fd, line))
        return std::nullopt;
    std::string reply;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::recv(socket.fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        reply.append(buffer, std::size_t(n));
        if (reply.size() > kMaxAnswer)
            return std::nullopt;
    }
    if (reply.empty())
        return std::nullopt;
    return reply;
}

bool exists(const std::string &path)
{
    struct stat info{};
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

int hookAnswer(int argc, char **argv)
{
    if (argc != 8)
        return 0;
    const std::string name = argv[2];
    const std::string program = argv[3];
    const std::string request = std::string(argv[4]) + "/" + argv[5] + ".req";
    const std::string line = std::string(argv[5]) + " " + argv[6] + "\n";
    const long tries = std::strtol(argv[7], nullptr, 10);

    for (long i = 0; i < tries; ++i) {
        // The request was withdrawn: nobody will answer it.
        if (!exists(request))
            return 0;
        if (const std::optional<std::string> reply = ask(name, program, line)) {
            if ((*reply)[0] == 'A') {
                const std::string answer = reply->substr(1);
                std::fwrite(answer.data(), 1, answer.size(), stdout);
                std::fflush(stdout);
                return 0;
            }
            if ((*reply)[0] == 'N')
                return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return 0;
}
