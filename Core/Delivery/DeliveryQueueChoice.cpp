// Which tasks may be queued, which are ready now, and the order rules of the
// queue's set-up.

#include "Delivery/DeliveryQueue.h"

#include <algorithm>

namespace {

bool hasChangedStep(const QList<Turn> &own)
{
    return std::any_of(own.begin(), own.end(), [](const Turn &t) { return t.files > 0; });
}

// The project, archive, maestro, demo and branch tests come first; the task's own turns are looked
// at only for tasks that pass them.
bool qualifies(const TaskItem &task, const QUuid &projectID)
{
    if (task.projectID != projectID || task.archived || task.isMaestro() || task.isDemo() || task.branch.isEmpty())
        return false;
    const QList<Turn> own = task.ownTurns();
    // last() below needs at least one turn, so the empty list must be turned away before it.
    if (own.isEmpty() || !hasChangedStep(own))
        return false;
    const Turn &last = own.last();
    // A last step standing on the base commit leaves nothing to deliver, even when earlier steps
    // changed files.
    if (last.commit == task.baseCommit)
        return false;
    // A step saved exactly at the delivery time was delivered with it.
    return !task.deliveredAt || last.date > *task.deliveredAt;
}

} // namespace

QList<TaskItem> DeliveryQueue::candidates(const QList<TaskItem> &tasks, const QUuid &projectID)
{
    QList<TaskItem> out;
    for (const TaskItem &task : tasks) {
        if (qualifies(task, projectID))
            out.append(task);
    }
    // Tasks in review come first, then the oldest; equal creation times keep the order of the
    // given list.
    std::stable_sort(out.begin(), out.end(), [](const TaskItem &a, const TaskItem &b) {
        const bool aReview = a.status == TaskStatus::review;
        const bool bReview = b.status == TaskStatus::review;
        if (aReview != bReview)
            return aReview;
        return a.createdAt < b.createdAt;
    });
    return out;
}

// No task counts as not ready. Unlike qualifies, this looks at neither the branch nor an earlier
// delivery.
bool DeliveryQueue::isReady(const std::optional<TaskItem> &task)
{
    if (!task || task->archived)
        return false;
    if (task->status != TaskStatus::review && task->status != TaskStatus::idle)
        return false;
    return hasChangedStep(task->ownTurns());
}

QSet<QUuid> DeliveryQueue::defaultSelection(const QList<TaskItem> &tasks)
{
    QSet<QUuid> out;
    for (const TaskItem &task : tasks) {
        if (task.status == TaskStatus::review)
            out.insert(task.id);
    }
    return out;
}

// Selected ids missing from the order are dropped.
QList<QUuid> DeliveryQueue::queueOrder(const QList<QUuid> &order, const QSet<QUuid> &selected)
{
    QList<QUuid> out;
    for (const QUuid &id : order) {
        if (selected.contains(id))
            out.append(id);
    }
    return out;
}

QList<QUuid> DeliveryQueue::moved(const QList<QUuid> &order, const QUuid &id, int by)
{
    const qsizetype from = order.indexOf(id);
    if (from < 0)
        return order;
    // In a list of four, moving index 1 by 5 gives 6, held to 3; by -3 gives -2, held to 0. The id
    // was found, so the upper bound is never negative.
    const qsizetype to = std::clamp<qsizetype>(from + by, 0, order.size() - 1);
    if (to == from)
        return order;
    QList<QUuid> out = order;
    out.removeAt(from);
    out.insert(to, id);
    return out;
}

QList<QUuid> DeliveryQueue::moved(const QList<QUuid> &order, const QUuid &id, const QUuid &onto)
{
    if (id == onto)
        return order;
    const qsizetype from = order.indexOf(id);
    const qsizetype to = order.indexOf(onto);
    if (from < 0 || to < 0)
        return order;
    QList<QUuid> out = order;
    out.removeAt(from);
    // The target index was taken before the removal, so an item moved down lands after onto and
    // one moved up lands before it. In A B C D, A onto C gives B C A D, and D onto B gives A D B
    // C.
    out.insert(to, id);
    return out;
}
