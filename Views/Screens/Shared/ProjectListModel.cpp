/*
 * Shows the store's projects through a private copy: filled once at construction, then brought in
 * line by id on each projectsChanged signal. Views read just the copy, which changes between the
 * matching begin and end row signals.
 */
#include "ProjectListModel.h"

#include "Store/AppStore.h"

ProjectListModel::ProjectListModel(AppStore *store, QObject *parent)
    : StoreListModel(parent)
    , m_store(store)
{
    if (!store)
        return;
    // Assigned without row signals, as no view can be attached during construction.
    m_rows = store->projects();
    connect(store, &AppStore::projectsChanged, this, &ProjectListModel::listChanged);
}

int ProjectListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ProjectListModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid indexes, those of another model and rows past the end before m_rows is
    // read.
    if (!isRow(index))
        return {};
    const Project &project = m_rows[index.row()];
    switch (Role(role)) {
    case IdRole:
        return project.idText();
    case NameRole:
        return project.name;
    case PathRole:
        return project.path;
    case ClosedRole:
        return project.isClosed();
    case DemoRole:
        return project.isDemo();
    }
    return {};
}

QHash<int, QByteArray> ProjectListModel::roleNames() const
{
    return {
        {IdRole, "projectId"}, {NameRole, "name"},   {PathRole, "path"},
        {ClosedRole, "isClosed"}, {DemoRole, "isDemo"},
    };
}

void ProjectListModel::listChanged()
{
    syncRows(m_rows, m_store->projects(), [](const Project &p) { return p.id; });
}
