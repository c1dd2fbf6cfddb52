/*
 * Follows one step through m_ref and mirrors its flow results as rows. A changed id and the
 * callback given to follow both lead to refresh, which reads the step again and tells views as
 * little as needed: nothing, changed data or a full reset.
 */
#include "FlowsBoxModel.h"

FlowsBoxModel::FlowsBoxModel(QObject *parent)
    : QAbstractListModel(parent)
{
    m_ref.follow(this, [this] { refresh(); });
}

void FlowsBoxModel::setTaskId(const QString &id)
{
    if (!m_ref.setTaskId(id))
        return;
    Q_EMIT idsChanged();
    refresh();
}

void FlowsBoxModel::setTurnId(const QString &id)
{
    if (!m_ref.setTurnId(id))
        return;
    Q_EMIT idsChanged();
    refresh();
}

void FlowsBoxModel::refresh()
{
    const std::optional<Turn> turn = m_ref.turn();
    const QList<FlowResult> rows = turn && turn->flows ? *turn->flows : QList<FlowResult>();
    // Also covers two empty lists, so the dataChanged branch below has at least one row and its
    // last index is valid.
    if (rows == m_rows)
        return;
    // Taken before m_rows changes, since shown reads it.
    const bool wasShown = shown();
    // The same flows in the same order: only their results changed.
    bool sameNames = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameNames && i < rows.size(); ++i)
        sameNames = rows[i].name == m_rows[i].name;
    // A flow that goes from failed to passed updates its row in place; a renamed, moved, added or
    // removed flow resets the list.
    if (sameNames) {
        m_rows = rows;
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
    } else {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    if (wasShown != shown())
        Q_EMIT shownChanged();
}

int FlowsBoxModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FlowsBoxModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FlowResult &row = m_rows.at(index.row());
    switch (role) {
    case NameRole: return row.name;
    case PassedRole: return row.passed;
    case MessageRole: return row.message;
    case SymbolRole:
        return row.passed ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill");
    default: return {};
    }
}

QHash<int, QByteArray> FlowsBoxModel::roleNames() const
{
    return {{NameRole, "name"}, {PassedRole, "passed"}, {MessageRole, "message"}, {SymbolRole, "symbol"}};
}
