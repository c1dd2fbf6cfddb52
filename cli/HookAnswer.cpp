#include "HookAnswer.h"

#include "FilePath.h"

#include <dirent.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

// The listener's process as a pidfd (Linux 6.5 and later); the headers of
// older systems lack the name. Its value differs only on a few architectures
// this program is not built for.
#if !defined(SO_PEERPIDFD) && (defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) || defined(__arm__) || defined(__riscv))
#define SO_PEERPIDFD 77
#endif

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

std::string procPath(pid_t pid, const std::string &rest)
{
    return "/proc/" + std::to_string(pid) + "/" + rest;
}

// A program file as itself: its device and inode, and its birth time (the
// change time where the file system keeps none), so the file is recognised
// under any name it has been given since, and a new file that happens to
// get a freed inode number is not. The app writes the same text for its own
// program into the hook script.
std::string identityOf(const std::string &path)
{
    struct statx info{};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_TYPE | STATX_INO | STATX_BTIME | STATX_CTIME, &info) != 0
        || !S_ISREG(info.stx_mode) || !(info.stx_mask & STATX_INO))
        return {};
    const bool born = info.stx_mask & STATX_BTIME;
    const statx_timestamp &stamp = born ? info.stx_btime : info.stx_ctime;
    return std::to_string(info.stx_dev_major) + "." + std::to_string(info.stx_dev_minor) + ":"
        + std::to_string(info.stx_ino) + ":" + (born ? "b" : "c") + std::to_string(stamp.tv_sec) + "."
        + std::to_string(stamp.tv_nsec);
}

// A process that runs: not stopped (by a signal or a tracer), not ended.
bool runs(pid_t pid)
{
    Fd file{::open(procPath(pid, "stat").c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        return false;
    char buffer[1024];
    const ssize_t size = ::read(file.fd, buffer, sizeof buffer - 1);
    if (size <= 0)
        return false;
    // "<pid> (<name>) <state> ...": the name may hold anything, even ")".
    const std::string text(buffer, std::size_t(size));
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size())
        return false;
    const char state = text[close + 2];
    return std::strchr("TtZXx", state) == nullptr;
}

bool endsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether one of the process's descriptors whose link text passes `wanted`
// also passes `check` (given the descriptor's link and number).
template <typename Wanted, typename Check>
bool anyDescriptor(pid_t pid, Wanted wanted, Check check)
{
    const std::string fds = procPath(pid, "fd");
    DIR *folder = ::opendir(fds.c_str());
    if (!folder)
        return false;
    bool found = false;
    while (!found) {
        const dirent *entry = ::readdir(folder);
        if (!entry)
            break;
        if (entry->d_name[0] == '.')
            continue;
        const std::string link = fds + "/" + entry->d_name;
        char target[4096];
        const ssize_t size = ::readlink(link.c_str(), target, sizeof target);
        if (size > 0 && std::size_t(size) < sizeof target && wanted(std::string(target, std::size_t(size))))
            found = check(link, std::string(entry->d_name));
    }
    ::closedir(folder);
    return found;
}

// Whether the process holds the lock every running app takes on its data
// folder's "app.lock": one of its descriptors is that very file and carries
// the lock. (Who took a lock is not what /proc/locks says: it names the
// process that asked, which may have ended and handed its descriptor on.)
bool holdsAppLock(pid_t pid, const std::string &lockPath)
{
    struct stat lock{};
    if (::lstat(lockPath.c_str(), &lock) != 0 || !S_ISREG(lock.st_mode))
        return false;
    // Only what is named like the lock file is looked at closely: a
    // descriptor on a hung mount must not hold the hook up.
    const auto named = [](const std::string &target) { return endsWith(target, "/app.lock"); };
    const auto locked = [&](const std::string &link, const std::string &number) {
        struct stat info{};
        if (::stat(link.c_str(), &info) != 0 || info.st_dev != lock.st_dev || info.st_ino != lock.st_ino)
            return false;
        Fd details{::open(procPath(pid, "fdinfo/" + number).c_str(), O_RDONLY | O_CLOEXEC)};
        if (details.fd < 0)
            return false;
        char buffer[4096];
        const ssize_t read = ::read(details.fd, buffer, sizeof buffer - 1);
        if (read <= 0)
            return false;
        const std::string text(buffer, std::size_t(read));
        for (std::size_t at = text.find("lock:"); at != std::string::npos; at = text.find("lock:", at + 1)) {
            const std::size_t end = text.find('\n', at);
            if (text.substr(at, end == std::string::npos ? std::string::npos : end - at).find(" FLOCK ")
                != std::string::npos)
                return true;
        }
        return false;
    };
    return anyDescriptor(pid, named, locked);
}

// The inode of the other end of a connected local socket, as the kernel's
// socket diagnostics tell it; 0 when unknown.
unsigned peerInode(int socket)
{
    struct stat self{};
    if (::fstat(socket, &self) != 0)
        return 0;
    Fd link{::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG)};
    if (link.fd < 0)
        return 0;
    struct
    {
        nlmsghdr header;
        unix_diag_req request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.request.sdiag_family = AF_UNIX;
    message.request.udiag_states = ~0U;
    message.request.udiag_ino = unsigned(self.st_ino);
    message.request.udiag_show = UDIAG_SHOW_PEER;
    message.request.udiag_cookie[0] = ~0U; // no cookie: the inode alone
    message.request.udiag_cookie[1] = ~0U;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(link.fd, &message, sizeof message, 0, reinterpret_cast<const sockaddr *>(&kernel), sizeof kernel) < 0)
        return 0;
    timeval wait{2, 0};
    ::setsockopt(link.fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    alignas(nlmsghdr) char buffer[8192];
    const ssize_t size = ::recv(link.fd, buffer, sizeof buffer, 0);
    if (size <= 0)
        return 0;
    int left = int(size);
    for (auto *header = reinterpret_cast<nlmsghdr *>(buffer); NLMSG_OK(header, left);
         header = NLMSG_NEXT(header, left)) {
        if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY
            || header->nlmsg_len < NLMSG_LENGTH(sizeof(unix_diag_msg)))
            return 0;
        const auto *found = static_cast<const unix_diag_msg *>(NLMSG_DATA(header));
        if (found->udiag_ino != unsigned(self.st_ino))
            continue;
        int attributes = int(header->nlmsg_len - NLMSG_LENGTH(sizeof *found));
        for (auto *attribute = reinterpret_cast<rtattr *>(const_cast<unix_diag_msg *>(found) + 1);
             RTA_OK(attribute, attributes); attribute = RTA_NEXT(attribute, attributes)) {
            if (attribute->rta_type == UNIX_DIAG_PEER && RTA_PAYLOAD(attribute) >= sizeof(std::uint32_t)) {
                std::uint32_t peer = 0;
                std::memcpy(&peer, RTA_DATA(attribute), sizeof peer);
                return peer;
            }
        }
    }
    return 0;
}

