// The store's lookups, derived lists and navigation. Every lookup is a
// linear scan that returns a copy; the earlier of two records with the same
// id wins.

#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Store/TaskRepository.h"

#include "Store/AppSettings.h"
#include "Store/StatusChanges.h"
#include "Terminal/Terminals.h"

#include <QDate>
#include <QHash>

#include <algorithm>

std::optional<TaskItem> AppStore::task(const QUuid &id) const
{
    return m_taskRepo->task(id);
}

std::optional<Project> AppStore::project(const QUuid &id) const
{
    for (const Project &p : m_projects) {
        if (p.id == id)
            return p;
    }
    return std::nullopt;
}

std::optional<AgentProfile> AppStore::profile(const std::optional<QUuid> &id) const
{
    if (!id)
        return std::nullopt;
    for (const AgentProfile &p : m_profiles) {
        if (p.id == *id)
            return p;
    }
    return std::nullopt;
}

QString AppStore::agentName(const TaskItem &task) const
{
    if (const auto p = profile(task.profileID))
        return p->name;
    return label(task.agent);
}

QList<TaskItem> AppStore::children(const QUuid &taskID) const
{
    QList<TaskItem> out;
    for (const TaskItem &t : tasks()) {
        if (t.parentID == taskID && !t.archived)
            out.append(t);
    }
    return out;
}

QList<TaskItem> AppStore::reviewTasks() const
{
    QSet<QUuid> closed;
    for (const Project &p : m_projects) {
        if (p.closed.value_or(false))
            closed.insert(p.id);
    }
    QList<TaskItem> out;
    for (const TaskItem &t : tasks()) {
        if (!t.archived && t.status == TaskStatus::review && !closed.contains(t.projectID))
            out.append(t);
    }
    return out;
}

std::optional<TaskItem> AppStore::selectedTask() const
{
    const std::optional<QUuid> &selected = m_navigation->selectedTaskID();
    if (!selected)
        return std::nullopt;
    return task(*selected);
}

QVariant AppStore::selectedTaskValue() const
{
    const auto t = selectedTask();
    return t ? QVariant::fromValue(*t) : QVariant();
}

std::optional<Project> AppStore::currentProject() const
{
    if (!m_selectedProjectID)
        return std::nullopt;
    return project(*m_selectedProjectID);
}

int AppStore::snapshotsToday() const
{
    // Today's bounds are worked out once: turning every step's date into
    // local time reads the time zone each time, and the sidebar asks on
    // every selection change.
    // As instants: comparing against a local-time bound converts the bound
    // again for every step.
    const QDate today = now().toLocalTime().date();
    const qint64 start = today.startOfDay().toMSecsSinceEpoch();
    const qint64 end = today.addDays(1).startOfDay().toMSecsSinceEpoch();
    int count = 0;
    for (const TaskItem &t : tasks()) {
        for (const Turn &turn : t.ownTurns()) {
            if (!turn.date.isValid())
                continue;
            const qint64 at = turn.date.toMSecsSinceEpoch();
            if (at >= start && at < end)
                ++count;
        }
    }
    return count;
}

int AppStore::waitingCount() const
{
    return int(std::count_if(tasks().cbegin(), tasks().cend(), [](const TaskItem &t) {
        return !t.archived && t.status == TaskStatus::waiting;
    }));
}

int AppStore::runningCount() const
{
    return int(std::count_if(tasks().cbegin(), tasks().cend(), [](const TaskItem &t) {
        return !t.archived && !t.isMaestro() && t.status == TaskStatus::running;
    }));
}

QList<AgentProfile> AppStore::planAccounts() const
{
    QList<AgentProfile> out;
    for (const AgentProfile &p : m_profiles) {
        if (p.enabled && (p.kind == AgentKind::claude || p.kind == AgentKind::codex))
            out.append(p);
    }
    return out;
}

std::optional<AgentProfile> AppStore::maestroProfile() const
{
    if (m_maestroProfileID) {
        for (const AgentProfile &p : m_profiles) {
            if (p.id == *m_maestroProfileID && p.enabled)
                return p;
        }
    }
    for (const AgentProfile &p : m_profiles) {
        if (p.enabled && p.kind == AgentKind::claude)
            return p;
    }
    return std::nullopt;
}

QList<TaskItem> AppStore::forks(const QUuid &taskID) const
{
    QList<TaskItem> out;
    for (const TaskItem &t : tasks()) {
        if (!t.archived && t.forkedFrom && t.forkedFrom->taskID == taskID)
            out.append(t);
    }
    return out;
}

