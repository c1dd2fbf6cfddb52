/*
 * Keeps one open, share-locked descriptor per task copy, with m_held as the record of them. keep()
 * first walks the requested folders, checking or taking each lock, then closes whatever was not
 * asked for. A step that fails leaves the copy out of the map, so the next call that names it
 * tries again.
 */
#include "Channels/PresenceLocks.h"

#include "Foundation/ConfinedFolder.h"

#include <QSet>

#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder the lock lives in: the request folder's parent, below the
// copy and without links.
std::optional<ConfinedFolder> lockFolder(const PresenceLocks::Folder &folder)
{
    // "a/b" gives "a"; "b" (-1) and "/b" (0) have no parent below the copy and give nothing.
    const qsizetype slash = folder.relative.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return std::nullopt;
    const std::optional<ConfinedFolder> copy = ConfinedFolder::open(folder.copy);
    return copy ? copy->sub(folder.relative.left(slash)) : std::nullopt;
}

bool sameFile(int fd, dev_t device, ino_t inode)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_dev == device && st.st_ino == inode;
}

} // namespace

PresenceLocks::~PresenceLocks()
{
    for (const Held &held : std::as_const(m_held))
        ::close(held.fd);
}

void PresenceLocks::keep(const QList<Folder> &folders, bool verify)
{
    QSet<QString> wanted;
    for (const Folder &folder : folders) {
        wanted.insert(folder.copy);
        const auto current = m_held.constFind(folder.copy);
        if (current != m_held.cend() && !verify)
            continue;
        const std::optional<ConfinedFolder> dir = lockFolder(folder);
        if (current != m_held.cend()) {
            // Still the file at the name: nothing to do. A file removed or
            // replaced since (the folder made again, or the agent's own
            // doing) is locked afresh.
            bool same = false;
            if (dir) {
                const int probe = dir->openFile(QLatin1String(fileName), O_RDONLY);
                if (probe >= 0) {
                    // The held descriptor keeps its inode in use, so a new file cannot match by
                    // being given the same number.
                    same = sameFile(probe, current->device, current->inode);
                    ::close(probe);
                }
            }
            if (same)
                continue;
            ::close(current->fd);
            // Reached also when the folder no longer opens, so that lock is dropped too. `current`
            // is invalid after this.
            m_held.remove(folder.copy);
        }
        if (!dir)
            continue;
        const int fd = dir->openFile(QLatin1String(fileName), O_RDWR | O_CREAT, 0600);
        if (fd < 0)
            continue;
        struct stat st {};
        // LOCK_NB keeps the caller from blocking while another process holds the file exclusively;
        // shared holders do not conflict.
        if (::fstat(fd, &st) != 0 || ::flock(fd, LOCK_SH | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        m_held.insert(folder.copy, Held{fd, st.st_dev, st.st_ino});
    }
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        ::close(it->fd);
        it = m_held.erase(it);
    }
}
