#pragma once

// The tasks of one race (the same request given to several agents, one task
// each, sharing a race id): who the rivals are, telling the user once when
// all of them are done, and keeping one of them as the winner.

#include "Model/TaskItem.h"

#include <QList>
#include <QSet>
#include <QUuid>

class AppStore;

namespace Races {

// The other tasks of the task's race that are not archived, in the store's
// order; empty when the task has no race id.
QList<TaskItem> siblings(const QList<TaskItem> &tasks, const TaskItem &task);
QList<TaskItem> siblings(const AppStore &store, const TaskItem &task);

// A rival is done when it waits for review, or is idle with a step of its
// own.
bool isDone(const TaskItem &task);

// At the end of a turn of the task: when every task of its race that is
// not archived (at least two) is done, flashes "Disputa pronta: compare os
// <n> resultados" on it, once per race while the app runs.
void check(AppStore &store, const QUuid &taskID);
// The races already announced as ready (each is announced once).
QSet<QUuid> &announced(AppStore &store);

// Archives every rival of the task, clears its race id, saves, opens it and
// asks for its deliver sheet. Nothing when no task has that id. Archiving
// keeps the rivals' copies and branches: nothing of their work is lost.
void keepWinner(AppStore &store, const QUuid &taskID);

} // namespace Races
