#pragma once

// The sidebar's second way of listing tasks: in groups by state. Pure
// functions over task values; the store's own list of groups and the
// folding of single groups are in Store/StateGroups.h.

#include "Model/TaskItem.h"
#include "Model/TaskStatus.h"

#include <QDateTime>
#include <QList>
#include <QString>

// One group: every task in it has `status`, which is also the group's
// identity (a list holds at most one group per status).
struct StateGroup
{
    TaskStatus status = TaskStatus::idle;
    QList<TaskItem> tasks; // in display order; never empty from byState()

    QString title() const;
    bool operator==(const StateGroup &) const = default;
};

namespace TaskGroups {

// The fixed order of the groups: waiting, running, review, idle (not the
// order the statuses are declared in).
const QList<TaskStatus> &groupOrder();

// The group's title ("Precisa de você", "Trabalhando", "Pronta pra revisar",
// "Parada"). Not the labels of single tasks, which differ.
QString title(TaskStatus status);

// When the task was last active: the later of its last step's date and its
// creation.
QDateTime lastActivity(const TaskItem &task);

// The tasks that are not archived, grouped by status in groupOrder(); in a
// group the most recently active first, equal instants by title in code
// point order, then in input order. Statuses without tasks give no group.
QList<StateGroup> byState(const QList<TaskItem> &tasks);

} // namespace TaskGroups
