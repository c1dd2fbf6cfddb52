#include "CompareChoicesModel.h"

#include "Foundation/IdText.h"
#include "Steps/StepDiffs.h"
#include "Store/AppStore.h"

CompareChoicesModel::CompareChoicesModel(QObject *parent)
    : CompareChoicesModel(AppStore::shared(), parent)
{
}

CompareChoicesModel::CompareChoicesModel(AppStore *store, QObject *parent)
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
    AppStore *store = m_task->store();
    if (const std::optional<TaskItem> task = m_task->task(); task && store) {
        for (const TaskItem &t : StepDiffs::compareCandidates(*store, *task)) {
            if (next.size() == most)
                break;
            next.append(Row{t.id, t.title + QStringLiteral(" · ") + store->agentName(t)});
        }
    }
    if (next == m_rows)
        return;
    const bool counted = next.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(next);
    endResetModel();
    if (counted)
        Q_EMIT countChanged();
}

void CompareChoicesModel::choose(int row)
{
    AppStore *store = m_task->store();
    if (!store || row < 0 || row >= m_rows.size() || m_task->isNull())
        return;
    if (!store->task(m_rows[row].id))
        return;
    StepDiffs::compare(*store, m_task->id(), m_rows[row].id);
}
