/*
 * Filters the shared task rows down to the unarchived children of one task. follow() picks the
 * source model and the parent id, and filterAcceptsRow() compares that id with each row's parent
 * id as text.
 */
#include "CrewListModel.h"

#include "Foundation/IdText.h"
#include "Shared/Models.h"

CrewListModel::CrewListModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(this, signal, this, &CrewListModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &CrewListModel::countChanged);
}

void CrewListModel::follow(AppStore *store, const QUuid &maestroID)
{
    Models *models = Models::of(store);
    QAbstractItemModel *source = models ? models->tasks() : nullptr;
    if (source != sourceModel())
        setSourceModel(source);
    const QString maestro = maestroID.isNull() ? QString() : IdText::of(maestroID);
    // A new source has already been filtered by setSourceModel(), so only a changed id needs
    // another pass.
    if (maestro == m_maestro)
        return;
    m_maestro = maestro;
    invalidateRowsFilter();
}

bool CrewListModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // Without this, rows with an empty parent id would match the empty m_maestro.
    if (m_maestro.isEmpty())
        return false;
    const QModelIndex at = sourceModel()->index(sourceRow, 0, sourceParent);
    return at.data(TaskListModel::ParentIdRole).toString() == m_maestro
           && !at.data(TaskListModel::ArchivedRole).toBool();
}

QHash<int, QByteArray> CrewListModel::roleNames() const
{
    return {{IdRole, "taskId"}, {TitleRole, "title"}, {TooltipRole, "tooltip"}};
}
