/*
 * Turns each new list of ids into row removals, inserts and moves instead of a reset, with m_ids
 * changed step by step between the matching begin and end calls.
 */
#include "AvatarStackModel.h"

AvatarStackModel::AvatarStackModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int AvatarStackModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_ids.size());
}

QVariant AvatarStackModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == TaskIdRole)
        return m_ids.at(index.row());
    return {};
}

QHash<int, QByteArray> AvatarStackModel::roleNames() const
{
    return {{TaskIdRole, "taskId"}};
}

QString AvatarStackModel::tooltipFor(qsizetype n)
{
    const bool one = n == 1;
    return QString::number(n) + QStringLiteral(" outro") + (one ? QString() : QStringLiteral("s"))
           + QStringLiteral(" agente") + (one ? QString() : QStringLiteral("s")) + QStringLiteral(" trabalhando");
}

QString AvatarStackModel::tooltip() const
{
    return tooltipFor(m_ids.size());
}

void AvatarStackModel::setIds(const QStringList &wanted)
{
    const QStringList ids = wanted.mid(0, 3);
    if (ids == m_ids)
        return;
    const qsizetype before = m_ids.size();
    // Rows no longer wanted go first, from the end.
    for (qsizetype i = m_ids.size() - 1; i >= 0; --i) {
        // Walking backwards keeps the indexes still to be visited valid after a removal.
        if (!ids.contains(m_ids.at(i))) {
            beginRemoveRows({}, int(i), int(i));
            m_ids.removeAt(i);
            endRemoveRows();
        }
    }
    // Then each wanted id is moved or inserted into its place.
    for (qsizetype target = 0; target < ids.size(); ++target) {
        // Places before target are already settled, so with distinct ids a row found is at or
        // after target, and a move goes towards the front. Rows A, B, C with C, A, D wanted: B is
        // removed, C moves from 1 to 0, D is inserted at 2.
        const qsizetype at = m_ids.indexOf(ids.at(target));
        if (at == target)
            continue;
        if (at < 0) {
            beginInsertRows({}, int(target), int(target));
            m_ids.insert(target, ids.at(target));
            endInsertRows();
        } else {
            beginMoveRows({}, int(at), int(at), {}, int(target));
            m_ids.move(at, target);
            endMoveRows();
        }
    }
    // An exchange or a reorder keeps the size, and the tooltip depends on that alone.
    if (before != m_ids.size())
        Q_EMIT countChanged();
}
