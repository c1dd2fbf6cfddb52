#pragma once

// What the person hears and sees when a task arrives in review: the "done"
// chime, the island's flash with the task's line counts and the desktop
// notification. Follows the store's status changes; the sound and the
// notification go out through ReviewAlerts (the app's chime and notifier,
// or a recorder in tests).

#include "Model/TaskItem.h"
#include "Model/TaskStatus.h"
#include "Store/StoreServices.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <memory>

class AppStore;

class ReviewAlerts
{
public:
    virtual ~ReviewAlerts() = default;
    virtual void playChime(ChimeKind kind, bool enabled, const QDateTime &now) = 0;
    virtual void notifyFinished(const TaskItem &task, const QString &agent, const QString &text) = 0;
    // A copy that may be kept for later, when the announcement waits for the
    // task's change count; none makes it announce at once.
    virtual std::shared_ptr<ReviewAlerts> kept() const { return nullptr; }

protected:
    ReviewAlerts() = default;
    ReviewAlerts(const ReviewAlerts &) = default;
    ReviewAlerts &operator=(const ReviewAlerts &) = default;
};

namespace ReviewArrival {

// "+12 −3": the plus sign followed directly by the added count, a space, a
// U+2212 MINUS SIGN and the deleted count.
QString lineCounts(qint64 added, qint64 deleted);

// Reacts to one status change of the store's task.
void react(AppStore &store, ReviewAlerts &alerts, const QUuid &taskID, TaskStatus from, TaskStatus to);

} // namespace ReviewArrival
