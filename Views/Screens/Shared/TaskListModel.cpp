/*
 * Keeps a copy of the repository's tasks and turns changes from several sources into row signals.
 * A single changed task goes through replaceRow and a changed list through syncRows, both narrowed
 * to the touched roles by changedRoles. Line counts and agent names live outside the task record,
 * so their own signals announce those roles directly. A lazily rebuilt hash from id to row serves
 * lookups by other lists.
 */
#include "TaskListModel.h"

#include "Steps/TaskChanges.h"
#include "Store/Catalog.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

#include "Model/TodoProgress.h"

namespace {

QUuid idOf(const TaskItem &task)
{
    return task.id;
}

} // namespace

TaskListModel::TaskListModel(const StoreParts &store, QObject *parent)
    : StoreListModel(parent)
    , m_store(store)
{
    if (!store)
        return;
    m_rows = store.tasks->tasks();
    // Connected first, so the lookup is stale before anyone hears of the move.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(this, signal, this, [this] { m_rowOfStale = true; });
    connect(this, &QAbstractItemModel::rowsMoved, this, [this] { m_rowOfStale = true; });
    connect(this, &QAbstractItemModel::modelReset, this, [this] { m_rowOfStale = true; });
    const TaskRepository *repository = store.tasks;
    connect(repository, &TaskRepository::taskChanged, this, &TaskListModel::taskChanged);
    connect(repository, &TaskRepository::taskListChanged, this, &TaskListModel::listChanged);
    // The change counts arrive from git after the task changed.
    connect(&TaskChanges::of(*store.store()), &TaskChanges::counted, this, [this](const QUuid &id) {
        // The task record is unchanged here, so a sync would find nothing to announce. The loop
        // does not stop at the first match, so rows sharing an id are all refreshed.
        for (int row = 0; row < m_rows.size(); ++row)
            if (m_rows[row].id == id)
                Q_EMIT dataChanged(index(row), index(row), {AddedRole, DeletedRole});
    });
    // Agents' names come from the profiles.
    connect(store.catalog, &Catalog::profilesChanged, this, [this] {
        // An empty model has no first row to point at. Otherwise one signal spans the list: rows 0
        // to 2 for three tasks.
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {MetaRole, AgentNameRole});
    });
}

int TaskListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    return value(m_rows[index.row()], role);
}

// Works out one role from a record instead of a row, so changedRoles can also ask it about a
// record not yet in the model.
QVariant TaskListModel::value(const TaskItem &task, int role) const
{
    switch (Role(role)) {
    case IdRole:
        return task.idText();
    case ProjectIdRole:
        return task.projectIDText();
    case ParentIdRole:
        return idText(task.parentID);
    case TitleRole:
        return task.title;
    case StatusRole:
        return task.statusText();
    case StatusLabelRole:
        return statusLabel(task.status);
    case AgentRole:
        return task.agentText();
    case AgentLabelRole:
        return task.agentLabel();
    case BranchRole:
        return task.branch;
    case SummaryRole:
        return task.cardSummary();
    case StepsRole:
        return int(task.turns.size());
    case AddedRole:
        // With a store the count comes from TaskChanges; without one it falls back to the task's
        // own total.
        return m_store ? TaskChanges::of(*m_store.store()).lines(task).added : task.totalChange().added;
    case DeletedRole:
        return m_store ? TaskChanges::of(*m_store.store()).lines(task).deleted : task.totalChange().deleted;
    case ArchivedRole:
        return task.archived;
    case MaestroRole:
        return task.isMaestro();
    case DemoRole:
        return task.isDemo();
    case CreatedAtRole:
        return task.createdAt;
    case LastActivityRole:
        return task.lastActivity();
    case MetaRole:
        return m_store ? m_store.catalog->agentName(task) + QStringLiteral(" · ") + statusLabel(task.status) : QString();
    case AgentNameRole:
        return m_store ? m_store.catalog->agentName(task) : QString();
    case TodosRole:
        return task.todos ? QVariant::fromValue(*task.todos) : QVariant();
    }
    return {};
}

QList<int> TaskListModel::changedRoles(const TaskItem &before, const TaskItem &after) const
{
    QList<int> roles;
    for (int role = IdRole; role <= TodosRole; ++role) {
        if (value(before, role) != value(after, role))
            roles.append(role);
    }
    return roles;
}

QHash<int, QByteArray> TaskListModel::roleNames() const
{
    return {
        {IdRole, "taskId"},
        {ProjectIdRole, "projectId"},
        {ParentIdRole, "parentId"},
        {TitleRole, "title"},
        {StatusRole, "status"},
        {StatusLabelRole, "statusLabel"},
        {AgentRole, "agent"},
        {AgentLabelRole, "agentLabel"},
        {BranchRole, "branch"},
        {SummaryRole, "summary"},
        {StepsRole, "steps"},
        {AddedRole, "added"},
        {DeletedRole, "deleted"},
        {ArchivedRole, "archived"},
        {MaestroRole, "isMaestro"},
        {DemoRole, "isDemo"},
        {CreatedAtRole, "createdAt"},
        {LastActivityRole, "lastActivity"},
        {MetaRole, "meta"},
        {AgentNameRole, "agentName"},
        {TodosRole, "todos"},
    };
}

// Rebuilds the hash only when rows came, went or moved since the last call. A replaced record
// keeps its id and its row, so dataChanged leaves the hash valid.
QModelIndex TaskListModel::indexOf(const QUuid &id) const
{
    if (m_rowOfStale) {
        // Filled from the end so that earlier rows overwrite later ones: for ids A, B, A the
        // inserts are A=2, B=1, A=0, and A ends at row 0.
        m_rowOf.clear();
        m_rowOf.reserve(m_rows.size());
        // The first row of an id wins, as replaceRow changes the first.
        for (qsizetype r = m_rows.size() - 1; r >= 0; --r)
            m_rowOf.insert(m_rows[r].id, int(r));
        m_rowOfStale = false;
    }
    const auto found = m_rowOf.constFind(id);
    return found == m_rowOf.cend() ? QModelIndex() : index(*found);
}

void TaskListModel::open(int row)
{
    // The row number comes from QML, so one out of range is ignored.
    if (m_store && row >= 0 && row < m_rows.size())
        m_store.navigation->openTask(m_rows[row].id);
}

void TaskListModel::taskChanged(const QUuid &id)
{
    // A task the repository no longer has is skipped, as rows are removed only in listChanged. An
    // id without a row also changes nothing, since replaceRow then finds no match.
    if (const std::optional<TaskItem> task = m_store.tasks->task(id))
        replaceRow(m_rows, id, *task, idOf, changes());
}

void TaskListModel::listChanged()
{
    syncRows(m_rows, m_store.tasks->tasks(), idOf, changes());
}
