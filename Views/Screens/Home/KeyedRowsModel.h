#pragma once

// A small list model of the home composer: rows keyed by an id, each a
// fixed set of named values. A new list is brought in line with the rows
// shown by key (inserts, removals, moves, changes; never a reset), so a
// list recomputed on every keystroke keeps its delegates.

#include "Shared/StoreListModel.h"

#include <QByteArray>
#include <QList>
#include <QUuid>
#include <QVariant>

class KeyedRowsModel : public StoreListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct Row
    {
        QUuid key;
        QVariantList values; // one per role, in the order of the role names
        bool operator==(const Row &) const = default;
    };

    KeyedRowsModel(QList<QByteArray> roles, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<Row> &rows() const { return m_rows; }
    void setRows(const QList<Row> &next);

    // A key for a row that has no id of its own (a position, a handle).
    static QUuid keyOf(const QString &text);

Q_SIGNALS:
    void countChanged();

private:
    QList<QByteArray> m_roles;
    QList<Row> m_rows;
};