// Whether the process itself holds this socket (the app's end of the
// hook's connection).
bool holdsSocket(pid_t pid, unsigned inode)
{
    if (inode == 0)
        return false;
    const std::string wanted = "socket:[" + std::to_string(inode) + "]";
    return anyDescriptor(
        pid, [&](const std::string &target) { return target == wanted; },
        [](const std::string &, const std::string &) { return true; });
}

// The process listening on the socket, as the kernel took it at listen().
struct Listener
{
    pid_t pid = 0;
    Fd pidfd; // where the system gives one
};

// Whether the socket's listener is the running app of the data folder: a
// process of this user that holds the folder's app lock, runs (a stopped
// copy of the app, set up by whoever took the name, answers nothing), and
// whose program is the app's own file, wherever that file has been moved
// since.
bool listenerIsApp(int socket, const std::string &program, const std::string &lockPath, Listener &listener)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid() || peer.pid <= 0)
        return false;
    listener.pid = peer.pid;
#ifdef SO_PEERPIDFD
    size = sizeof listener.pidfd.fd;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERPIDFD, &listener.pidfd.fd, &size) != 0) {
        listener.pidfd.fd = -1;
        if (errno != ENOPROTOOPT)
            return false; // the listener has ended
    }
#endif
    return !program.empty() && runs(peer.pid) && identityOf(procPath(peer.pid, "exe")) == program
        && holdsAppLock(peer.pid, lockPath);
}

// With a pidfd, the listener is still the process the checks looked at:
// its number was not handed on to another process meanwhile.
bool stillThere(const Listener &listener)
{
    return listener.pidfd.fd < 0 || ::syscall(SYS_pidfd_send_signal, listener.pidfd.fd, 0, nullptr, 0) == 0;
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
// when the running app itself did not answer.
std::optional<std::string> ask(const std::string &name, const std::string &program, const std::string &lockPath,
                               const std::string &line)
{
    sockaddr_un address{};
    if (name.empty() || name.size() + 1 > sizeof address.sun_path)
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());

    Fd socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    Listener listener;
    if (socket.fd < 0 || ::connect(socket.fd, reinterpret_cast<const sockaddr *>(&address), length) != 0
        || !listenerIsApp(socket.fd, program, lockPath, listener))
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
    // The app keeps its end open until this hook hangs up: the reply counts
    // only when the app itself accepted the connection, not another process
    // that shares the listening socket with it.
    if (reply.empty() || !holdsSocket(listener.pid, peerInode(socket.fd)) || !stillThere(listener))
        return std::nullopt;
    return reply;
}

bool exists(const std::string &path)
{
    struct stat info{};
    return ::lstat(path.c_str(), &info) == 0;
}

// The data folder of an approvals folder: the folder it sits in.
std::string dataFolderOf(std::string approvals)
{
    while (approvals.size() > 1 && approvals.back() == '/')
        approvals.pop_back();
    const std::size_t slash = approvals.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : approvals.substr(0, slash);
}

} // namespace

int hookAnswer(int argc, char **argv)
{
    if (argc != 8)
        return 0;
    const std::string name = argv[2];
    const std::string program = argv[3];
    const std::string lockPath = joinPath(dataFolderOf(argv[4]), "app.lock");
    const std::string request = std::string(argv[4]) + "/" + argv[5] + ".req";
    const std::string line = std::string(argv[5]) + " " + argv[6] + "\n";
    const long tries = std::strtol(argv[7], nullptr, 10);

    for (long i = 0; i < tries; ++i) {
        // The request was withdrawn: nobody will answer it.
        if (!exists(request))
            return 0;
        if (const std::optional<std::string> reply = ask(name, program, lockPath, line)) {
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
