/*
 * Lists the task tree of one project as flat rows of id and depth. Two paths feed it: sync()
 * rebuilds the rows when the project is set or the tasks change, and tasksChanged() passes on
 * title changes of the shared task rows. Titles are not cached here; data() looks them up by id in
 * m_tasks. Until a valid project id is set the list is empty.
 */
#include "ProjectTasksModel.h"

#include "Shared/Models.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"
#include "Store/UserSettings.h"

ProjectTasksModel::ProjectTasksModel()
    : ProjectTasksModel(StoreParts::shared())
{
}

ProjectTasksModel::ProjectTasksModel(const StoreParts &store, QObject *parent)
    : StoreListModel(parent)
    , m_store(store)
{
    // Without a store m_tasks stays null, which data() checks for before reading a title.
    if (!store)
        return;
    m_tasks = Models::of(store.store())->tasks();
    connect(m_tasks, &QAbstractItemModel::dataChanged, this, &ProjectTasksModel::tasksChanged);
    // The shared rows hear of a change first, so a title read here is
    // already the new one when the tree is brought in line.
    connect(store.tasks, &TaskRepository::tasksChanged, this, m_batched.requester());
}

void ProjectTasksModel::setProjectId(const QString &id)
{
    // Compares the text as given, before any parsing, so binding the same id again costs nothing.
    if (id == m_projectText)
        return;
    m_projectText = id;
    m_project = UserSettings::parseId(id);
    // The rows are replaced before the signal goes out, so a handler of projectIdChanged already
    // finds the new project's list.
    sync();
    Q_EMIT projectIdChanged();
}

void ProjectTasksModel::sync()
{
    QList<Row> next;
    if (const StoreParts &store = m_store; store && !m_project.isNull()) {
        // Each pair holds a position in tasks() and a depth. The positions fit only the list as it
        // stands now, so both are read together and the row keeps the id, not the position.
        const QList<QPair<qsizetype, int>> flat = store.tasks->flattenedOrder(m_project);
        const QList<TaskItem> &tasks = store.tasks->tasks();
        next.reserve(flat.size());
        for (const auto &[index, depth] : flat)
            next.append(Row{tasks.at(index).id, depth});
    }
    // Rows are matched by id, so two versions of one row can differ only in depth, and DepthRole
    // is the only role to report. Titles are announced by tasksChanged().
    syncRows(m_rows, next, [](const Row &r) { return r.id; },
             [](const Row &, const Row &) -> std::optional<QList<int>> { return QList<int>{DepthRole}; });
}

void ProjectTasksModel::tasksChanged(const QModelIndex &from, const QModelIndex &to, const QList<int> &roles)
{
    // In Qt an empty role list means that anything may have changed, so it must pass. Other
    // changes, such as one of status alone, stop here.
    if (!roles.isEmpty() && !roles.contains(TaskListModel::TitleRole) && !roles.contains(TaskListModel::IdRole))
        return;
    // The range counts rows of the shared model, not of this one. If its rows 4 to 6 change and
    // only the task in row 5 is listed here, a single dataChanged goes out, for wherever that task
    // sits in m_rows.
    for (int r = from.row(); r <= to.row(); ++r) {
        const QUuid id = m_tasks->idAt(r);
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].id == id) {
                const QModelIndex changed = index(int(i));
                Q_EMIT dataChanged(changed, changed, {TitleRole});
                break;
            }
        }
    }
}

int ProjectTasksModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ProjectTasksModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return idText(row.id);
    case DepthRole:
        return row.depth;
    case TitleRole:
        return m_tasks ? m_tasks->indexOf(row.id).data(TaskListModel::TitleRole).toString() : QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> ProjectTasksModel::roleNames() const
{
    return {{IdRole, "taskId"}, {DepthRole, "depth"}, {TitleRole, "title"}};
}

void ProjectTasksModel::open(int row)
{
    // The row comes from QML, so it is checked against the current size; -1 or a row that is gone
    // does nothing.
    if (m_store && row >= 0 && row < m_rows.size())
        m_store.navigation->openTask(m_rows.at(row).id);
}
