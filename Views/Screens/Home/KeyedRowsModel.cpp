/*
 * Serves rows whose values are found by position: a role number minus Qt::UserRole indexes both
 * the role names and the row's values. New lists go through the base class's sync by key.
 */
#include "KeyedRowsModel.h"

KeyedRowsModel::KeyedRowsModel(QList<QByteArray> roles, QObject *parent)
    : StoreListModel(parent)
    , m_roles(std::move(roles))
{
}

int KeyedRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant KeyedRowsModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const qsizetype column = role - Qt::UserRole;
    const QVariantList &values = m_rows.at(index.row()).values;
    // Built-in roles below Qt::UserRole give a negative column, and a row may hold fewer values
    // than there are roles; both read as an empty variant.
    if (column < 0 || column >= values.size())
        return {};
    return values.at(column);
}

QHash<int, QByteArray> KeyedRowsModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + int(i), m_roles.at(i));
    return names;
}

void KeyedRowsModel::setRows(const QList<Row> &next)
{
    const int before = count();
    syncRows(m_rows, next, [](const Row &r) { return r.key; });
    if (count() != before)
        Q_EMIT countChanged();
}

QUuid KeyedRowsModel::keyOf(const QString &text)
{
    // A version 5 UUID is a hash of this namespace and the text, so equal texts give equal keys in
    // every list.
    static const QUuid space = QUuid::fromString(QStringLiteral("{6d2f4b8e-1c3a-4f5d-9e7b-2a4c6e8f0b1d}"));
    return QUuid::createUuidV5(space, text);
}
