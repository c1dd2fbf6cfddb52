/*
 * Lists closed projects with folder paths shortened for display. Each projectsChanged signal runs
 * sync, which builds a fresh list of small Row values and lets syncRows work out the difference
 * from the rows on show.
 */
#include "ClosedProjectsModel.h"

#include "Lifecycle/ProjectLifecycle.h"
#include "Store/Catalog.h"
#include "Store/StoreParts.h"

#include <QDir>

ClosedProjectsModel::ClosedProjectsModel()
    : ClosedProjectsModel(StoreParts::shared())
{
}

ClosedProjectsModel::ClosedProjectsModel(const StoreParts &store, QObject *parent)
    : StoreListModel(parent)
    , m_store(store)
{
    if (store)
        connect(store.catalog, &Catalog::projectsChanged, this, &ClosedProjectsModel::sync);
    // Run by hand once, since the signal only reports later changes; without a store it leaves the
    // list empty.
    sync();
}

QString ClosedProjectsModel::displayPath(const QString &path, const QString &home)
{
    QString base = home;
    // Trailing slashes go but a lone one stays: "/home/al//" becomes "/home/al".
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // An empty home would otherwise match every absolute path and turn "/srv/x" into "~/srv/x".
    if (base.isEmpty() || base == u"/")
        return path;
    if (path == base)
        return QStringLiteral("~");
    // The added slash demands a whole folder name, and mid keeps it in the result: "/home/al/src"
    // becomes "~/src".
    if (path.startsWith(base + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(base.size());
    return path;
}

void ClosedProjectsModel::sync()
{
    QList<Row> next;
    if (const StoreParts &store = m_store) {
        const QString home = QDir::homePath();
        for (const Project &p : ProjectLifecycle::closedProjects(*store.store()))
            next.append(Row{p.id, p.name, displayPath(p.path, home)});
    }
    // Row holds only what is shown, so a project change outside its id, name and path emits
    // nothing.
    syncRows(m_rows, next, [](const Row &r) { return r.id; });
}

int ClosedProjectsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ClosedProjectsModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return idText(row.id);
    case NameRole:
        return row.name;
    case PathRole:
        return row.path;
    case MoreNameRole:
        return QStringLiteral("Mais ações de ") + row.name;
    default:
        return {};
    }
}

QHash<int, QByteArray> ClosedProjectsModel::roleNames() const
{
    return {{IdRole, "projectId"}, {NameRole, "name"}, {PathRole, "path"}, {MoreNameRole, "moreName"}};
}
