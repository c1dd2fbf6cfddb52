#include "ProjectTasksModel.h"

#include "Store/AppStore.h"
#include "Store/UserSettings.h"

ProjectTasksModel::ProjectTasksModel(QObject *parent)
    : ProjectTasksModel(AppStore::shared(), parent)
{
}

ProjectTasksModel::ProjectTasksModel(AppStore *store, QObject *parent)
    : StoreListModel(parent)
    , m_store(store)
{
    if (store)
        connect(store, &AppStore::tasksChanged, this, &ProjectTasksModel::sync);
}

void ProjectTasksModel::setProjectId(const QString &id)
{
    if (id == m_projectText)
        return;
    m_projectText = id;
    m_project = UserSettings::parseId(id);
    sync();
    Q_EMIT projectIdChanged();
}

void ProjectTasksModel::sync()
{
    QList<Row> next;
    if (AppStore *store = m_store; store && !m_project.isNull()) {
        const QList<QPair<TaskItem, int>> flat = store->flattenedTasks(m_project);
        next.reserve(flat.size());
        for (const auto &[task, depth] : flat)
            next.append(Row{task.id, depth, task.title});
    }
    syncRows(m_rows, next, [](const Row &r) { return r.id; });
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
        return row.title;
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
    if (m_store && row >= 0 && row < m_rows.size())
        m_store->open(m_rows.at(row).id);
}
