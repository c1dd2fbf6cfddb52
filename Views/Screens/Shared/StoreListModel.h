#pragma once

// What every shared list model does the same way: it keeps plain copies of
// the records it shows and brings them in line with a new list by id, so a
// view keeps its delegates (scroll position, hover, edited text) for the
// rows that stay. A row that stays and changed is one dataChanged; a row
// that came is an insert, one that went a removal, one that moved a move.
// Never a reset.
//
// A model that can tell which of its roles a change touched passes
// `rolesOf(before, after)`: the dataChanged then names those roles, so a
// view or a model that reads only some of them can let the rest go by, and
// a change that touches none of them is not announced at all. Without it
// every change names no roles, that is all of them.

#include "Foundation/IdText.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

class StoreListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

protected:
    // The roles a change touched, unknown: every role.
    struct EveryRole
    {
        template<class Row>
        std::optional<QList<int>> operator()(const Row &, const Row &) const
        {
            return std::nullopt;
        }
    };

    // Brings `rows` in line with `next`, matching rows by `idOf(row)`.
    // Records that share an id (a damaged state file) pair up in order.
    template<class Row, class IdOf, class RolesOf = EveryRole>
    void syncRows(QList<Row> &rows, const QList<Row> &next, IdOf idOf, RolesOf rolesOf = {})
    {
        QSet<QUuid> wanted;
        wanted.reserve(next.size());
        for (const Row &row : next)
            wanted.insert(idOf(row));

        // Rows whose record went, in runs from the end.
        for (qsizetype last = rows.size() - 1; last >= 0;) {
            if (wanted.contains(idOf(rows[last]))) {
                --last;
                continue;
            }
            qsizetype first = last;
            while (first > 0 && !wanted.contains(idOf(rows[first - 1])))
                --first;
            beginRemoveRows({}, int(first), int(last));
            rows.remove(first, last - first + 1);
            endRemoveRows();
            last = first - 1;
        }

        // Then row by row: the same record, one further down, or a new one.
        for (qsizetype i = 0; i < next.size(); ++i) {
            const QUuid id = idOf(next[i]);
            if (i >= rows.size() || idOf(rows[i]) != id) {
                qsizetype from = -1;
                for (qsizetype j = i + 1; j < rows.size(); ++j) {
                    if (idOf(rows[j]) == id) {
                        from = j;
                        break;
                    }
                }
                if (from < 0) {
                    beginInsertRows({}, int(i), int(i));
                    rows.insert(i, next[i]);
                    endInsertRows();
                    continue;
                }
                beginMoveRows({}, int(from), int(from), {}, int(i));
                rows.move(from, i);
                endMoveRows();
            }
            if (!(rows[i] == next[i]))
                changeRow(rows, i, next[i], rolesOf);
        }

        // Rows left over past the end (a second record with a shared id).
        if (rows.size() > next.size()) {
            beginRemoveRows({}, int(next.size()), int(rows.size() - 1));
            rows.resize(next.size());
            endRemoveRows();
        }
    }

    // Replaces the first row with this id by `row`: one dataChanged (none
    // when `rolesOf` finds no role changed).
    template<class Row, class IdOf, class RolesOf = EveryRole>
    void replaceRow(QList<Row> &rows, const QUuid &id, const Row &row, IdOf idOf, RolesOf rolesOf = {})
    {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (idOf(rows[i]) == id) {
                changeRow(rows, i, row, rolesOf);
                return;
            }
        }
    }

    // Puts `row` at `i` and says which roles changed, if any.
    template<class Row, class RolesOf>
    void changeRow(QList<Row> &rows, qsizetype i, const Row &row, RolesOf rolesOf)
    {
        const std::optional<QList<int>> roles = rolesOf(rows[i], row);
        rows[i] = row;
        if (roles && roles->isEmpty())
            return;
        const QModelIndex changed = index(int(i));
        Q_EMIT dataChanged(changed, changed, roles.value_or(QList<int>()));
    }

    // An id as records write it (upper case), empty for none.
    static QString idText(const std::optional<QUuid> &id)
    {
        return id ? IdText::of(*id) : QString();
    }

    // True for an index of one of this model's rows.
    bool isRow(const QModelIndex &index) const
    {
        return checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid);
    }
};
