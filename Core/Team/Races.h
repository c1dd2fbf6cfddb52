#pragma once

// The tasks of one race (the same request given to several agents, one task
// each, sharing a race id): who the rivals are, and keeping one of them as
// the winner.

#include "Model/TaskItem.h"

#include <QList>
#include <QUuid>

class AppStore;

namespace Races {

// The other tasks of the task's race that are not archived, in the store's
// order; empty when the task has no race id.
QList<TaskItem> siblings(const QList<TaskItem> &tasks, const TaskItem &task);
QList<TaskItem> siblings(const AppStore &store, const TaskItem &task);

// Archives every rival of the task, clears its race id, saves, opens it and
// asks for its deliver sheet. Nothing when no task has that id. Archiving
// keeps the rivals' copies and branches: nothing of their work is lost.
void keepWinner(AppStore &store, const QUuid &taskID);

} // namespace Races
