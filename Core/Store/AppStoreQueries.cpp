// The store's lookups, derived lists and navigation. Every lookup is a
// linear scan that returns a copy; the earlier of two records with the same
// id wins.

#include "Store/AppStore.h"
#include "Store/StoreQueries.h"
#include "Store/Navigation.h"
#include "Store/TaskRepository.h"

#include "Store/AppSettings.h"
#include "Store/StatusChanges.h"
#include "Terminal/Terminals.h"

#include <QDate>
#include <QHash>

#include <algorithm>

// Answers the store's questions by handing them to its parts: task lookups and counts go to the
// task repository, projects and profiles to the catalog, and the selection, review list and island
// task to StoreQueries. The QVariant forms take ids as text and wrap the same lookups. Navigation
// and settings calls are passed on in the same way. restartAgent is the exception: it does its own
// work across terminals, live state and task status, in a set order.
std::optional<TaskItem> AppStore::task(const QUuid &id) const
{
    return m_taskRepo->task(id);
}

std::optional<TaskItem> AppStore::selectedTask() const
{
    return StoreQueries::selectedTask(parts());
}

QList<TaskItem> AppStore::reviewTasks() const
{
    return StoreQueries::reviewTasks(parts());
}

std::optional<TaskItem> AppStore::islandTask() const
{
    return StoreQueries::islandTask(parts());
}

std::optional<Project> AppStore::currentProject() const
{
    return m_catalog->currentProject();
}

std::optional<Turn> AppStore::currentTurn(const TaskItem &task) const
{
    return m_navigation->currentTurn(task);
}

QList<TaskItem> AppStore::children(const QUuid &taskID) const
{
    return m_taskRepo->children(taskID);
}

QList<TaskItem> AppStore::forks(const QUuid &taskID) const
{
    return m_taskRepo->forks(taskID);
}

std::optional<TaskItem> AppStore::maestro(const QUuid &projectID) const
{
    return m_taskRepo->maestro(projectID);
}

int AppStore::taskCount(const QUuid &projectID) const
{
    return m_taskRepo->taskCount(projectID);
}

int AppStore::activeCount(const QUuid &profileID) const
{
    return m_taskRepo->activeCount(profileID);
}

int AppStore::waitingCount() const
{
    return m_taskRepo->waitingCount();
}

int AppStore::runningCount() const
{
    return m_taskRepo->runningCount();
}

int AppStore::snapshotsToday() const
{
    // The moment comes from the store's own now(), the clock that also stamps flashes and avatar
    // moments.
    return m_taskRepo->snapshotsToday(now());
}

QList<QPair<TaskItem, int>> AppStore::flattenedTasks(const QUuid &projectID) const
{
    return m_taskRepo->flattenedTasks(projectID);
}

QVariant AppStore::selectedTaskValue() const
{
    const auto t = selectedTask();
    // With no task selected the result is an invalid QVariant, so callers can test it with
    // isValid().
    return t ? QVariant::fromValue(*t) : QVariant();
}

QVariant AppStore::taskValue(const QString &taskID) const
{
    // Text that is not a UUID parses to the null id; the lookup still runs, and no match gives an
    // invalid QVariant.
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
    m_settings->toggleSidebar();
}

void AppStore::toggleProject(const QUuid &projectID)
{
    m_settings->toggleProject(projectID);
}

// The old terminal is closed and its pending decisions dropped before the status changes, so
// whoever reacts to the stop no longer finds questions from the ended session.
void AppStore::restartAgent(const QUuid &taskID)
{
    Terminals::current().close(taskID);
    QList<Decision> kept = m_live->decisions();
    kept.removeIf([&](const Decision &d) { return d.taskID == taskID; });
    m_live->setDecisions(kept);
    changeStatus(*this, taskID, TaskStatusEvent::of(TaskStatusEvent::Kind::stopped));
    // Raised last, once the old session is cleared away. A task without an entry counts as 0, so
    // its first restart gives 1 and the next 2; start() raises the same counter for reattached
    // terminals.
    m_live->editTerminalEpoch([&](IdCountMap &m) { m[taskID] = m.value(taskID, 0) + 1; });
}

// ---- The catalog's lookups, for the store's own callers ----

std::optional<Project> AppStore::project(const QUuid &id) const
{
    return m_catalog->project(id);
}

std::optional<AgentProfile> AppStore::profile(const std::optional<QUuid> &id) const
{
    return m_catalog->profile(id);
}

QString AppStore::agentName(const TaskItem &task) const
{
    return m_catalog->agentName(task);
}

std::optional<AgentProfile> AppStore::maestroProfile() const
{
    return m_catalog->maestroProfile();
}

QList<AgentProfile> AppStore::planAccounts() const
{
    return m_catalog->planAccounts();
}

QList<Project> AppStore::closedProjects() const
{
    return m_catalog->closedProjects();
}
