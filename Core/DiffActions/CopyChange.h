#pragma once

// A change the user makes to a task copy from the review (undoing one block,
// putting one file back), kept between two steps so that it can itself be
// undone: what the copy held before is saved first (when it differs from
// the last step), the change runs on the store's git queue, and the result
// is saved as the task's next manual step through the store's snapshot.
// Everything runs as one job of the store's chain, after the step jobs
// queued before it.
//
// The change is refused while the task's agent is at work: the step would
// hold the agent's half-done edits, and the agent could write over the
// change. A Maestro or demo task gets the change but no step.

#include "Model/TaskItem.h"

#include <QString>
#include <QUuid>

#include <functional>

class AppStore;

namespace CopyChange {

struct Request
{
    QUuid taskID;
    // The note of the step that keeps the copy as it was.
    QString beforeSummary;
    // The note of the step that keeps the change.
    QString afterSummary;
    // The refusal while the agent works.
    QString busyText;
    // The alert when the change fails, given the error's description.
    std::function<QString(const QString &)> failureText;
    // The change itself, given the task copy's folder. Runs on the git
    // queue; throws on failure (and then leaves the copy as it was).
    std::function<void(const QString &)> work;
};

// Whether changes of this task are kept as steps (not a Maestro task, not a
// demo task).
bool keepsSteps(const TaskItem &task);

// Queues the change; returns at once.
void run(AppStore &store, Request request);

} // namespace CopyChange
