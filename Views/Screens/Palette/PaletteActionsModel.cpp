/*
 * Presents a row's actions as a flat list, with the highlight and the pending confirmation held as
 * two indexes beside the entries. `show` takes all three together and sends the smallest notice
 * that fits: a reset for different entries, `dataChanged` on two roles when just the marks moved,
 * and nothing otherwise.
 */
#include "PaletteActionsModel.h"

#include "Design/Facts.h"

int PaletteActionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_actions.size());
}

QVariant PaletteActionsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PaletteAction &a = m_actions.at(index.row());
    switch (role) {
    case ActionIdRole: return a.id;
    case TitleRole: return a.title;
    case SymbolRole: return a.symbol;
    case KeysRole: return a.shortcut ? Facts::splitKeys(*a.shortcut) : QStringList();
    case DestructiveRole: return a.destructive;
    case SelectedRole: return index.row() == m_selected;
    case ConfirmingRole: return index.row() == m_confirming;
    default: return {};
    }
}

QHash<int, QByteArray> PaletteActionsModel::roleNames() const
{
    return {{ActionIdRole, "actionId"},       {TitleRole, "title"},       {SymbolRole, "symbol"},
            {KeysRole, "keys"},               {DestructiveRole, "destructive"}, {SelectedRole, "selected"},
            {ConfirmingRole, "confirming"}};
}

void PaletteActionsModel::show(const QList<PaletteAction> &actions, int selected, int confirming)
{
    bool same = actions.size() == m_actions.size();
    // Entries are compared place by place, so a mere reorder counts as a different list. With
    // unequal sizes `same` starts false and no element is read.
    for (qsizetype i = 0; same && i < actions.size(); ++i)
        same = actions.at(i).id == m_actions.at(i).id && actions.at(i).title == m_actions.at(i).title;
    if (!same) {
        beginResetModel();
        m_actions = actions;
        m_selected = selected;
        m_confirming = confirming;
        endResetModel();
        return;
    }
    // The same entries: the callables may capture a newer copy of the task.
    m_actions = actions;
    if (selected == m_selected && confirming == m_confirming)
        return;
    m_selected = selected;
    m_confirming = confirming;
    // A moved mark touches the old and the new row, so the whole range is announced; an empty list
    // has no valid index to name.
    if (!m_actions.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_actions.size()) - 1), {SelectedRole, ConfirmingRole});
}
