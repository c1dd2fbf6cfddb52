#pragma once

// The store's delivery queues: at most one per project, kept in
// AppStore::deliveryQueues and saved with the state file, so a queue stopped
// by a quit or a crash is found again after the restart (paused: nothing
// delivers by itself). Here the queues are started, resumed, settled after a
// conflict (finished on screen, undone, or handed to a new agent's task) and
// dropped. Every call is made on the main thread and returns at once; the
// git work runs on the store's serial git queue.

#include "Delivery/DeliveryQueue.h"
#include "Model/StoredQueue.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <optional>

class AppStore;

namespace DeliveryQueues {

// The project's queue, or none.
std::optional<DeliveryQueue> queue(const AppStore &store, const QUuid &projectID);
// Stores the queue as its project's entry and saves the state.
void put(AppStore &store, const DeliveryQueue &queue);

// Stores a new queue and starts it; nothing is replaced while the project's
// queue runs, and an empty queue is not stored.
void start(AppStore &store, const DeliveryQueue &queue);
// Starts a drive loop for the project's queue unless there is none or one
// is running.
void continueDeliveryQueue(AppStore &store, const QUuid &projectID);
// Gives one item a state; nothing else.
void setState(AppStore &store, const QUuid &projectID, const QUuid &task, const DeliveryQueue::State &state);
// The user's way past a blocked item: skipped, or waiting to be tried again
// at its place. A merge of the task left in conflict is undone first, then
// the queue goes on.
void resumeBlocked(AppStore &store, const QUuid &projectID, const QUuid &task, const DeliveryQueue::State &state);
// The conflict of the item was finished on screen: once the project's
// checkout shows the merge done, it counts as merged into the conflict's
// target and the queue goes on (the check runs on the git queue).
void queueConflictResolved(AppStore &store, const QUuid &projectID, const QUuid &task);
// Undoes the item's conflicted merge, puts it back to waiting and keeps the
// notice; the queue stays stopped.
void queuePause(AppStore &store, const QUuid &projectID, const QUuid &task, const std::optional<QString> &notice);
// Undoes the item's conflicted merge and hands the work to a new agent's
// task working in a fresh copy; the rest of the queue goes on.
void queueAskAgent(AppStore &store, const QUuid &projectID, const QUuid &task);
// Drops the project's queue unless it runs. Touches neither git nor a task.
void clearDeliveryQueue(AppStore &store, const QUuid &projectID);
// The queue sheet closed: a queue stopped at a conflict is paused (its
// merge undone) so the project's checkout is not left mid-merge unseen.
void sheetClosed(AppStore &store, const QUuid &projectID);

// The store holds each queue as the record the state file keeps
// (Model/StoredQueue.h): the queue's own stored form, which only this code
// reads and writes.
StoredQueue stored(const DeliveryQueue &queue);
// The queue a record holds; none when its form cannot be read (the record
// then stays as it was written until a new queue of the project replaces
// it). A queue read back at start-up that was being driven when the app
// ended is paused: its item in delivery goes back to waiting (delivering it
// again is safe: a delivered branch merges as "already up to date") and a
// notice says so.
std::optional<DeliveryQueue> fromStored(const StoredQueue &record);

// The notices the queue shows, for the sheet.
QString closedNotice(const QString &title);
QString undoneNotice(const QString &title);
QString restartNotice();

} // namespace DeliveryQueues
