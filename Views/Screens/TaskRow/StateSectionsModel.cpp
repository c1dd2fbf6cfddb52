/*
 * Flattens the store's state groups into one list of header and task rows. sync() builds the
 * complete new list and hands it with the current one to syncRows(), using the row id as the key;
 * data() then reads the stored rows. Project and fold changes call sync() directly, while task
 * changes go through the batching member. toggle() touches no row itself and hands the change to
 * the store.
 */
#include "StateSectionsModel.h"

#include "Store/Catalog.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"
#include "Store/AppSettings.h"
#include "Model/QmlValue.h"
#include "Store/StateGroups.h"

namespace {

// A header's row keeps one identity per status, so a group that stays keeps
// its header delegate.
QUuid headerId(TaskStatus status)
{
    static const QUuid space = QUuid::fromString(u"{6f1d3a52-7c0e-4b8e-9d21-3f5b8a7c9e10}");
    // A version 5 UUID is computed from the namespace and the name, so a status gives the same id
    // on every call without a table.
    return QUuid::createUuidV5(space, rawText(status));
}

} // namespace

StateSectionsModel::StateSectionsModel()
    : StateSectionsModel(StoreParts::shared())
{
}

StateSectionsModel::StateSectionsModel(const StoreParts &store, QObject *parent)
    : StoreListModel(parent)
    , m_store(store)
{
    if (store) {
        connect(store.tasks, &TaskRepository::tasksChanged, this, m_batched.requester());
        connect(store.catalog, &Catalog::projectsChanged, this, &StateSectionsModel::sync);
        connect(store.settings, &AppSettings::collapsedStateGroupsChanged, this, &StateSectionsModel::sync);
    }
    // Fills the list at once; without a store it stays empty.
    sync();
}

void StateSectionsModel::sync()
{
    QList<Row> next;
    if (m_store) {
        for (const StateGroup &group : TaskGroups::stateGroups(*m_store.store())) {
            const bool folded = TaskGroups::isFolded(*m_store.store(), group.status);
            // The count comes from the group and not from the rows that follow, so a folded header
            // still tells how many tasks it hides.
            next.append({true, group.status, int(group.tasks.size()), folded, headerId(group.status)});
            if (folded)
                continue;
            for (const TaskItem &task : group.tasks)
                next.append({false, group.status, 0, false, task.id});
        }
    }
    // Read before syncRows() changes m_rows, so that emptyChanged goes out just when the list
    // becomes empty or stops being so.
    const bool wasEmpty = m_rows.isEmpty();
    syncRows(m_rows, next, [](const Row &row) { return row.id; });
    if (wasEmpty != m_rows.isEmpty())
        Q_EMIT emptyChanged();
}

int StateSectionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString StateSectionsModel::headerName(const QString &title, int count)
{
    return title + QStringLiteral(", ") + QString::number(count)
        + (count == 1 ? QStringLiteral(" tarefa") : QStringLiteral(" tarefas"));
}

QVariant StateSectionsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case KindRole:
        return row.header ? QStringLiteral("header") : QStringLiteral("task");
    case StatusRole:
        return rawText(row.status);
    case TitleRole:
        return row.header ? TaskGroups::title(row.status) : QString();
    case CountRole:
        return row.count;
    case FoldedRole:
        return row.folded;
    case AccessibleNameRole:
        return row.header ? headerName(TaskGroups::title(row.status), row.count) : QString();
    case TaskIdRole:
        // A header's id belongs to no task, so it is not given out as one.
        return row.header ? QString() : StoreQml::idText(row.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> StateSectionsModel::roleNames() const
{
    return {{KindRole, "kind"},       {StatusRole, "status"},
            {TitleRole, "title"},     {CountRole, "count"},
            {FoldedRole, "folded"},   {AccessibleNameRole, "accessibleName"},
            {TaskIdRole, "taskId"}};
}

void StateSectionsModel::toggle(const QString &status)
{
    if (!m_store)
        return;
    // Text that names no status is ignored.
    if (const std::optional<TaskStatus> s = taskStatusFromRaw(status))
        TaskGroups::toggleStateGroup(*m_store.store(), *s);
}
