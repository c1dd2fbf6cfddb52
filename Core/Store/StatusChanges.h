#pragma once

// The one path by which a task's status changes, and the signal its followers
// (the chimes, notifications and flashes) hear it on. The store runs its own
// bookkeeping for a status change (the busy clock, the activity line, the
// avatar) before the signal goes out.

#include "Model/TaskStatus.h"
#include "Model/TaskStatusChange.h"

#include <QObject>
#include <QUuid>

#include <functional>

class AppStore;
struct TaskItem;

class StatusChanges : public QObject
{
    Q_OBJECT

public:
    // The store's one instance (made on first use, owned by the store).
    static StatusChanges &of(AppStore &store);

Q_SIGNALS:
    // A task's status moved, through changeStatus or any other update.
    void statusChanged(const QUuid &taskID, TaskStatus from, TaskStatus to);

private:
    explicit StatusChanges(AppStore *store);
};

// Moves the status of the store's task with this id as the event asks (see
// statusAfter), in one update with the other fields the same event changes.
// Nothing when there is no such task.
void changeStatus(AppStore &store, const QUuid &taskID, const TaskStatusEvent &event,
                  const std::function<void(TaskItem &)> &alsoChange = {});
