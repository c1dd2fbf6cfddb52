#include "Store/TaskRepository.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>

TaskRepository::TaskRepository(QObject *parent)
    : QObject(parent)
{
}

std::optional<TaskItem> TaskRepository::task(const QUuid &id) const
{
    const int index = indexOf(id);
    if (index < 0)
        return std::nullopt;
    return m_tasks.at(index);
}

int TaskRepository::indexOf(const QUuid &id) const
{
    for (int i = 0; i < m_tasks.size(); ++i) {
        if (m_tasks[i].id == id)
            return i;
    }
    return -1;
}

void TaskRepository::setTasks(QList<TaskItem> value)
{
    if (m_tasks == value)
        return;
    Q_EMIT listChangeStarting();
    m_tasks = std::move(value);
    m_frozen.clear();
    announceList();
}

void TaskRepository::editTasks(const std::function<void(QList<TaskItem> &)> &change)
{
    Q_EMIT listChangeStarting();
    change(m_tasks);
    m_frozen.clear();
    announceList();
}

QList<std::shared_ptr<const TaskItem>> TaskRepository::frozenTasks() const
{
    if (m_frozen.size() != m_tasks.size())
        m_frozen = QList<std::shared_ptr<const TaskItem>>(m_tasks.size());
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        const std::shared_ptr<const TaskItem> &frozen = m_frozen.at(i);
        if (!frozen || frozen->id != m_tasks.at(i).id)
            m_frozen[i] = std::make_shared<const TaskItem>(m_tasks.at(i));
    }
    return m_frozen;
}

void TaskRepository::announceList()
{
    m_today = {};
    Q_EMIT taskListChanged();
    Q_EMIT tasksChanged();
    Q_EMIT listChangeDone();
}

void TaskRepository::update(const QUuid &taskID, const std::function<void(TaskItem &)> &mutation)
{
    if (m_mutationDepth > 0) {
        // Asked for from inside a running mutation: applied right after the
        // running one is written back, so neither change overwrites the other.
        m_deferredUpdates.emplace_back(taskID, mutation);
        return;
    }

    const int index = indexOf(taskID);
    if (index < 0)
        return;

    // The mutation works on a copy, so whatever it (or anything it calls)
    // does to the task list cannot leave it holding a dangling reference.
    TaskItem working = m_tasks.at(index);
    const TaskStatus before = working.status;
    ++m_mutationDepth;
    try {
        mutation(working);
    } catch (...) {
        --m_mutationDepth;
        m_deferredUpdates.clear();
        throw;
    }
    --m_mutationDepth;

    // Written back to the task with that id where it is now; a mutation that
    // removed its own task leaves it removed.
    const int now = indexOf(taskID);
    if (now >= 0) {
        m_tasks[now] = std::move(working);
        if (now < m_frozen.size())
            m_frozen[now].reset();
        recountToday(taskID, &m_tasks.at(now));
        Q_EMIT taskChanged(taskID);
        Q_EMIT tasksChanged();
        Q_EMIT taskUpdated(taskID, before);
    }

    while (!m_deferredUpdates.empty() && m_mutationDepth == 0) {
        auto [id, deferred] = std::move(m_deferredUpdates.front());
        m_deferredUpdates.pop_front();
        update(id, deferred);
    }
}

// ---- Lookups over the list ----

QList<TaskItem> TaskRepository::children(const QUuid &taskID) const
{
    QList<TaskItem> out;
    for (const TaskItem &t : m_tasks) {
        if (t.parentID == taskID && !t.archived)
            out.append(t);
    }
    return out;
}

int TaskRepository::stepsWithin(const TaskItem &task, qint64 start, qint64 end)
{
    int count = 0;
    for (const Turn &turn : task.ownTurns()) {
        if (!turn.date.isValid())
            continue;
        const qint64 at = turn.date.toMSecsSinceEpoch();
        if (at >= start && at < end)
            ++count;
    }
    return count;
}

void TaskRepository::recountToday(const QUuid &taskID, const TaskItem *task)
{
    if (m_today.start == m_today.end)
        return;
    const int before = m_today.byTask.value(taskID);
    const int now = task ? stepsWithin(*task, m_today.start, m_today.end) : 0;
    m_today.total += now - before;
    if (now > 0)
        m_today.byTask.insert(taskID, now);
    else
        m_today.byTask.remove(taskID);
}

