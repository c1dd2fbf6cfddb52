/*
 * Answers a view's questions about the running queue's rows: roleNames gives QML the name of each
 * role and data reads that role from the row at the index, so a new role has to be added to both.
 */
#include "QueueItemsModel.h"

QVariant QueueItemsModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const QueueItemRow &r = m_rows.at(index.row());
    switch (role) {
    case IdRole: return r.id.toString(QUuid::WithoutBraces);
    case NumberRole: return r.number;
    case Qt::DisplayRole:
    case TitleRole: return r.title;
    case TaskKnownRole: return r.taskKnown;
    case StateRole: return r.state;
    case IconRole: return r.icon;
    case ToneRole: return r.tone;
    case LineRole: return r.line;
    case PrAddressRole: return r.prAddress;
    case AgentTaskRole: return r.agentTask;
    }
    // A role outside the switch ends here with an invalid QVariant, the same answer as for an
    // index that isRow rejects.
    return {};
}

QHash<int, QByteArray> QueueItemsModel::roleNames() const
{
    return {{IdRole, "taskId"}, {NumberRole, "number"}, {TitleRole, "title"}, {TaskKnownRole, "taskKnown"},
            {StateRole, "state"}, {IconRole, "icon"}, {ToneRole, "tone"}, {LineRole, "line"},
            {PrAddressRole, "prAddress"}, {AgentTaskRole, "agentTask"}};
}
