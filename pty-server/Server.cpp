#include "Server.h"

#include "Clock.h"
#include "Frame.h"
#include "ModeTracker.h"
#include "Scrollback.h"
#include "SocketAddress.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vpty {

namespace {

constexpr std::size_t kReadSize = 65536;
constexpr int kPollTimeoutMs = 2000;
constexpr double kOrphanCheckInterval = 2.0;
// While the viewer has this much output queued the terminal is not read,
// so the program waits for a slow viewer instead of filling memory.
constexpr std::size_t kClientHighWater = 1 << 20;
// A viewer that takes no bytes for this long while output waits for it is
// detached, so a hung viewer cannot hold the program up for good.
constexpr double kClientStallSeconds = 10.0;
// Keyboard input waiting for a program that does not read it; past this the
// viewer's frames wait in its socket.
constexpr std::size_t kInputHighWater = 1 << 20;
// How long to keep checking for the program's status after its terminal
// closed before going back to serving (it may have detached from it).
constexpr int kReapAttempts = 20;
constexpr long kReapPauseMs = 5;
// When the program ends while a viewer is still connecting (a program that
// fails at once), the server waits this long for its attach so the viewer
// learns the exit code instead of seeing the connection just close.
constexpr double kLateViewerSeconds = 1.0;
// Connections that have not attached: a viewer sends its attach, a size and
// perhaps the first keys in one go, and a probe or a kill sends less, so such
// a connection needs little room. Past these bounds the oldest connection, or
// the one that overflows, is closed; memory stays bounded whatever connects.
constexpr std::size_t kMaxPending = 32;
constexpr std::uint32_t kPendingFrameLimit = 65536; // one keyboard read
constexpr std::size_t kPendingBytesTotal = 1 << 20;

const char kAltScreenReplay[] = "\x1b[?1049h\x1b[H\x1b[2J";

// The socket this server bound, for the signal handler: a server ended by
// SIGTERM or SIGINT removes it on the way out, unless it has been replaced.
char g_socketPath[sizeof(sockaddr_un::sun_path)];
dev_t g_socketDevice = 0;
ino_t g_socketInode = 0;

extern "C" void removeSocketAndEnd(int signal)
{
    struct stat info {};
    if (::stat(g_socketPath, &info) == 0 && info.st_dev == g_socketDevice && info.st_ino == g_socketInode)
        ::unlink(g_socketPath);
    // The handler was reset on entry: the signal now ends the process as it
    // would have, once this handler returns.
    ::raise(signal);
}

void removeSocketOnSignals(const std::string &path, const struct stat &bound)
{
    if (path.size() >= sizeof g_socketPath)
        return;
    std::memcpy(g_socketPath, path.c_str(), path.size() + 1);
    g_socketDevice = bound.st_dev;
    g_socketInode = bound.st_ino;
    struct sigaction action {};
    action.sa_handler = removeSocketAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

std::uint16_t atLeast(std::uint16_t value, std::uint16_t minimum)
{
    return value < minimum ? minimum : value;
}

void setNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

int exitCodeOf(int status)
{
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 0;
}

class SessionServer
{
public:
    SessionServer(std::string sock, std::optional<std::string> home)
        : m_sock(std::move(sock)), m_home(std::move(home)), m_buffer(kReadSize)
    { }

    [[noreturn]] void run(std::uint16_t rows, std::uint16_t cols, const std::vector<std::string> &argv);

private:
    struct Client {
        int fd = -1;
        FrameReader reader;
        Bytes out;
        std::size_t outPos = 0;
        double lastProgress = 0;
        std::uint64_t generation = 0;

        std::size_t queued() const { return out.size() - outPos; }
    };

    struct Pending {
        FrameReader reader{kPendingFrameLimit};
        std::uint64_t order = 0; // accept order: the lowest is the oldest
    };

    void startProgram(std::uint16_t rows, std::uint16_t cols, const std::vector<std::string> &argv);
    void listen();
    [[noreturn]] void loop();

    void readTerminal();
    void terminalGone();
    void flushInput();
    void queueInput(std::string_view bytes);

    void acceptConnection();
    void readClient();
    void readPending(int fd);
    void closePending(int fd);
    std::size_t pendingBytes() const;
    void handleClientFrames(const std::vector<DecodedFrame> &frames, std::size_t from);
    void attach(int fd, FrameReader reader, const std::vector<DecodedFrame> &frames, std::size_t after);
    void resize(std::uint16_t cols, std::uint16_t rows);

    bool sendToClient(Frame type, std::string_view payload);
    bool flushClient();
    void drainClientBeforeExit();
    void dropClient();

    void awaitLateViewer();
    void orphanCheck();
    [[noreturn]] void programEnded(int status, bool fromOrphanCheck);
    [[noreturn]] void killChild();
    [[noreturn]] void finish();

    std::string m_sock;
    std::optional<std::string> m_home;
    std::vector<char> m_buffer;

    pid_t m_child = -1;
    int m_terminal = -1;
    bool m_terminalOpen = true;
    Bytes m_input;
    std::size_t m_inputPos = 0;

    int m_listener = -1;
    double m_listenerPausedUntil = 0;
    ino_t m_inode = 0;

    std::optional<Client> m_client;
    std::uint64_t m_generation = 0;
    std::map<int, Pending> m_pending;
    std::uint64_t m_accepted = 0;

    ModeTracker m_tracker;
    Scrollback m_history{Scrollback::kDefaultLimit};
    double m_lastCheck = 0;
    bool m_redrawNudge = false;
};

void SessionServer::run(std::uint16_t rows, std::uint16_t cols, const std::vector<std::string> &argv)
{
    std::signal(SIGHUP, SIG_IGN);
    startProgram(rows, cols, argv);
    listen();
    m_lastCheck = monotonicSeconds();
    loop();
}

void SessionServer::startProgram(std::uint16_t rows, std::uint16_t cols, const std::vector<std::string> &argv)
{
    winsize size{};
    size.ws_row = atLeast(rows, 4);
    size.ws_col = atLeast(cols, 20);

    std::vector<char *> execArgs;
    execArgs.reserve(argv.size() + 1);
    for (const auto &arg : argv)
        execArgs.push_back(const_cast<char *>(arg.c_str()));
    execArgs.push_back(nullptr);

    const pid_t pid = forkpty(&m_terminal, nullptr, nullptr, &size);
    if (pid < 0)
        std::exit(1);
    if (pid == 0) {
        std::signal(SIGHUP, SIG_DFL);
        std::signal(SIGPIPE, SIG_DFL);
        execvp(execArgs[0], execArgs.data());
        _exit(127);
    }
    m_child = pid;
    fcntl(m_terminal, F_SETFD, FD_CLOEXEC);
    setNonBlocking(m_terminal);
}

void SessionServer::listen()
{
    ::unlink(m_sock.c_str());
    const auto address = socketAddress(m_sock);
    const int fd = address ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0) : -1;
    bool ok = fd >= 0;
    if (ok) {
        // Nobody else may connect in the moment between bind and chmod.
        const mode_t previous = ::umask(0077);
        ok = ::bind(fd, reinterpret_cast<const sockaddr *>(&*address), sizeof(sockaddr_un)) == 0;
        ::umask(previous);
    }
    if (ok)
        ok = ::listen(fd, 4) == 0;
    if (!ok) {
        if (fd >= 0)
            ::close(fd);
        ::kill(m_child, SIGHUP);
        std::exit(1);
    }
    m_listener = fd;
    ::chmod(m_sock.c_str(), 0600);
    struct stat info{};
    if (::stat(m_sock.c_str(), &info) == 0) {
        m_inode = info.st_ino;
        removeSocketOnSignals(m_sock, info);
    }
}

void SessionServer::loop()
{
    std::vector<pollfd> fds;
    std::vector<int> pendingPolled;
    for (;;) {
        // Build the wait set: terminal, listener, attached client, pending.
        fds.clear();
        const bool readTerminalNow = m_terminalOpen && (!m_client || m_client->queued() < kClientHighWater);
        const bool writeTerminalNow = m_terminalOpen && m_inputPos < m_input.size();
        short terminalEvents = short((readTerminalNow ? POLLIN : 0) | (writeTerminalNow ? POLLOUT : 0));
        fds.push_back({terminalEvents ? m_terminal : -1, terminalEvents, 0});
        const bool listen = monotonicSeconds() >= m_listenerPausedUntil;
        fds.push_back({listen ? m_listener : -1, POLLIN, 0});
        const std::uint64_t polledClient = m_client ? m_client->generation : 0;
        if (m_client) {
            const bool readClientNow = m_input.size() - m_inputPos < kInputHighWater;
            const short events = short((readClientNow ? POLLIN : 0) | (m_client->queued() ? POLLOUT : 0));
            fds.push_back({m_client->fd, events, 0});
        } else {
            fds.push_back({-1, 0, 0});
        }
        pendingPolled.clear();
        for (const auto &entry : m_pending) {
            fds.push_back({entry.first, POLLIN, 0});
            pendingPolled.push_back(entry.first);
        }

        int timeout = kPollTimeoutMs;
        const double now = monotonicSeconds();
        if (!m_terminalOpen || !listen)
            timeout = 100; // the program left its terminal (watch for its end), or the listener rests
        if (m_client && m_client->queued()) {
            const double left = m_client->lastProgress + kClientStallSeconds - now;
            timeout = std::min(timeout, std::max(0, int(left * 1000) + 1));
        }

        const int ready = ::poll(fds.data(), nfds_t(fds.size()), timeout);
        if (ready < 0 && errno != EINTR)
            killChild();
        if (ready > 0) {
            const short terminalReady = fds[0].revents;
            if (terminalReady & POLLOUT)
                flushInput();
            if (readTerminalNow && (terminalReady & (POLLIN | POLLHUP | POLLERR)))
                readTerminal();
            else if (!readTerminalNow && (terminalReady & (POLLHUP | POLLERR)) && m_inputPos < m_input.size())
                flushInput();

            if (fds[1].revents & POLLIN)
                acceptConnection();

            const short clientReady = fds[2].revents;
            if (polledClient && m_client && m_client->generation == polledClient && clientReady) {
                if (clientReady & POLLOUT)
                    flushClient();
                if (m_client && m_client->generation == polledClient) {
                    if (fds[2].events & POLLIN) {
                        if (clientReady & (POLLIN | POLLHUP | POLLERR))
                            readClient();
                    } else if (clientReady & (POLLHUP | POLLERR)) {
                        dropClient();
                    }
                }
            }

            for (std::size_t i = 0; i < pendingPolled.size(); ++i) {
                const int fd = pendingPolled[i];
                if ((fds[3 + i].revents & (POLLIN | POLLHUP | POLLERR)) && m_pending.count(fd))
                    readPending(fd);
            }
        }

        if (m_client && m_client->queued()
            && monotonicSeconds() - m_client->lastProgress > kClientStallSeconds)
            dropClient();

        if (!m_terminalOpen) {
            int status = 0;
            if (::waitpid(m_child, &status, WNOHANG) == m_child)
                programEnded(status, false);
        }
        if (monotonicSeconds() - m_lastCheck > kOrphanCheckInterval)
            orphanCheck();
    }
}

void SessionServer::readTerminal()
{
    ssize_t n = ::read(m_terminal, m_buffer.data(), m_buffer.size());
    if (n > 0) {
        // A terminal hands out at most a few KiB per read; whatever more is
        // already waiting goes into the same frame, up to the buffer's size.
        std::size_t total = std::size_t(n);
        while (total < m_buffer.size()) {
            const ssize_t more = ::read(m_terminal, m_buffer.data() + total, m_buffer.size() - total);
            if (more <= 0)
                break; // nothing more now; an end or error shows up on the next read
            total += std::size_t(more);
        }
        const std::string_view chunk(m_buffer.data(), total);
        m_tracker.feed(chunk);
        m_history.append(chunk);
        if (m_client)
            sendToClient(Frame::Output, chunk);
        return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    // End of file, or EIO once every descriptor of the terminal's other
    // side is closed: the program is gone, or at least has let go of it.
    terminalGone();
}

void SessionServer::terminalGone()
{
    m_terminalOpen = false;
    m_input.clear();
    m_inputPos = 0;
    for (int attempt = 0; attempt < kReapAttempts; ++attempt) {
        int status = 0;
        if (::waitpid(m_child, &status, WNOHANG) == m_child)
            programEnded(status, false);
        sleepMilliseconds(kReapPauseMs);
    }
    // Still running without a terminal: keep serving; the loop watches for
    // its end, and a kill frame or the orphan check can still end it.
}

void SessionServer::queueInput(std::string_view bytes)
{
    if (!m_terminalOpen || bytes.empty())
        return;
    if (m_inputPos == m_input.size()) {
        m_input.clear();
        m_inputPos = 0;
    }
    m_input.append(bytes);
    flushInput();
}

void SessionServer::flushInput()
{
    while (m_inputPos < m_input.size()) {
        const ssize_t n = ::write(m_terminal, m_input.data() + m_inputPos, m_input.size() - m_inputPos);
        if (n > 0) {
            m_inputPos += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break; // the program is not reading; wait until it can take more
        // Any other error loses what is left of the input.
        m_input.clear();
        m_inputPos = 0;
        return;
    }
    if (m_inputPos == m_input.size()) {
        m_input.clear();
        m_inputPos = 0;
    } else if (m_inputPos > (1 << 16) && m_inputPos > m_input.size() / 2) {
        m_input.erase(0, m_inputPos);
        m_inputPos = 0;
    }
}

void SessionServer::acceptConnection()
{
    // Take every waiting connection: the backlog is short, and probes that
    // arrive in a burst must not find it full.
    for (int i = 0; i < 64; ++i) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            // Out of descriptors: the listener stays readable, so rest it a
            // moment instead of spinning until connections go away.
            if (errno == EMFILE || errno == ENFILE)
                m_listenerPausedUntil = monotonicSeconds() + 0.1;
            return;
        }
        if (m_pending.size() >= kMaxPending) {
            const auto oldest = std::min_element(m_pending.begin(), m_pending.end(), [](const auto &a, const auto &b) {
                return a.second.order < b.second.order;
            });
            closePending(oldest->first);
        }
        m_pending[fd].order = ++m_accepted;
    }
}

void SessionServer::closePending(int fd)
{
    ::close(fd);
    m_pending.erase(fd);
}

std::size_t SessionServer::pendingBytes() const
{
    std::size_t total = 0;
    for (const auto &entry : m_pending)
        total += entry.second.reader.buffer().size();
    return total;
}

void SessionServer::readClient()
{
    const ssize_t n = ::recv(m_client->fd, m_buffer.data(), m_buffer.size(), 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    if (n <= 0) {
        dropClient();
        return;
    }
    const auto frames = m_client->reader.feed(std::string_view(m_buffer.data(), std::size_t(n)));
    if (m_client->reader.overflowed()) {
        dropClient();
        return;
    }
    handleClientFrames(frames, 0);
}

void SessionServer::handleClientFrames(const std::vector<DecodedFrame> &frames, std::size_t from)
{
    for (std::size_t i = from; i < frames.size(); ++i) {
        const auto &f = frames[i];
        switch (f.type) {
        case std::uint8_t(Frame::Input):
            queueInput(f.payload);
            break;
        case std::uint8_t(Frame::Resize):
            if (f.payload.size() == 4)
                resize(readU16(f.payload.data()), readU16(f.payload.data() + 2));
            break;
        case std::uint8_t(Frame::Kill):
            killChild();
        default:
            break;
        }
    }
}

void SessionServer::readPending(int fd)
{
    const ssize_t n = ::recv(fd, m_buffer.data(), m_buffer.size(), 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    if (n <= 0) {
        closePending(fd);
        return;
    }
    auto &reader = m_pending[fd].reader;
    const auto frames = reader.feed(std::string_view(m_buffer.data(), std::size_t(n)));
    if (reader.overflowed()) {
        closePending(fd);
        return;
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].type == std::uint8_t(Frame::Kill))
            killChild();
        if (frames[i].type == std::uint8_t(Frame::Attach)) {
            FrameReader kept = std::move(reader);
            m_pending.erase(fd);
            kept.setLimit(kMaxFramePayload);
            attach(fd, std::move(kept), frames, i + 1);
            return;
        }
    }
    if (pendingBytes() > kPendingBytesTotal)
        closePending(fd);
}

void SessionServer::attach(int fd, FrameReader reader, const std::vector<DecodedFrame> &frames, std::size_t after)
{
    if (m_client) {
        ::close(m_client->fd);
        m_client.reset();
    }
    Client client;
    client.fd = fd;
    client.reader = std::move(reader);
    client.generation = ++m_generation;
    client.lastProgress = monotonicSeconds();
    m_client = std::move(client);

    Bytes replay;
    if (m_tracker.altScreen())
        replay.assign(kAltScreenReplay, sizeof(kAltScreenReplay) - 1);
    else
        replay = m_history.bytes();
    replay += m_tracker.restore();
    if (!sendToClient(Frame::Output, replay))
        return;
    m_redrawNudge = true;
    handleClientFrames(frames, after);
}

void SessionServer::resize(std::uint16_t cols, std::uint16_t rows)
{
    rows = atLeast(rows, 4);
    cols = atLeast(cols, 20);
    winsize current{};
    const bool known = ::ioctl(m_terminal, TIOCGWINSZ, &current) == 0;
    if (m_redrawNudge && known && current.ws_row == rows && current.ws_col == cols) {
        // Same size as before: shrink for a moment so the program notices
        // and redraws for the viewer that just attached.
        winsize smaller{};
        smaller.ws_row = std::uint16_t(rows - 1);
        smaller.ws_col = cols;
        ::ioctl(m_terminal, TIOCSWINSZ, &smaller);
        sleepMilliseconds(30);
    }
    winsize size{};
    size.ws_row = rows;
    size.ws_col = cols;
    ::ioctl(m_terminal, TIOCSWINSZ, &size);
    m_redrawNudge = false;
}

bool SessionServer::sendToClient(Frame type, std::string_view payload)
{
    if (!m_client)
        return false;
    Client &c = *m_client;
    if (c.outPos == c.out.size()) {
        c.out.clear();
        c.outPos = 0;
        c.lastProgress = monotonicSeconds();
    }
    appendFrame(c.out, type, payload);
    return flushClient();
}

bool SessionServer::flushClient()
{
    Client &c = *m_client;
    bool progressed = false;
    while (c.outPos < c.out.size()) {
        const ssize_t n = sendNoSignal(c.fd, c.out.data() + c.outPos, c.out.size() - c.outPos);
        if (n > 0) {
            c.outPos += std::size_t(n);
            progressed = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        dropClient();
        return false;
    }
    if (progressed)
        c.lastProgress = monotonicSeconds();
    if (c.outPos == c.out.size()) {
        c.out.clear();
        c.outPos = 0;
    } else if (c.outPos > (1 << 20) && c.outPos > c.out.size() / 2) {
        c.out.erase(0, c.outPos);
        c.outPos = 0;
    }
    return true;
}

void SessionServer::drainClientBeforeExit()
{
    while (m_client && m_client->queued()) {
        if (!flushClient() || !m_client->queued())
            break;
        const double left = m_client->lastProgress + kClientStallSeconds - monotonicSeconds();
        if (left <= 0)
            break;
        pollfd p{m_client->fd, POLLOUT, 0};
        if (::poll(&p, 1, int(left * 1000) + 1) < 0 && errno != EINTR)
            break;
    }
}

void SessionServer::dropClient()
{
    if (!m_client)
        return;
    ::close(m_client->fd);
    m_client.reset();
}

void SessionServer::orphanCheck()
{
    m_lastCheck = monotonicSeconds();
    struct stat info{};
    if (::stat(m_sock.c_str(), &info) != 0 || info.st_ino != m_inode)
        killChild();
    if (m_home && ::access(m_home->c_str(), F_OK) != 0)
        killChild();
    int status = 0;
    if (::waitpid(m_child, &status, WNOHANG) == m_child)
        programEnded(status, true);
}

void SessionServer::programEnded(int status, bool fromOrphanCheck)
{
    const int code = exitCodeOf(status);
    if (fromOrphanCheck && m_terminalOpen) {
        // Forward what the terminal still holds; a background process that
        // keeps writing cannot hold the end up for long.
        std::size_t forwarded = 0;
        while (forwarded < Scrollback::kDefaultLimit) {
            const ssize_t n = ::read(m_terminal, m_buffer.data(), m_buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            forwarded += std::size_t(n);
            if (m_client)
                sendToClient(Frame::Output, std::string_view(m_buffer.data(), std::size_t(n)));
        }
    }
    if (!m_client)
        awaitLateViewer();
    if (m_client) {
        sendToClient(Frame::Exit, u32Payload(std::uint32_t(code)));
        drainClientBeforeExit();
        dropClient();
    }
    finish();
}

void SessionServer::awaitLateViewer()
{
    const double deadline = monotonicSeconds() + kLateViewerSeconds;
    std::vector<pollfd> fds;
    acceptConnection();
    while (!m_client && !m_pending.empty()) {
        const double left = deadline - monotonicSeconds();
        if (left <= 0)
            return;
        fds.clear();
        fds.push_back({m_listener, POLLIN, 0});
        for (const auto &entry : m_pending)
            fds.push_back({entry.first, POLLIN, 0});
        if (::poll(fds.data(), nfds_t(fds.size()), int(left * 1000) + 1) < 0 && errno != EINTR)
            return;
        if (fds[0].revents & POLLIN)
            acceptConnection();
        for (std::size_t i = 1; i < fds.size() && !m_client; ++i) {
            const int fd = fds[i].fd;
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)) || !m_pending.count(fd))
                continue;
            const ssize_t n = ::recv(fd, m_buffer.data(), m_buffer.size(), 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            if (n <= 0) {
                closePending(fd);
                continue;
            }
            auto &reader = m_pending[fd].reader;
            const auto frames = reader.feed(std::string_view(m_buffer.data(), std::size_t(n)));
            if (reader.overflowed() || pendingBytes() > kPendingBytesTotal) {
                closePending(fd);
                continue;
            }
            for (const auto &f : frames) {
                if (f.type != std::uint8_t(Frame::Attach))
                    continue;
                // Only the replay and the exit frame are left to send; input
                // and resizes have nothing to act on any more.
                m_pending.erase(fd);
                Client client;
                client.fd = fd;
                client.generation = ++m_generation;
                client.lastProgress = monotonicSeconds();
                m_client = std::move(client);
                Bytes replay = m_tracker.altScreen() ? Bytes(kAltScreenReplay, sizeof(kAltScreenReplay) - 1)
                                                     : m_history.bytes();
                replay += m_tracker.restore();
                sendToClient(Frame::Output, replay);
                break;
            }
        }
    }
}

void SessionServer::killChild()
{
    ::kill(-m_child, SIGHUP);
    ::kill(m_child, SIGHUP);
    bool exited = false;
    for (int attempt = 0; attempt < 30; ++attempt) {
        int status = 0;
        if (::waitpid(m_child, &status, WNOHANG) == m_child) {
            exited = true;
            break;
        }
        sleepMilliseconds(100);
    }
    if (!exited) {
        ::kill(-m_child, SIGKILL);
        ::kill(m_child, SIGKILL);
    }
    if (m_client) {
        sendToClient(Frame::Exit, u32Payload(0));
        drainClientBeforeExit();
        dropClient();
    }
    finish();
}

void SessionServer::finish()
{
    ::close(m_listener);
    struct stat info{};
    if (::stat(m_sock.c_str(), &info) == 0 && info.st_ino == m_inode)
        ::unlink(m_sock.c_str());
    std::exit(0);
}

} // namespace

void serve(const std::string &sock, const std::optional<std::string> &home, std::uint16_t rows,
           std::uint16_t cols, const std::vector<std::string> &argv)
{
    SessionServer server(sock, home);
    server.run(rows, cols, argv);
}

} // namespace vpty