int TaskRepository::snapshotsToday(const QDateTime &now) const
{
    // Today's bounds are worked out once: turning every step's date into
    // local time reads the time zone each time, and the sidebar asks on
    // every selection change.
    // As instants: comparing against a local-time bound converts the bound
    // again for every step.
    const QDate today = now.toLocalTime().date();
    const qint64 start = today.startOfDay().toMSecsSinceEpoch();
    const qint64 end = today.addDays(1).startOfDay().toMSecsSinceEpoch();
    if (m_today.start == start && m_today.end == end)
        return m_today.total;
    // Another day (or the first ask, or a whole-list change): every task's
    // steps are counted again.
    TodayCounts counts;
    counts.start = start;
    counts.end = end;
    for (const TaskItem &t : m_tasks) {
        if (const int n = stepsWithin(t, start, end); n > 0) {
            counts.total += n;
            counts.byTask.insert(t.id, n);
        }
    }
    m_today = std::move(counts);
    return m_today.total;
}

int TaskRepository::waitingCount() const
{
    return int(std::count_if(m_tasks.cbegin(), m_tasks.cend(), [](const TaskItem &t) {
        return !t.archived && t.status == TaskStatus::waiting;
    }));
}

int TaskRepository::runningCount() const
{
    return int(std::count_if(m_tasks.cbegin(), m_tasks.cend(), [](const TaskItem &t) {
        return !t.archived && !t.isMaestro() && t.status == TaskStatus::running;
    }));
}

QList<TaskItem> TaskRepository::forks(const QUuid &taskID) const
{
    QList<TaskItem> out;
    for (const TaskItem &t : m_tasks) {
        if (!t.archived && t.forkedFrom && t.forkedFrom->taskID == taskID)
            out.append(t);
    }
    return out;
}

std::optional<TaskItem> TaskRepository::maestro(const QUuid &projectID) const
{
    for (const TaskItem &t : m_tasks) {
        if (t.projectID == projectID && t.isMaestro() && !t.archived)
            return t;
    }
    return std::nullopt;
}

int TaskRepository::taskCount(const QUuid &projectID) const
{
    return int(std::count_if(m_tasks.cbegin(), m_tasks.cend(), [&](const TaskItem &t) {
        return t.projectID == projectID && !t.archived;
    }));
}

int TaskRepository::activeCount(const QUuid &profileID) const
{
    return int(std::count_if(m_tasks.cbegin(), m_tasks.cend(), [&](const TaskItem &t) {
        return t.profileID == profileID && !t.archived && !t.isMaestro() && t.isBusy();
    }));
}

QList<QPair<TaskItem, int>> TaskRepository::flattenedTasks(const QUuid &projectID) const
{
    QList<QPair<TaskItem, int>> out;
    const QList<QPair<qsizetype, int>> order = flattenedOrder(projectID);
    out.reserve(order.size());
    for (const auto &[index, depth] : order)
        out.append({m_tasks.at(index), depth});
    return out;
}

int TaskRepository::flattenedCount(const QUuid &projectID) const
{
    return int(flattenedOrder(projectID).size());
}

QList<QPair<qsizetype, int>> TaskRepository::flattenedOrder(const QUuid &projectID) const
{
    // Worked on positions in the task list, with each task's children found
    // through one table: the sidebar asks for thousands of tasks at start.
    const QList<TaskItem> &all = m_tasks;
    QList<qsizetype> live;
    QSet<QUuid> ids;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const TaskItem &t = all.at(i);
        if (t.projectID == projectID && !t.archived) {
            live.append(i);
            ids.insert(t.id);
        }
    }

    auto link = [](const TaskItem &t) -> std::optional<QUuid> {
        if (t.parentID)
            return t.parentID;
        if (t.forkedFrom)
            return t.forkedFrom->taskID;
        return std::nullopt;
    };

    // Each task's children in list order, and the tasks whose parent is not
    // among the live ones.
    QHash<QUuid, QList<qsizetype>> childrenOf;
    QList<qsizetype> roots;
    for (const qsizetype i : std::as_const(live)) {
        const auto l = link(all.at(i));
        if (l)
            childrenOf[*l].append(i);
        if (!l || !ids.contains(*l))
            roots.append(i);
    }
    std::stable_sort(roots.begin(), roots.end(), [&all](qsizetype ia, qsizetype ib) {
        const TaskItem &a = all.at(ia);
        const TaskItem &b = all.at(ib);
        if (a.isMaestro() != b.isMaestro())
            return a.isMaestro();
        return a.createdAt < b.createdAt;
    });

    QList<QPair<qsizetype, int>> out;
    out.reserve(live.size());
    QSet<QUuid> listed;
    std::function<void(qsizetype, int)> visit = [&](qsizetype i, int depth) {
        const TaskItem &t = all.at(i);
        if (listed.contains(t.id))
            return;
        listed.insert(t.id);
        out.append({i, depth});
        const auto kids = childrenOf.constFind(t.id);
        if (kids == childrenOf.cend())
            return;
        for (const qsizetype c : kids.value())
            visit(c, depth + 1);
    };
    for (const qsizetype root : std::as_const(roots))
        visit(root, 0);
    return out;
}
