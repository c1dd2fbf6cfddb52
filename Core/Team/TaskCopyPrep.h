#pragma once

// Readying a new task copy: the project's shared dependency folders linked
// in, the copy's own request folder for the varnel tool, the project's
// listed files copied; and afterwards the copy's env file with its own port.

#include "Model/Project.h"
#include "Model/TaskItem.h"

#include <QString>

class SerialQueue;

namespace TaskCopyPrep {

// The three steps, in order; a step that fails is dropped and the next one
// runs, so nothing here throws. Blocking: run it on the git queue, right
// after the copy's worktree was made.
void prepareCopy(const Project &project, const QString &worktree);

// Queues the env file of a task that has its port on the git queue, behind
// whatever is queued already (so before any step of the task is saved), and
// returns at once. Main thread.
void queueCopyEnvironment(SerialQueue &queue, const Project &project, const TaskItem &task);

} // namespace TaskCopyPrep
