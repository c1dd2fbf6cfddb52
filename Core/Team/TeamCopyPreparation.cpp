/*
 * Hands the steps of readying a task copy to TaskCopyPrep, one as a closure for the caller to run
 * and one through the store's git queue.
 */
#include "Team/TeamCopyPreparation.h"

#include "Store/AppStore.h"
#include "Team/TaskCopyPrep.h"

TeamCopyPreparation::TeamCopyPreparation(AppStore &store)
    : m_store(&store)
{
}

std::function<void()> TeamCopyPreparation::preparation(const Project &project, const QString &worktree) const
{
    // Captured by value, so the closure can outlive the caller's arguments.
    return [project, worktree] { TaskCopyPrep::prepareCopy(project, worktree); };
}

void TeamCopyPreparation::writeEnvironment(const Project &project, const TaskItem &task)
{
    // Null once the store is destroyed; nothing is queued then.
    if (m_store)
        TaskCopyPrep::queueCopyEnvironment(m_store->gitQueue(), project, task);
}

qint64 TeamCopyPreparation::freePort() const
{
    return anyFreePort();
}
