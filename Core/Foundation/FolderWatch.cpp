#include "Foundation/FolderWatch.h"

#include <QByteArrayView>
#include <QFile>
#include <QSet>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// A file renamed in or closed after writing is a file ready to read; a
// removal can end a wait too (a request given up). The folder's own move
// leaves the watch on a path that no longer names it.
constexpr uint32_t kMask = IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

} // namespace

FolderWatch::FolderWatch(QString suffix, QObject *parent)
    : QObject(parent), m_suffix(QFile::encodeName(suffix))
{
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        qWarning("Cannot watch folders (%s); they are polled instead", std::strerror(errno));
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FolderWatch::readEvents);
}

FolderWatch::~FolderWatch()
{
    // The notifier lets go of the descriptor before it is closed.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void FolderWatch::follow(const QStringList &folders)
{
    if (m_fd < 0)
        return;
    const QSet<QString> wanted(folders.cbegin(), folders.cend());
    const QStringList held = m_watches.keys();
    for (const QString &folder : held) {
        if (!wanted.contains(folder))
            drop(folder);
    }
    for (const QString &folder : wanted) {
        if (folder.isEmpty() || m_watches.contains(folder))
            continue;
        // Fails for a folder that is missing (it is tried again on the next
        // call) and past the user's watch limit.
        const int watch = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), kMask);
        if (watch < 0)
            continue;
        m_watches.insert(folder, watch);
        ++m_uses[watch];
    }
}

void FolderWatch::drop(const QString &folder)
{
    const int watch = m_watches.take(folder);
    if (--m_uses[watch] > 0)
        return;
    m_uses.remove(watch);
    ::inotify_rm_watch(m_fd, watch);
}

void FolderWatch::forget(int watch)
{
    m_uses.remove(watch);
    for (auto it = m_watches.begin(); it != m_watches.end();) {
        if (it.value() == watch)
            it = m_watches.erase(it);
        else
            ++it;
    }
}

void FolderWatch::readEvents()
{
    bool wake = false;
    bool everything = false;
    QStringList names;
    QSet<QByteArray> seen;
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        std::size_t at = 0;
        const auto end = static_cast<std::size_t>(length);
        while (at + sizeof(inotify_event) <= end) {
            inotify_event event{};
            std::memcpy(&event, buffer + at, sizeof event);
            const char *name = buffer + at + sizeof event;
            at += sizeof event + event.len;
            if (event.mask & IN_Q_OVERFLOW) {
                // Changes were lost: look at everything.
                wake = true;
                everything = true;
            } else if (event.mask & (IN_IGNORED | IN_MOVE_SELF)) {
                // The folder went away (or moved): the next follow() watches
                // whatever its path names then.
                if (event.mask & IN_MOVE_SELF)
                    ::inotify_rm_watch(m_fd, event.wd);
                forget(event.wd);
                wake = true;
                everything = true;
            } else if (event.len > 0 && at <= end && QByteArrayView(name).endsWith(m_suffix)) {
                wake = true;
                const QByteArray file(name);
                if (!seen.contains(file)) {
                    seen.insert(file);
                    names.append(QFile::decodeName(file));
                }
            }
        }
    }
    if (!wake)
        return;
    Q_EMIT woke();
    Q_EMIT wokeFor(everything ? QStringList() : names);
}
