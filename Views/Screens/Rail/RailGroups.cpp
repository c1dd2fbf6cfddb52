/*
 * Collects open tasks into one group per status, following order(), then sorts each group by last
 * activity, which is the later of a task's creation and its last turn.
 */
#include "RailGroups.h"

#include <QSet>

#include <algorithm>

namespace RailGroups {

namespace {

QDateTime lastActivity(const TaskItem &task)
{
    if (task.turns.isEmpty())
        return task.createdAt;
    return std::max(task.turns.last().date, task.createdAt);
}

} // namespace

const QList<TaskStatus> &order()
{
    static const QList<TaskStatus> statuses{TaskStatus::waiting, TaskStatus::running, TaskStatus::review,
                                            TaskStatus::idle};
    return statuses;
}

QList<Group> byState(const QList<TaskItem> &tasks, const QList<Project> &projects)
{
    QSet<QUuid> closed;
    for (const Project &p : projects)
        if (p.isClosed())
            closed.insert(p.id);

    QList<Group> groups;
    for (TaskStatus status : order()) {
        Group group{status, {}};
        for (const TaskItem &t : tasks)
            if (!t.archived && t.status == status && !closed.contains(t.projectID))
                group.tasks.append(t);
        std::stable_sort(group.tasks.begin(), group.tasks.end(), [](const TaskItem &a, const TaskItem &b) {
            const QDateTime la = lastActivity(a), lb = lastActivity(b);
            if (la != lb)
                return la > lb;
            // Normalizing makes a composed é equal to e plus a combining accent. UCS-4 compares
            // code points, whereas UTF-16 units would put U+1F600 (first unit D83D) before U+FF5E.
            // Titles still equal keep their input order through stable_sort.
            return a.title.normalized(QString::NormalizationForm_C).toUcs4() < b.title.normalized(QString::NormalizationForm_C).toUcs4();
        });
        if (!group.tasks.isEmpty())
            groups.append(group);
    }
    return groups;
}

} // namespace RailGroups
