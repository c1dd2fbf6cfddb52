/*
 * Undoes a new copy in a fixed order: the folder goes first, because "worktree prune" drops only
 * the records of folders that are missing, and the branch goes last.
 */
#include "Lifecycle/CopyDiscard.h"

#include "Lifecycle/TaskCopies.h"

#include "Git/Git.h"
#include "Git/GitError.h"

#include <QFileInfo>

namespace CopyDiscard {

void discard(const QString &repo, const QString &branch, const QString &path, const QString &startCommit)
{
    // exists() follows links and is false for a dangling one, so isSymLink() is needed to catch
    // it.
    if (!path.isEmpty() && (QFileInfo::exists(path) || QFileInfo(path).isSymLink()))
        TaskCopies::deleteFolder(path);
    try {
        Git::run({QStringLiteral("worktree"), QStringLiteral("prune")}, repo);
    } catch (const GitError &) {
    }
    if (branch.isEmpty() || startCommit.isEmpty())
        return;
    try {
        // With the old value given, git refuses when the branch moved on.
        Git::run({QStringLiteral("update-ref"), QStringLiteral("-d"), QStringLiteral("refs/heads/") + branch,
                  startCommit},
                 repo);
    } catch (const GitError &) {
    }
}

} // namespace CopyDiscard
