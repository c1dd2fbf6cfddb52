#pragma once

// The task list and the one path by which a task changes. The store owns the
// one repository and follows it (the selection, the status reactions); list
// models follow its announcements. Kept apart from the store's header so that
// a change here rebuilds only what works with the list itself.

#include "Model/TaskItem.h"
#include "Model/TaskStatus.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QObject>
#include <QUuid>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class TaskRepository : public QObject
{
    Q_OBJECT

public:
    explicit TaskRepository(QObject *parent = nullptr);

    const QList<TaskItem> &tasks() const { return m_tasks; }
    // The tasks for a reader on another thread (the state file's writer),
    // each a copy that never changes once made: a task is copied again only
    // after it changed, and the list itself is never shared with the
    // reader, so the next change of one task after a save copies that task
    // and the pointers, not every task the save still holds.
    QList<std::shared_ptr<const TaskItem>> frozenTasks() const;
    std::optional<TaskItem> task(const QUuid &id) const;
    int indexOf(const QUuid &id) const;

    // Replaces the list; nothing is announced when it is equal.
    void setTasks(QList<TaskItem> value);
    // A change to the whole list (inserts, removals, order): always
    // announced as one, even when nothing changed.
    void editTasks(const std::function<void(QList<TaskItem> &)> &change);

    // Runs the mutation on the task with this id (nothing when there is
    // none). A mutation may itself ask for updates: they run right after it
    // is written back, so neither change overwrites the other.
    void update(const QUuid &taskID, const std::function<void(TaskItem &)> &mutation);

    // ---- Lookups over the list ----
    // The task's children (not archived), in list order.
    QList<TaskItem> children(const QUuid &taskID) const;
    // The tasks forked from this one (not archived).
    QList<TaskItem> forks(const QUuid &taskID) const;
    // The project's Maestro, when it has one.
    std::optional<TaskItem> maestro(const QUuid &projectID) const;
    int taskCount(const QUuid &projectID) const;
    // The busy tasks of a profile, the Maestro's left out.
    int activeCount(const QUuid &profileID) const;
    int waitingCount() const;
    int runningCount() const;
    // The steps saved on the local day of `now`.
    int snapshotsToday(const QDateTime &now) const;
    // A project's tasks as the sidebar lists them: roots first (the Maestro
    // first, then by creation), each followed by its children and forks, with
    // the depth of each.
    QList<QPair<TaskItem, int>> flattenedTasks(const QUuid &projectID) const;
    // How many flattenedTasks() lists, without copying them.
    int flattenedCount(const QUuid &projectID) const;
    // flattenedTasks() as positions in tasks() (valid until the next
    // change), with their depths: no task is copied.
    QList<QPair<qsizetype, int>> flattenedOrder(const QUuid &projectID) const;

Q_SIGNALS:
    // Any change to the tasks: sent right after taskChanged or
    // taskListChanged.
    void tasksChanged();
    // One task's fields changed through update(); the list itself (which
    // tasks, in which order) did not.
    void taskChanged(const QUuid &taskID);
    // The list was replaced or edited as a whole: tasks may have come, gone,
    // moved or changed.
    void taskListChanged();

    // For the store, which reacts to what changed: sent before a whole-list
    // change, after its announcements, and after an update's announcements
    // with the status the task had before the mutation.
    void listChangeStarting();
    void listChangeDone();
    void taskUpdated(const QUuid &taskID, TaskStatus before);

private:
    void announceList();
    // Today's steps, counted per task, so a task's change recounts only that
    // task's steps: the sidebar and the home screen ask after every change,
    // and a burst of hook events changes one task hundreds of times.
    struct TodayCounts
    {
        qint64 start = 0; // the day's bounds, as instants
        qint64 end = 0;
        int total = 0;
        QHash<QUuid, int> byTask;
    };
    static int stepsWithin(const TaskItem &task, qint64 start, qint64 end);
    void recountToday(const QUuid &taskID, const TaskItem *task);

    QList<TaskItem> m_tasks;
    // frozenTasks() by index; an empty entry is made again when asked for.
    mutable QList<std::shared_ptr<const TaskItem>> m_frozen;
    // Empty (start == end) until asked, and again after a whole-list change.
    mutable TodayCounts m_today;
    int m_mutationDepth = 0;
    std::deque<std::pair<QUuid, std::function<void(TaskItem &)>>> m_deferredUpdates;
};
