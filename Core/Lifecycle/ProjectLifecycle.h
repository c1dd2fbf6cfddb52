#pragma once

// Closing, reopening and forgetting projects, and the small queries around
// them (open and closed projects, tasks waiting for review, busy tasks).
// All on the main thread; removing a forgotten project's task copies runs
// on the store's git queue.

#include "Model/Project.h"
#include "Model/TaskItem.h"

#include <QList>
#include <QUuid>

#include <optional>

class AppStore;

namespace ProjectLifecycle {

QList<Project> openProjects(const AppStore &store);
QList<Project> closedProjects(const AppStore &store);
QList<TaskItem> reviewTasks(const AppStore &store, const QUuid &projectID);
void markAllReviewed(AppStore &store, const QUuid &projectID);
void markAllReviewed(AppStore &store);
int busyTaskCount(const AppStore &store, const QUuid &projectID);

std::optional<QUuid> selectionAfterClosing(const QList<Project> &projects, const QUuid &closed,
                                           const std::optional<QUuid> &selected);
void closeProject(AppStore &store, const QUuid &projectID);
void reopenProject(AppStore &store, const QUuid &projectID);
// Reopens the closed project of a task still shown elsewhere (the island,
// the inbox, the menu-bar panel, the palette) and opens the task; false,
// changing nothing, when the task is gone or its project is open.
bool reopenForTask(AppStore &store, const QUuid &taskID);
void forgetProject(AppStore &store, const QUuid &projectID);

} // namespace ProjectLifecycle
