#pragma once

// The store's lookups that read more than one of its parts: the selected
// task (where the person is and the task list), the tasks waiting for
// review outside closed projects (the list and the catalog), and the task
// the island shows (the selection, the list and the running clocks). Each
// takes parts that exist.

#include "Model/TaskItem.h"

#include <QList>

#include <optional>

struct StoreParts;

namespace StoreQueries {

std::optional<TaskItem> selectedTask(const StoreParts &store);
QList<TaskItem> reviewTasks(const StoreParts &store);
// How many reviewTasks() holds, without copying them.
int reviewCount(const StoreParts &store);
// The selected task while it works (or, a Maestro, while a child runs),
// else the busy task that started running last, else the selected one.
std::optional<TaskItem> islandTask(const StoreParts &store);

} // namespace StoreQueries
