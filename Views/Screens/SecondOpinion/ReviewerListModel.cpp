/*
 * Flat list of reviewers, replaced through setRows() and searched through indexOf(), which turns a
 * choice kept as an id into its present row, or -1 when it is gone.
 */
#include "ReviewerListModel.h"
#include "Foundation/IdText.h"

int ReviewerListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ReviewerListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return IdText::of(row.id);
    // Both roles give the same text, so views that ask for the standard display role work too.
    case TextRole:
    case Qt::DisplayRole:
        return row.text;
    default:
        return {};
    }
}

QHash<int, QByteArray> ReviewerListModel::roleNames() const
{
    return {{IdRole, "profileId"}, {TextRole, "text"}};
}

void ReviewerListModel::setRows(const QList<Row> &rows)
{
    // Equal rows in the same order skip the reset, which would make attached views rebuild and
    // lose their state.
    if (rows == m_rows)
        return;
    // A short list that changes only when profiles do: replaced whole.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int ReviewerListModel::indexOf(const QUuid &id) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == id)
            return i;
    }
    return -1;
}