std::optional<TaskItem> AppStore::maestro(const QUuid &projectID) const
{
    for (const TaskItem &t : tasks()) {
        if (t.projectID == projectID && t.isMaestro() && !t.archived)
            return t;
    }
    return std::nullopt;
}

int AppStore::taskCount(const QUuid &projectID) const
{
    return int(std::count_if(tasks().cbegin(), tasks().cend(), [&](const TaskItem &t) {
        return t.projectID == projectID && !t.archived;
    }));
}

int AppStore::activeCount(const QUuid &profileID) const
{
    return int(std::count_if(tasks().cbegin(), tasks().cend(), [&](const TaskItem &t) {
        return t.profileID == profileID && !t.archived && !t.isMaestro() && t.isBusy();
    }));
}

std::optional<Turn> AppStore::currentTurn(const TaskItem &task) const
{
    const std::optional<int> &turnIndex = m_navigation->selectedTurnIndex();
    if (m_navigation->selectedTaskID() == task.id && turnIndex) {
        for (const Turn &turn : task.turns) {
            if (turn.index == *turnIndex)
                return turn;
        }
    }
    if (task.turns.isEmpty())
        return std::nullopt;
    return task.turns.last();
}

QList<QPair<TaskItem, int>> AppStore::flattenedTasks(const QUuid &projectID) const
{
    // Worked on positions in the task list, with each task's children found
    // through one table: the sidebar asks for thousands of tasks at start.
    const QList<TaskItem> &all = tasks();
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

    QList<QPair<TaskItem, int>> out;
    out.reserve(live.size());
    QSet<QUuid> listed;
    std::function<void(qsizetype, int)> visit = [&](qsizetype i, int depth) {
        const TaskItem &t = all.at(i);
        if (listed.contains(t.id))
            return;
        listed.insert(t.id);
        out.append({t, depth});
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

std::optional<TaskItem> AppStore::islandTask() const
{
    const std::optional<TaskItem> selected = selectedTask();
    if (selected) {
        if (!selected->isMaestro() || selected->status != TaskStatus::idle)
            return selected;
        const QList<TaskItem> kids = children(selected->id);
        if (std::any_of(kids.cbegin(), kids.cend(),
                        [](const TaskItem &c) { return c.status == TaskStatus::running; }))
            return selected;
    }
    std::optional<TaskItem> best;
    QDateTime bestSince;
    for (const TaskItem &t : tasks()) {
        if (t.archived || !t.isBusy())
            continue;
        const QDateTime since = m_runningSince.value(t.id);
        if (!best || (since.isValid() && (!bestSince.isValid() || since > bestSince))) {
            best = t;
            bestSince = since;
        }
    }
    return best ? best : selected;
}

QList<Project> AppStore::closedProjects() const
{
    QList<Project> out;
    for (const Project &p : m_projects) {
        if (p.closed.value_or(false))
            out.append(p);
    }
    return out;
}

QVariant AppStore::taskValue(const QString &taskID) const
{
    const auto t = task(QUuid::fromString(taskID));
    return t ? QVariant::fromValue(*t) : QVariant();
}

QVariant AppStore::projectValue(const QString &projectID) const
{
    const auto p = project(QUuid::fromString(projectID));
    return p ? QVariant::fromValue(*p) : QVariant();
}

// ---- Navigation ----

void AppStore::open(const QUuid &taskID)
{
    m_navigation->openTask(taskID);
}

void AppStore::goHome()
{
    m_navigation->goHome();
}

void AppStore::showAgents()
{
    m_navigation->showAgents();
}

void AppStore::selectTurn(const QUuid &taskID, int index)
{
    m_navigation->selectTurn(taskID, index);
}

void AppStore::toggleSidebar()
{
    // The settings write the key; the sidebar animates its own width.
    m_settings->setSidebarCollapsed(!m_settings->sidebarCollapsed());
}

void AppStore::toggleProject(const QUuid &projectID)
{
    m_settings->toggleProject(projectID);
}

void AppStore::restartAgent(const QUuid &taskID)
{
    Terminals::current().close(taskID);
    QList<Decision> kept = m_decisions;
    kept.removeIf([&](const Decision &d) { return d.taskID == taskID; });
    setDecisions(kept);
    changeStatus(*this, taskID, TaskStatusEvent::of(TaskStatusEvent::Kind::stopped));
    editTerminalEpoch([&](IdCountMap &m) { m[taskID] = m.value(taskID, 0) + 1; });
}
