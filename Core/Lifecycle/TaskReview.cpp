/*
 * Moves a task out of review through changeStatus, then saves; an unknown id or another status
 * returns false before anything changes.
 */
#include "Lifecycle/TaskReview.h"

#include "Store/AppStore.h"
#include "Store/StatusChanges.h"

namespace TaskReview {

bool markReviewed(AppStore &store, const QUuid &taskID)
{
    const std::optional<TaskItem> task = store.task(taskID);
    if (!task || task->status != TaskStatus::review)
        return false;
    changeStatus(store, taskID, TaskStatusEvent::of(TaskStatusEvent::Kind::reviewed));
    store.save();
    return true;
}

} // namespace TaskReview
