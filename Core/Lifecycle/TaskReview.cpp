#include "Lifecycle/TaskReview.h"

#include "Store/AppStore.h"

namespace TaskReview {

bool markReviewed(AppStore &store, const QUuid &taskID)
{
    const std::optional<TaskItem> task = store.task(taskID);
    if (!task || task->status != TaskStatus::review)
        return false;
    store.update(taskID, [](TaskItem &t) { t.status = TaskStatus::idle; });
    store.save();
    return true;
}

} // namespace TaskReview
