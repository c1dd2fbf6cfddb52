/*
 * Keeps the rows of a team in step with the list it is given, holding departed ones back as
 * leaving rows until a single-shot timer drops them. setNodes() builds the full target list, team
 * first and leavers after it, and lets syncRows() turn the old rows into it; dropLeaving() ends
 * the delay.
 */
#include "TeamNodesModel.h"

#include <QSet>

TeamNodesModel::TeamNodesModel(QObject *parent)
    : StoreListModel(parent)
{
    m_leave.setSingleShot(true);
    m_leave.setInterval(leaveMs);
    connect(&m_leave, &QTimer::timeout, this, &TeamNodesModel::dropLeaving);
}

void TeamNodesModel::setNodes(const QList<Node> &nodes)
{
    QSet<QUuid> staying;
    for (const Node &n : nodes)
        staying.insert(n.id);
    QList<Node> next = nodes;
    bool someLeave = false;
    for (const Node &old : std::as_const(m_rows)) {
        // A subagent that returns while its row is leaving is taken from the new list, so the old
        // copy and its leaving mark are discarded.
        if (staying.contains(old.id))
            continue;
        Node gone = old;
        // Only a row that starts to leave now restarts the timer; otherwise frequent updates would
        // keep putting off the removal. One timer serves all leavers, so a later one also prolongs
        // the stay of those before it.
        someLeave = someLeave || !gone.leaving;
        gone.leaving = true;
        next.append(gone);
    }
    syncRows(m_rows, next, [](const Node &n) { return n.id; });
    if (someLeave)
        m_leave.start();
}

void TeamNodesModel::dropLeaving()
{
    m_leave.stop();
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (!m_rows[i].leaving)
            continue;
        beginRemoveRows({}, int(i), int(i));
        m_rows.removeAt(i);
        endRemoveRows();
    }
}

int TeamNodesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TeamNodesModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const Node &n = m_rows.at(index.row());
    switch (role) {
    case IdRole: return idText(n.id);
    case TitleRole: return n.title;
    case AgentRole: return n.agent;
    case StatusRole: return n.status;
    case XRole: return n.at.x();
    case YRole: return n.at.y();
    case TooltipRole: return n.tooltip;
    case RoleTextRole: return n.roleText;
    case LeavingRole: return n.leaving;
    default: return {};
    }
}

QHash<int, QByteArray> TeamNodesModel::roleNames() const
{
    return {{IdRole, "taskId"},   {TitleRole, "title"},       {AgentRole, "agent"},
            {StatusRole, "status"}, {XRole, "nodeX"},         {YRole, "nodeY"},
            {TooltipRole, "tooltip"}, {RoleTextRole, "roleText"}, {LeavingRole, "leaving"}};
}
