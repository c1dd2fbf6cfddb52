#include "SessionServer.h"

#include "Clock.h"
#include "SocketAddress.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <termios.h>
#include <unistd.h>

namespace vpty {

namespace {

// When the program ends while a viewer is still connecting (a program that
// fails at once), the server waits this long for its attach so the viewer
// learns the exit code instead of seeing the connection just close.
constexpr double kLateViewerSeconds = 1.0;

const char kAltScreenReplay[] = "\x1b[?1049h\x1b[H\x1b[2J";

} // namespace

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
        if (frames[i].type == std::uint8_t(Frame::Foreground)) {
            answerForeground(fd);
            return;
        }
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

void SessionServer::answerForeground(int fd)
{
    // Which process group reads the keyboard: the app types a message only
    // when that is the program, not the shell the terminal falls back to.
    pid_t group = m_terminalOpen ? ::tcgetpgrp(m_child.terminal()) : -1;
    if (group < 0)
        group = 0;
    writeAll(fd, frame(Frame::Foreground, u32Payload(std::uint32_t(group))));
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

    if (!sendToClient(Frame::Output, replay()))
        return;
    m_redrawNudge = true;
    handleClientFrames(frames, after);
}

// What a viewer that attaches is sent first: the history (or a cleared
// alternate screen) and the modes the program set. A character the last read
// of the terminal cut in two goes after the modes, so the output that follows
// finishes it instead of a mode sequence breaking it.
Bytes SessionServer::replay() const
{
    const std::string &history = m_history.bytes();
    const std::size_t unfinished = m_history.unfinishedCharacter();
    Bytes out = m_tracker.altScreen() ? Bytes(kAltScreenReplay, sizeof(kAltScreenReplay) - 1)
                                      : history.substr(0, history.size() - unfinished);
    out += m_tracker.restore();
    out.append(history, history.size() - unfinished, unfinished);
    return out;
}

bool SessionServer::sendToClient(Frame type, std::string_view payload)
{
    if (!m_client)
        return false;
    Client &c = *m_client;
    if (c.outPos < c.out.size()) {
        appendFrame(c.out, type, payload);
        return flushClient();
    }
    c.out.clear();
    c.outPos = 0;
    c.lastProgress = monotonicSeconds();
    // Nothing waits before it: the frame goes out from where it lies, and
    // only what the socket does not take now is queued.
    char header[kFrameHeaderSize];
    frameHeader(header, type, std::uint32_t(payload.size()));
    iovec parts[2] = {{header, sizeof header}, {const_cast<char *>(payload.data()), payload.size()}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = payload.empty() ? 1 : 2;
    ssize_t n;
    do {
        n = ::sendmsg(c.fd, &message, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        dropClient();
        return false;
    }
    const std::size_t sent = n > 0 ? std::size_t(n) : 0;
    if (sent < sizeof header)
        c.out.append(header + sent, sizeof header - sent);
    const std::size_t payloadSent = sent > sizeof header ? sent - sizeof header : 0;
    c.out.append(payload.data() + payloadSent, payload.size() - payloadSent);
    return true;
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
                sendToClient(Frame::Output, replay());
                break;
            }
        }
    }
}

} // namespace vpty
