#pragma once

// Tasks grouped by state, as the rail lists them: waiting, running, review,
// idle; within a group the most recently active first, then titles in
// plain code-point order, then the store's order. Archived tasks and tasks
// of closed projects are left out; a group without tasks does not appear.

#include "Model/TaskItem.h"
#include "Model/TaskStatus.h"
#include "Model/Project.h"

#include <QList>

namespace RailGroups {

struct Group
{
    TaskStatus status = TaskStatus::idle;
    QList<TaskItem> tasks;
};

const QList<TaskStatus> &order();
QList<Group> byState(const QList<TaskItem> &tasks, const QList<Project> &projects);

} // namespace RailGroups
