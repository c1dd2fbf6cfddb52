/*
 * Serves one candidate row's fields to the view by role, with roleNames giving the names that QML
 * delegates bind to. The two functions and the Role enum have to stay in step.
 */
#include "CandidateRowsModel.h"

QVariant CandidateRowsModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const CandidateRow &r = m_rows.at(index.row());
    switch (role) {
    // The same brace-free id text that the sheet model takes back in calls such as setTicked and
    // move, so a delegate can pass it on unchanged.
    case IdRole: return r.id.toString(QUuid::WithoutBraces);
    case Qt::DisplayRole:
    case TitleRole: return r.title;
    case TickedRole: return r.ticked;
    case PositionRole: return r.position;
    case AgentRole: return r.agent;
    case StatusRole: return r.status;
    case WorkingRole: return r.working;
    case WarningCountRole: return r.warningCount;
    case WarningBlocksRole: return r.warningBlocks;
    case WarningTipRole: return r.warningTip;
    case StatKnownRole: return r.statKnown;
    case AddedRole: return r.added;
    case DeletedRole: return r.deleted;
    case FilesTipRole: return r.filesTip;
    case EditingRole: return r.editing;
    case MessageRole: return r.message;
    }
    // A role that the switch does not list yields an invalid QVariant.
    return {};
}

QHash<int, QByteArray> CandidateRowsModel::roleNames() const
{
    // Qt::DisplayRole has no entry here, so delegates reach the title as "title".
    return {{IdRole, "taskId"}, {TitleRole, "title"}, {TickedRole, "ticked"}, {PositionRole, "position"},
            {AgentRole, "agent"}, {StatusRole, "status"}, {WorkingRole, "working"},
            {WarningCountRole, "warningCount"}, {WarningBlocksRole, "warningBlocks"},
            {WarningTipRole, "warningTip"}, {StatKnownRole, "statKnown"}, {AddedRole, "added"},
            {DeletedRole, "deleted"}, {FilesTipRole, "filesTip"}, {EditingRole, "editing"},
            {MessageRole, "message"}};
}
