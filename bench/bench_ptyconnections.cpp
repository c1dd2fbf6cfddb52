// Memory of a varnel-pty session server while many connections that never
// attach each push a large unfinished frame at it. Starts `varnel-pty serve`
// for a sleeping program, opens the connections one after the other, and
// prints the server's resident memory before and after, its peak, and how
// many of the connections the server closed.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <poll.h>

extern char **environ;

namespace {

constexpr int kConnections = 100;

// A status line of /proc/<pid>/status ("VmRSS", "VmHWM") in MiB, or -1.
double statusMiB(pid_t pid, const char *key)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(file, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::strtod(line.c_str() + prefix.size(), nullptr) / 1024.0;
    }
    return -1;
}

int connectTo(const std::string &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends everything unless the server closes the connection first.
bool sendAll(int fd, const std::string &bytes)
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

bool closedByPeer(int fd)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    char byte;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

// One server, kConnections connections each sending the header of a frame of
// `announced` bytes and all of it but the last byte.
void measure(std::size_t announced)
{
    const std::size_t kAnnounced = announced;
    const std::size_t kSent = announced - 1;
    char folderTemplate[] = "/tmp/vpty-bench-XXXXXX";
    if (!::mkdtemp(folderTemplate))
        return;
    const std::string sock = std::string(folderTemplate) + "/s.sock";

    std::vector<std::string> argv = {VARNEL_PTY_BIN, "serve", sock, "--", "/bin/sleep", "600"};
    std::vector<char *> args;
    for (auto &a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t server = -1;
    if (::posix_spawn(&server, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return;
    for (int i = 0; i < 300; ++i) {
        const int probe = connectTo(sock);
        if (probe >= 0) {
            ::close(probe);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double before = statusMiB(server, "VmRSS");

    std::string frame(5 + kSent, 'x');
    frame[0] = 'i';
    frame[1] = char((kAnnounced >> 24) & 0xFF);
    frame[2] = char((kAnnounced >> 16) & 0xFF);
    frame[3] = char((kAnnounced >> 8) & 0xFF);
    frame[4] = char(kAnnounced & 0xFF);

    std::vector<int> connections;
    int refused = 0;
    for (int i = 0; i < kConnections; ++i) {
        const int fd = connectTo(sock);
        if (fd < 0) {
            ++refused;
            continue;
        }
        sendAll(fd, frame);
        connections.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double after = statusMiB(server, "VmRSS");
    const double peak = statusMiB(server, "VmHWM");
    int closed = 0;
    for (const int fd : connections)
        closed += closedByPeer(fd) ? 1 : 0;

    const int probe = connectTo(sock);
    const bool serving = probe >= 0;
    if (probe >= 0)
        ::close(probe);

    std::printf("connections: %d, each an unfinished frame of %zu bytes announced, %zu sent\n", kConnections,
                kAnnounced, kSent);
    std::printf("server resident memory: before %.1f MiB, after %.1f MiB, peak %.1f MiB\n", before, after, peak);
    std::printf("connections closed by the server: %d, refused: %d; server still accepts: %s\n", closed, refused,
                serving ? "yes" : "no");

    for (const int fd : connections)
        ::close(fd);
    ::kill(server, SIGKILL);
    int status = 0;
    ::waitpid(server, &status, 0);
    ::unlink(sock.c_str());
    ::rmdir(folderTemplate);
}

} // namespace

int main()
{
    std::signal(SIGPIPE, SIG_IGN);
    measure(8388608); // the largest frame the protocol allows
    measure(65536);   // the largest a connection may hold before it attaches
    return 0;
}
