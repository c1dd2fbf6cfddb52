#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// Tells the agents' tool, from inside a sandbox that hides the data folder,
// that the app serves a task's request folder: the app holds a shared lock
// on "app.lock" beside that folder (in the copy's ".varnel"), as it holds
// one in the data folder. The tool only learns from it whether to wait for
// an answer; the lock grants nothing, so a lock the agent takes there
// itself only keeps its own tool waiting.
class PresenceLocks
{
public:
    PresenceLocks() = default;
    ~PresenceLocks();
    PresenceLocks(const PresenceLocks &) = delete;
    PresenceLocks &operator=(const PresenceLocks &) = delete;

    // Holds the lock beside each of these request folders ("<copy>/<a>/<b>"
    // for a copy and its relative folder) and lets go of every other. With
    // `verify`, a lock already held is taken again when its file was
    // removed or replaced. A folder reached only through a link, or a lock
    // that cannot be had now, is tried at the next call.
    struct Folder
    {
        QString copy;
        QString relative;
    };
    void keep(const QList<Folder> &folders, bool verify = true);

    bool holds(const QString &copy) const { return m_held.contains(copy); }

    static constexpr const char *fileName = "app.lock";

private:
    struct Held
    {
        int fd = -1;
        dev_t device = 0;
        ino_t inode = 0;
    };
    QHash<QString, Held> m_held; // by copy
};
