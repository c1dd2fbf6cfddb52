/*
 * Keeps a list of tasks to compare with the followed one, rebuilt by refresh() when the id is set
 * or FollowedTask reports a change. A rebuild that gives equal rows is dropped, so views see a
 * reset only when an id, a label or the order differs. choose() turns a row back into a task id
 * and starts the comparison through StepDiffs.
 */
#include "CompareChoicesModel.h"

#include "Foundation/IdText.h"
#include "Steps/StepDiffs.h"
#include "Store/Catalog.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

CompareChoicesModel::CompareChoicesModel()
    : CompareChoicesModel(StoreParts::shared())
{
}

CompareChoicesModel::CompareChoicesModel(const StoreParts &store, QObject *parent)
    : QAbstractListModel(parent)
    , m_task(new FollowedTask(store, this, FollowedTask::Reach::anyTask))
{
    connect(m_task, &FollowedTask::changed, this, &CompareChoicesModel::refresh);
}

void CompareChoicesModel::setTaskId(const QString &id)
{
    if (!m_task->setIdText(id))
        return;
    Q_EMIT taskIdChanged();
    refresh();
}

int CompareChoicesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CompareChoicesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case CandidateIdRole: return IdText::of(row.id);
    case LabelRole: return row.label;
    default: return {};
    }
}

QHash<int, QByteArray> CompareChoicesModel::roleNames() const
{
    return {{CandidateIdRole, "candidateId"}, {LabelRole, "label"}};
}

void CompareChoicesModel::refresh()
{
    QList<Row> next;
    const StoreParts &store = m_task->store();
    if (const std::optional<TaskItem> task = m_task->task(); task && store) {
        for (const TaskItem &t : StepDiffs::compareCandidates(*store.store(), *task)) {
            // With 15 candidates the loop stops on reaching the 13th, leaving the first 12 in the
            // order StepDiffs gave them.
            if (next.size() == most)
                break;
            next.append(Row{t.id, t.title + QStringLiteral(" · ") + store.catalog->agentName(t)});
        }
    }
    if (next == m_rows)
        return;
    // Taken before the move below, after which the size of `next` can no longer be relied on.
    const bool counted = next.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(next);
    endResetModel();
    // Sent after the reset, so a handler that reads count() gets the new number.
    if (counted)
        Q_EMIT countChanged();
}

void CompareChoicesModel::choose(int row)
{
    const StoreParts &store = m_task->store();
    if (!store || row < 0 || row >= m_rows.size() || m_task->isNull())
        return;
    // The rows are a snapshot: a task that the repository no longer returns is not compared.
    if (!store.tasks->task(m_rows[row].id))
        return;
    StepDiffs::compare(*store.store(), m_task->id(), m_rows[row].id);
}
