#include "Server.h"

#include "Clock.h"
#include "SessionServer.h"
#include "SocketAddress.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vpty {

namespace {

constexpr int kPollTimeoutMs = 2000;
// A session quiet this long gives back the room its buffers do not use.
constexpr int kIdleReleaseMs = 500;
constexpr double kOrphanCheckInterval = 2.0;
// While the viewer has this much output queued the terminal is not read,
// so the program waits for a slow viewer instead of filling memory.
constexpr std::size_t kClientHighWater = 1 << 20;
// Keyboard input waiting for a program that does not read it; past this the
// viewer's frames wait in its socket.
constexpr std::size_t kInputHighWater = 1 << 20;
// How long to keep checking for the program's status after its terminal
// closed before going back to serving (it may have detached from it).
constexpr int kReapAttempts = 20;
constexpr long kReapPauseMs = 5;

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

} // namespace

void SessionServer::run(std::uint16_t rows, std::uint16_t cols, const std::vector<std::string> &argv)
{
    std::signal(SIGHUP, SIG_IGN);
    // Large buffers (the history, a queue) come from mappings of their own
    // that go back to the system when freed. By default malloc raises this
    // threshold after the first such buffer is freed, and the next ones then
    // come from the heap, whose freed room stays with the process.
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    m_child.start(atLeast(rows, 4), atLeast(cols, 20), argv);
    listen();
    m_lastCheck = monotonicSeconds();
    loop();
}

void SessionServer::listen()
{
    // A SIGTERM or SIGINT between the socket appearing and its handler being
    // in place would end the server and leave the socket behind: hold them
    // until the handler is in place.
    sigset_t ending, previousMask;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    ::sigprocmask(SIG_BLOCK, &ending, &previousMask);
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
        ::kill(m_child.pid(), SIGHUP);
        std::exit(1);
    }
    m_listener = fd;
    ::chmod(m_sock.c_str(), 0600);
    struct stat info{};
    if (::stat(m_sock.c_str(), &info) == 0) {
        m_inode = info.st_ino;
        removeSocketOnSignals(m_sock, info);
    }
    ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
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
        fds.push_back({terminalEvents ? m_child.terminal() : -1, terminalEvents, 0});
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
        if (m_spare)
            timeout = std::min(timeout, kIdleReleaseMs);
        if (m_client && m_client->queued()) {
            const double left = m_client->lastProgress + kClientStallSeconds - now;
            timeout = std::min(timeout, std::max(0, int(left * 1000) + 1));
        }

        const int ready = ::poll(fds.data(), nfds_t(fds.size()), timeout);
        if (ready < 0 && errno != EINTR)
            killChild();
        if (ready == 0 && m_spare)
            releaseSpare();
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
            if (m_child.reap(&status))
                programEnded(status, false);
        }
        if (monotonicSeconds() - m_lastCheck > kOrphanCheckInterval)
            orphanCheck();
    }
}

void SessionServer::readTerminal()
{
    ssize_t n = ::read(m_child.terminal(), m_buffer.data(), m_buffer.size());
    if (n > 0) {
        // A terminal hands out at most a few KiB per read; whatever more is
        // already waiting goes into the same frame, up to the buffer's size.
        std::size_t total = std::size_t(n);
        while (total < m_buffer.size()) {
            const ssize_t more = ::read(m_child.terminal(), m_buffer.data() + total, m_buffer.size() - total);
            if (more <= 0)
                break; // nothing more now; an end or error shows up on the next read
            total += std::size_t(more);
        }
        const std::string_view chunk(m_buffer.data(), total);
        m_tracker.feed(chunk);
        m_history.append(chunk);
        m_spare = true;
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

void SessionServer::releaseSpare()
{
    m_spare = false;
    m_history.releaseSpare();
    // A queue or an input buffer that once held a flood keeps its size
    // when emptied.
    if (m_client && !m_client->queued())
        Bytes().swap(m_client->out);
    if (m_inputPos == m_input.size())
        Bytes().swap(m_input);
}

void SessionServer::terminalGone()
{
    m_terminalOpen = false;
    m_input.clear();
    m_inputPos = 0;
    for (int attempt = 0; attempt < kReapAttempts; ++attempt) {
        int status = 0;
        if (m_child.reap(&status))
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
        const ssize_t n = ::write(m_child.terminal(), m_input.data() + m_inputPos, m_input.size() - m_inputPos);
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

void SessionServer::resize(std::uint16_t cols, std::uint16_t rows)
{
    rows = atLeast(rows, 4);
    cols = atLeast(cols, 20);
    winsize current{};
    const bool known = ::ioctl(m_child.terminal(), TIOCGWINSZ, &current) == 0;
    if (m_redrawNudge && known && current.ws_row == rows && current.ws_col == cols) {
        // Same size as before: shrink for a moment so the program notices
        // and redraws for the viewer that just attached.
        winsize smaller{};
        smaller.ws_row = std::uint16_t(rows - 1);
        smaller.ws_col = cols;
        ::ioctl(m_child.terminal(), TIOCSWINSZ, &smaller);
        sleepMilliseconds(30);
    }
    winsize size{};
    size.ws_row = rows;
    size.ws_col = cols;
    ::ioctl(m_child.terminal(), TIOCSWINSZ, &size);
    m_redrawNudge = false;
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
    if (m_child.reap(&status))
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
            const ssize_t n = ::read(m_child.terminal(), m_buffer.data(), m_buffer.size());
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

void SessionServer::killChild()
{
    m_child.kill();
    if (m_client) {
        sendToClient(Frame::Exit, u32Payload(0));
        drainClientBeforeExit();
        dropClient();
    }
    finish();
}

void SessionServer::finish()
{
    m_child.leaveGroup();
    ::close(m_listener);
    struct stat info{};
    if (::stat(m_sock.c_str(), &info) == 0 && info.st_ino == m_inode)
        ::unlink(m_sock.c_str());
    std::exit(0);
}

void serve(const std::string &sock, const std::optional<std::string> &home, std::uint16_t rows,
           std::uint16_t cols, const std::vector<std::string> &argv)
{
    SessionServer server(sock, home);
    server.run(rows, cols, argv);
}

} // namespace vpty
