/*
 * Serves one menu's choices to a view and tells the view as little as possible when they change.
 * An equal list sends nothing, the same ids in the same order send row updates, and anything else
 * resets the model.
 */
#include "ChoiceListModel.h"

int ChoiceListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ChoiceListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Choice &c = m_rows[index.row()];
    switch (role) {
    case IdRole: return c.id;
    case TitleRole: return c.title;
    case KindRole: return c.kind;
    case CheckedRole: return c.checked;
    }
    return {};
}

QHash<int, QByteArray> ChoiceListModel::roleNames() const
{
    return {{IdRole, "choiceId"}, {TitleRole, "label"}, {KindRole, "kind"}, {CheckedRole, "chosen"}};
}

void ChoiceListModel::setRows(const QList<Choice> &rows)
{
    if (rows == m_rows)
        return;
    bool sameIds = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameIds && i < rows.size(); ++i)
        sameIds = rows[i].id == m_rows[i].id;
    // Moving the check mark from the first to the second of three choices updates two rows, and
    // the view keeps its delegates.
    if (sameIds) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows[i] == m_rows[i])
                continue;
            m_rows[i] = rows[i];
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        }
        return;
    }
    beginResetModel();
    m_rows = rows;
    endResetModel();
    // Sent on each reset, so also when the ids changed but the count did not.
    Q_EMIT countChanged();
}
