/*
 * Builds the list of tasks grouped by status. byState() walks groupOrder() and scans the whole
 * input once for each status, so the order of the groups comes from that list, and the order
 * inside a group from a sort on lastActivity() and the title. No state is kept between calls, and
 * the groups hold copies of the tasks.
 */
#include "Model/TaskGroups.h"

#include <algorithm>

QString StateGroup::title() const
{
    return TaskGroups::title(status);
}

namespace TaskGroups {

const QList<TaskStatus> &groupOrder()
{
    static const QList<TaskStatus> order{TaskStatus::waiting, TaskStatus::running, TaskStatus::review,
                                         TaskStatus::idle};
    return order;
}

QString title(TaskStatus status)
{
    switch (status) {
    case TaskStatus::running:
        return QStringLiteral("Trabalhando");
    case TaskStatus::waiting:
        return QStringLiteral("Precisa de você");
    case TaskStatus::review:
        return QStringLiteral("Pronta pra revisar");
    case TaskStatus::idle:
        break;
    }
    return QStringLiteral("Parada");
}

QDateTime lastActivity(const TaskItem &task)
{
    if (task.turns.isEmpty())
        return task.createdAt;
    const QDateTime step = task.turns.last().date;
    // A task created at 10:00 whose last step says 09:00 counts as active at 10:00. When the
    // creation date itself is invalid, a valid step date is still used.
    if (!step.isValid() || (task.createdAt.isValid() && step < task.createdAt))
        return task.createdAt;
    return step;
}

namespace {

// Titles compare by code point (not UTF-16 unit, not locale), with
// canonically equivalent spellings equal.
QList<uint> codePoints(const QString &text)
{
    // A character above U+FFFF sorts after U+FFFD here; by UTF-16 units it would sort before it,
    // as its surrogates start at D800.
    return text.normalized(QString::NormalizationForm_C).toUcs4();
}

} // namespace

QList<StateGroup> byState(const QList<TaskItem> &tasks)
{
    QList<StateGroup> groups;
    for (TaskStatus status : groupOrder()) {
        struct Keyed
        {
            QDateTime active;
            QList<uint> title;
            // Points into the caller's list, so the sort moves small records instead of whole
            // tasks.
            const TaskItem *task;
        };
        QList<Keyed> keyed;
        for (const TaskItem &task : tasks) {
            if (!task.archived && task.status == status)
                keyed.append({lastActivity(task), codePoints(task.title), &task});
        }
        if (keyed.isEmpty())
            continue;
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
            if (a.active != b.active)
                return a.active > b.active;
            return std::lexicographical_compare(a.title.begin(), a.title.end(), b.title.begin(),
                                                b.title.end());
        });
        StateGroup group;
        group.status = status;
        for (const Keyed &k : keyed)
            group.tasks.append(*k.task);
        groups.append(group);
    }
    return groups;
}

} // namespace TaskGroups
