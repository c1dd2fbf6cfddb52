#pragma once

// Leftover task copies: the copies of archived tasks and the folders in the
// task-copies folder that no task points to, their sizes on disk, and their
// removal (optionally with their merged branches).

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class AppStore;

struct Leftover
{
    Q_GADGET
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(QString title MEMBER title)

public:
    QString path;
    QString title;
    std::optional<QUuid> taskID;
    std::optional<QString> repo;
    std::optional<QString> branch;
    std::optional<qint64> kilobytes;

    bool operator==(const Leftover &) const = default;
};

namespace Cleanup {

// The path in the form paths are compared in: links resolved, a leading
// "/private" dropped.
QString normalised(const QString &path);

// Main thread; lists two folder levels and checks existence.
QList<Leftover> leftovers(const AppStore &store);

// Kilobytes on disk (du -sk); blocking for up to 60 seconds.
std::optional<qint64> size(const QString &path);

// Removes the leftovers on the git queue; completes when all are done.
QCoro::Task<void> cleanUp(AppStore *store, QList<Leftover> leftovers, bool deleteMergedBranches);

// Blocking; on the git queue. What the copy holds beyond its last step is
// saved first; only folders inside the task-copies folder are deleted.
void removeWorktree(const QString &path, const std::optional<QString> &repo, const std::optional<QString> &branch,
                    bool deleteMergedBranch);

void removeWorktreeAfterDelivery(AppStore &store, const QUuid &taskID);

} // namespace Cleanup

Q_DECLARE_METATYPE(Leftover)
