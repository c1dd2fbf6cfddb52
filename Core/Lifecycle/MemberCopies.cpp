/*
 * Gets a team member's git copy ready and later brings its commits back under its branch. prepare
 * takes the repository and the copy separately, because names are remembered for the one while
 * HEAD is detached in the other; tidy later sweeps the first and follows the branch in the second.
 */
#include "Lifecycle/MemberCopies.h"

#include "Git/MemberHead.h"
#include "Git/SharedGitNames.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <exception>

namespace MemberCopies {

void prepare(const QString &repo, const QString &copy)
{
    SharedGitNames::remember(repo);
    MemberHead::detach(copy);
}

QCoro::Task<void> tidy(QPointer<AppStore> store, QUuid taskID)
{
    if (!store)
        co_return;
    // The optionals hold their own records, so nothing below points into the store's lists while
    // the git work runs.
    const std::optional<TaskItem> task = store->task(taskID);
    if (!task || !task->parentID || task->isMaestro() || task->isDemo() || task->worktree.isEmpty())
        co_return;
    const std::optional<Project> project = store->project(task->projectID);
    if (!project)
        co_return;
    QStringList removed;
    try {
        auto work = [repo = project->path, copy = task->worktree, branch = task->branch]() {
            // First what it left in the shared folder (a planted shallow
            // list would hide the history the branch is followed along).
            const QStringList removed = SharedGitNames::sweep(repo);
            MemberHead::follow(copy, branch);
            return removed;
        };
        removed = co_await store->runGit(std::move(work));
    } catch (const std::exception &) {
        co_return;
    }
    // The store may have gone during the wait.
    if (store && !removed.isEmpty())
        store->navigation().reportError(SharedGitNames::notice(task->title, removed));
}

} // namespace MemberCopies
