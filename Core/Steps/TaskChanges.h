#pragma once

// One count of a task's change, wherever it is shown (task bar, island,
// sidebar rows, deliver sheet, daily summary): the net diff of the task's
// newest step against the commit the task started from, as git counts it.
// Summing the steps' own counts would count a line written and undone
// twice and a rewind as a change. Counted off the GUI thread on the
// store's one git queue, kept per task, and counted again when the task's
// newest step, base or copy changes.

#include "Model/TaskItem.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <optional>

class AppStore;

// Files changed, lines added, lines deleted.
struct TaskChange
{
    qint64 files = 0;
    qint64 added = 0;
    qint64 deleted = 0;

    bool isEmpty() const { return files == 0 && added == 0 && deleted == 0; }
    bool operator==(const TaskChange &) const = default;
};

class TaskChanges : public QObject
{
    Q_OBJECT

public:
    // The counts beside this store: one per store, made on first use and
    // gone with it. A cache, so a reader holding the store const may ask.
    static TaskChanges &of(const AppStore &store);

    // The task's net change as last counted for its present steps; none
    // while that count is still running (it starts here) or could not be
    // made. A task without steps changed nothing.
    std::optional<TaskChange> known(const TaskItem &task);
    // The same, for a reader that must show a number now: while the count
    // runs, the task's last count, else none.
    std::optional<TaskChange> latest(const TaskItem &task);
    // The net change between two commits of the task's copy, as git counts
    // it (the day's summary: from the step before the day's first to the
    // day's last); none while that count runs (it starts here) or when it
    // could not be made. `counted` tells when it arrives.
    std::optional<TaskChange> knownBetween(const TaskItem &task, const QString &from, const QString &to);
    // Whether git counts this task's change (a task in a repository with
    // steps); a demonstration task is never counted.
    static bool countable(const TaskItem &task);
    // The lines to show now: the latest count, else (until the first count
    // arrives, or for a task git does not count) the sum of the task's own
    // steps.
    LineChange lines(const TaskItem &task);

    // The count itself, as lines() shows it once it arrives: git's net
    // change from the task's base to its newest step, else (a task git
    // does not count, or a failed count) the sum of its own steps.
    // Blocking: for the store's git queue.
    static LineChange countNow(const TaskItem &task);
    // The sum of the steps' own counts, the inherited ones left out.
    static LineChange ownSum(const TaskItem &task);

Q_SIGNALS:
    // A task's count arrived or changed.
    void counted(const QUuid &taskID);

private:
    explicit TaskChanges(AppStore &store);

    struct Entry
    {
        QString key;
        std::optional<TaskChange> change;
    };
    static QString keyOf(const TaskItem &task);
    void count(const TaskItem &task, const QString &key);

    QPointer<AppStore> m_store;
    QHash<QUuid, Entry> m_counts;
    // Counts between two commits, by task and by "worktree\nfrom\nto";
    // none while running or after a failed count.
    QHash<QUuid, QHash<QString, std::optional<TaskChange>>> m_ranges;
    // Tasks whose count for this key runs now.
    QHash<QUuid, QString> m_running;
};
