/*
 * Holds report rows unformatted and makes the cell texts in data() each time a view asks, so
 * rows() still gives the raw figures and full names. setRows() swaps the whole table in one reset.
 */
#include "CostRowsModel.h"

#include "Costs/CostTexts.h"

CostRowsModel::CostRowsModel(bool shortNames, QObject *parent)
    : QAbstractListModel(parent)
    , m_shortNames(shortNames)
{
}

int CostRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CostRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CostReport::Row &row = m_rows[index.row()];
    switch (role) {
    // The short form is for display only and applies to the whole table, as fixed at construction.
    case NameRole: return m_shortNames ? CostTexts::shortModelName(row.name) : row.name;
    case DetailRole: return row.detail;
    // The agent is optional; a row without one yields an empty string, so the role still has a
    // text value.
    case AgentRole: return row.agent ? rawText(*row.agent) : QString();
    case TokensRole: return CostTexts::tokenCell(row.sum.kinds.shown());
    case CacheRole: return CostTexts::tokenCell(row.sum.kinds.cache());
    case CostRole: return CostTexts::costText(row.sum);
    case HintRole: return CostTexts::unpricedHint(row.sum);
    }
    return {};
}

QHash<int, QByteArray> CostRowsModel::roleNames() const
{
    return {{NameRole, "name"}, {DetailRole, "detail"}, {AgentRole, "agent"}, {TokensRole, "tokens"},
            {CacheRole, "cache"}, {CostRole, "cost"},     {HintRole, "hint"}};
}

void CostRowsModel::setRows(const QList<CostReport::Row> &rows)
{
    // A table is filled once per report and reordered as a whole.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}
