#include "Lifecycle/TaskStops.h"

#include "Lifecycle/StepJobs.h"
#include "Store/AppStore.h"

#include <QPointer>

namespace TaskStops {

namespace {

// Runs `stop` after the task copy's changes are kept as a manual step (none
// is made when nothing changed). Maestro and demo tasks keep no manual
// steps, so they stop at once. A step that cannot be saved reports its
// error through the store; the copy stays on disk either way, so the stop
// still goes ahead.
void afterKeepingWork(AppStore &store, const QUuid &taskID, void (AppStore::*stop)(const QUuid &))
{
    const std::optional<TaskItem> task = store.task(taskID);
    if (!task)
        return;
    if (task->isMaestro() || task->isDemo() || task->worktree.isEmpty()) {
        (store.*stop)(taskID);
        return;
    }
    QPointer<AppStore> alive(&store);
    Steps::snapshot(store, taskID, TurnKind::manual, std::nullopt, std::nullopt, false,
                    [alive, taskID, stop](std::optional<Turn>) {
                        if (alive)
                            (alive.data()->*stop)(taskID);
                    });
}

} // namespace

void archive(AppStore &store, const QUuid &taskID)
{
    afterKeepingWork(store, taskID, qOverload<const QUuid &>(&AppStore::archive));
}

void restartAgent(AppStore &store, const QUuid &taskID)
{
    afterKeepingWork(store, taskID, qOverload<const QUuid &>(&AppStore::restartAgent));
}

} // namespace TaskStops
