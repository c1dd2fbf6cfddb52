#pragma once

// The store's tasks in groups by state, as the sidebar lists them, and the
// folding of single groups.

#include "Model/TaskGroups.h"
#include "Store/StoreParts.h"

namespace TaskGroups {

// The groups of the tasks whose project is not closed (a task whose project
// is gone stays in), in the store's order before grouping. Computed anew on
// each call.
QList<StateGroup> stateGroups(const StoreParts &store);

// Folds the group of this status when it is expanded, unfolds it when it is
// folded; the store keeps and persists the folded set.
void toggleStateGroup(const StoreParts &store, TaskStatus status);

// Whether the group of this status is folded.
bool isFolded(const StoreParts &store, TaskStatus status);

} // namespace TaskGroups
