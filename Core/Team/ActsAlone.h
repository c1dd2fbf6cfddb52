#pragma once

#include "Store/StoreParts.h"

struct TaskItem;

// Whether a task's agents act on their own (harmless edits need no
// approval): the team setting is on, the task is not a demo, and it is a
// Maestro or was delegated by one.
bool actsAlone(const StoreParts &store, const TaskItem &task);
