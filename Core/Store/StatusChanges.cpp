/*
 * Keeps one StatusChanges object per store as the store's child, and applies status events through
 * the store's update.
 */
#include "Store/StatusChanges.h"

#include "Store/AppStore.h"

StatusChanges::StatusChanges(AppStore *store) : QObject(store) {}

StatusChanges &StatusChanges::of(AppStore &store)
{
    // The constructor parents the object to the store, so the child list itself remembers it and
    // later calls find it here.
    if (auto *made = store.findChild<StatusChanges *>(QString(), Qt::FindDirectChildrenOnly))
        return *made;
    return *new StatusChanges(&store);
}

void changeStatus(AppStore &store, const QUuid &taskID, const TaskStatusEvent &event,
                  const std::function<void(TaskItem &)> &alsoChange)
{
    // The status is set first, so alsoChange already sees the new one; an empty function is
    // skipped.
    store.update(taskID, [event, alsoChange](TaskItem &t) {
        t.status = statusAfter(t.status, event);
        if (alsoChange)
            alsoChange(t);
    });
}
