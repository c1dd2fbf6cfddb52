#include "ReplyWatch.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

ReplyWatch::ReplyWatch(const std::string &folder, const std::string &name)
    : m_name(name)
{
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return;
    // The app publishes its reply by renaming it into place; a writer that
    // writes in place is done when it closes the file. A request folder that
    // is a link is not watched through it (the link could name any folder):
    // the waits are then plain sleeps, and each look still finds the reply.
    if (::inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_ONLYDIR | IN_DONT_FOLLOW) < 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

ReplyWatch::~ReplyWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ReplyWatch::wait(std::chrono::milliseconds most)
{
    using Clock = std::chrono::steady_clock;
    if (m_fd < 0) {
        std::this_thread::sleep_for(most);
        return false;
    }
    const auto end = Clock::now() + most;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd watched{m_fd, POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            // The watch broke: wait out the rest as a plain sleep.
            ::close(m_fd);
            m_fd = -1;
            std::this_thread::sleep_until(end);
            return false;
        }
        if (ready == 0)
            return false;
        if (arrived())
            return true;
    }
}

// Drains what the kernel reported; true when the file was among it.
bool ReplyWatch::arrived()
{
    bool found = false;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            return found;
        std::size_t at = 0;
        const auto end = static_cast<std::size_t>(length);
        while (at + sizeof(inotify_event) <= end) {
            inotify_event event{};
            std::memcpy(&event, buffer + at, sizeof event);
            const char *name = buffer + at + sizeof event;
            at += sizeof event + event.len;
            // Lost events, or the folder itself gone: worth a look.
            if (event.mask & (IN_Q_OVERFLOW | IN_IGNORED))
                found = true;
            else if (event.len > 0 && at <= end && m_name == name)
                found = true;
        }
    }
}
