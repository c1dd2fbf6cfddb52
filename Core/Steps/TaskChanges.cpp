/*
 * Keeps net change counts per task and serves them without blocking: a reader gets the cached
 * number or nothing, a miss starts a count on the git queue, and counted() tells the reader to ask
 * again. Each entry carries a key made of the folder and the commits it was counted for, so a new
 * step makes the old entry miss without any explicit clearing. The git work itself touches none of
 * the maps; results enter them in the callbacks.
 */
#include "Steps/TaskChanges.h"

#include "Steps/Snapshots.h"
#include "Store/AppStore.h"

#include <QCoroTask>

namespace {

const char *kObjectName = "varnel-task-changes";

std::optional<TaskChange> gitCount(const QString &folder, const QString &from, const QString &to)
{
    try {
        const Snapshots::LineCounts counts = Snapshots::numstat(folder, from, to);
        return TaskChange{counts.files, counts.added, counts.deleted};
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// `done` may capture a raw TaskChanges pointer, because it is called only if `self` is still set
// after the wait.
QCoro::Task<void> runCount(QPointer<TaskChanges> self, AppStore *store, QString folder, QString from, QString to,
                           std::function<void(std::optional<TaskChange>)> done)
{
    auto work = [folder, from, to]() { return gitCount(folder, from, to); };
    const std::optional<TaskChange> change = co_await store->runGit(std::move(work));
    if (self)
        done(change);
}

} // namespace

TaskChanges::TaskChanges(AppStore &store)
    : QObject(&store)
    , m_store(&store)
{
    setObjectName(QLatin1String(kObjectName));
    // A task that left the list leaves its count behind.
    connect(&store, &AppStore::taskListChanged, this, [this] {
        if (!m_store)
            return;
        QSet<QUuid> live;
        for (const TaskItem &task : m_store->tasks())
            live.insert(task.id);
        for (auto it = m_counts.begin(); it != m_counts.end();)
            it = live.contains(it.key()) ? std::next(it) : m_counts.erase(it);
        for (auto it = m_ranges.begin(); it != m_ranges.end();)
            it = live.contains(it.key()) ? std::next(it) : m_ranges.erase(it);
    });
}

TaskChanges &TaskChanges::of(const AppStore &store)
{
    // The counts are a cache beside the store, not part of its state: they
    // hang on it as a child object, found again by name.
    auto &owner = const_cast<AppStore &>(store);
    if (auto *found = owner.findChild<TaskChanges *>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly))
        return *found;
    return *new TaskChanges(owner);
}

QString TaskChanges::keyOf(const TaskItem &task)
{
    if (task.turns.isEmpty())
        return {};
    return task.worktree + QLatin1Char('\n') + task.baseCommit + QLatin1Char('\n') + task.turns.last().commit;
}

std::optional<TaskChange> TaskChanges::known(const TaskItem &task)
{
    const QString key = keyOf(task);
    if (key.isEmpty())
        return TaskChange{};
    const auto at = m_counts.constFind(task.id);
    // A failed count is an entry too, with a matching key and no change, so it is not run again
    // until the key changes. Otherwise a reader that asks on each counted() would repeat a failing
    // count endlessly.
    if (at != m_counts.constEnd() && at->key == key)
        return at->change;
    count(task, key);
    return std::nullopt;
}

std::optional<TaskChange> TaskChanges::latest(const TaskItem &task)
{
    if (const std::optional<TaskChange> now = known(task))
        return now;
    // Reached while a count runs or after one failed. With 10 lines added up to the previous step
    // and a new step still being counted, this gives 10; after a failure the entry holds none.
    const auto at = m_counts.constFind(task.id);
    return at != m_counts.constEnd() ? at->change : std::nullopt;
}

std::optional<TaskChange> TaskChanges::knownBetween(const TaskItem &task, const QString &from, const QString &to)
{
    if (!m_store || !countable(task) || from.isEmpty() || to.isEmpty())
        return std::nullopt;
    if (from == to)
        return TaskChange{};
    const QString key = task.worktree + QLatin1Char('\n') + from + QLatin1Char('\n') + to;
    QHash<QString, std::optional<TaskChange>> &ranges = m_ranges[task.id];
    if (const auto at = ranges.constFind(key); at != ranges.constEnd())
        return *at;
    // The empty entry goes in before the run starts and marks the range as asked for: later calls
    // find it above and start no second run. A failure leaves it empty, so the range is not tried
    // again while the entry lasts.
    ranges.insert(key, std::nullopt);
    const QUuid id = task.id;
    QPointer<TaskChanges> self(this);
    runCount(self, m_store.data(), task.worktree, from, to, [this, id, key](std::optional<TaskChange> change) {
        // Looked up afresh, since m_ranges may have changed during the run; m_ranges[id] would
        // bring back the entry of a removed task.
        const auto task = m_ranges.find(id);
        if (task == m_ranges.end())
            return; // the task left the list meanwhile
        task->insert(key, change);
        Q_EMIT counted(id);
    });
    return std::nullopt;
}

bool TaskChanges::countable(const TaskItem &task)
{
    return !task.turns.isEmpty() && !task.isDemo() && !task.worktree.isEmpty() && !task.baseCommit.isEmpty();
}

LineChange TaskChanges::lines(const TaskItem &task)
{
    if (const std::optional<TaskChange> change = latest(task))
        return LineChange{change->added, change->deleted};
    return ownSum(task);
}

LineChange TaskChanges::ownSum(const TaskItem &task)
{
    // The steps' own counts, as git would count from the task's base: a
    // fork starts from the step it was made from, so the steps it
    // inherited are not its change.
    LineChange own;
    for (const Turn &turn : task.ownTurns()) {
        own.added += turn.added;
        own.deleted += turn.deleted;
    }
    return own;
}

// Uses neither the cache nor the store, only the values in `task`, which lets it run on the git
// queue.
LineChange TaskChanges::countNow(const TaskItem &task)
{
    if (task.turns.isEmpty())
        return {};
    if (countable(task)) {
        if (const std::optional<TaskChange> change = gitCount(task.worktree, task.baseCommit, task.turns.last().commit))
            return LineChange{change->added, change->deleted};
    }
    return ownSum(task);
}

void TaskChanges::count(const TaskItem &task, const QString &key)
{
    // An id with no run gives an empty string, which never equals a key here because known()
    // returns before counting on an empty one.
    if (!m_store || m_running.value(task.id) == key)
        return;
    // A demonstration task has no repository: git has nothing to count,
    // and its steps' own counts are all there is.
    if (!countable(task))
        return;
    m_running.insert(task.id, key);
    const QUuid id = task.id;
    QPointer<TaskChanges> self(this);
    runCount(self, m_store.data(), task.worktree, task.baseCommit, task.turns.last().commit,
             [this, id, key](std::optional<TaskChange> change) {
                 // A newer key may have replaced this one while it ran; only the run that set the
                 // present mark clears it.
                 if (m_running.value(id) == key)
                     m_running.remove(id);
                 const auto at = m_counts.constFind(id);
                 const bool same = at != m_counts.constEnd() && at->key == key && at->change == change;
                 // Stored before the signal, so a slot that calls known() finds this result.
                 m_counts.insert(id, Entry{key, change});
                 if (!same)
                     Q_EMIT counted(id);
             });
}
