#pragma once

// Brings a list model's rows to a new list keyed by id with the least
// change: rows that went are removed, rows that stayed are moved into place,
// new rows inserted, and rows whose content changed are announced. The list
// is never reset, so views keep their items (and a drag in progress).

#include <QAbstractListModel>
#include <QList>

template<class Row, class Model>
void syncKeyedRows(Model *model, QList<Row> &rows, const QList<Row> &next)
{
    // Rows no longer wanted.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        const bool kept = std::any_of(next.begin(), next.end(), [&](const Row &r) { return r.id == rows[i].id; });
        if (!kept) {
            model->beginRemove(int(i));
            rows.removeAt(i);
            model->endRemove();
        }
    }
    for (qsizetype i = 0; i < next.size(); ++i) {
        qsizetype at = -1;
        for (qsizetype j = i; j < rows.size(); ++j) {
            if (rows[j].id == next[i].id) {
                at = j;
                break;
            }
        }
        if (at < 0) {
            model->beginInsert(int(i));
            rows.insert(i, next[i]);
            model->endInsert();
            continue;
        }
        if (at != i) {
            model->beginMove(int(at), int(i));
            rows.move(at, i);
            model->endMove();
        }
        if (!(rows[i] == next[i])) {
            rows[i] = next[i];
            model->rowChanged(int(i));
        }
    }
}

// The hooks syncKeyedRows calls, for a QAbstractListModel subclass.
#define KEYED_ROWS_HOOKS                                                                           \
public:                                                                                            \
    void beginRemove(int row) { beginRemoveRows({}, row, row); }                                   \
    void endRemove() { endRemoveRows(); }                                                          \
    void beginInsert(int row) { beginInsertRows({}, row, row); }                                   \
    void endInsert() { endInsertRows(); }                                                          \
    void beginMove(int from, int to) { beginMoveRows({}, from, from, {}, to > from ? to + 1 : to); } \
    void endMove() { endMoveRows(); }                                                              \
    void rowChanged(int row) { Q_EMIT dataChanged(index(row), index(row)); }
