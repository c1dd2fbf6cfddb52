/*
 * Builds the picker's rows from the store and serves them by role. offered() returns a snapshot
 * and nothing here listens to the store, so the owner must pass a new one to setRows() when tasks
 * change.
 */
#include "AskTargetsModel.h"
#include "Store/Catalog.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

QVariant AskTargetsModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const AskTargetRow &row = m_rows[index.row()];
    switch (role) {
    case TaskIdRole: return idText(row.id);
    case LabelRole: return row.label;
    }
    return {};
}

QHash<int, QByteArray> AskTargetsModel::roleNames() const
{
    return {{TaskIdRole, "taskId"}, {LabelRole, "label"}};
}

QList<AskTargetRow> AskTargetsModel::offered(const StoreParts &store)
{
    QList<AskTargetRow> rows;
    for (const TaskItem &task : store.tasks->tasks()) {
        if (task.archived || task.isDemo())
            continue;
        rows.append({task.id, task.title + QStringLiteral(" \u00B7 ") + store.catalog->agentName(task)});
    }
    return rows;
}

void AskTargetsModel::setRows(const QList<AskTargetRow> &rows)
{
    // Rows are matched by id, so a renamed task counts as the same row with a new label.
    syncRows(m_rows, rows, [](const AskTargetRow &row) { return row.id; });
}

int AskTargetsModel::rowOf(const std::optional<QUuid> &task) const
{
    // No chosen task gives -1, the same answer as a task not listed.
    if (!task)
        return -1;
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].id == *task)
            return int(row);
    }
    return -1;
}
