/*
 * Lists the compared files and marks the selected one. rowsFor() picks the rows for a mode from
 * the comparison's data, and show() puts them in the model with the selection. When the rows are
 * the same, only the selection moves, through select(), and views keep their delegates.
 */
#include "CompareFilesModel.h"

#include "CompareTexts.h"

#include <QSet>

int CompareFilesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CompareFilesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CompareRow &row = m_rows.at(index.row());
    switch (role) {
    case PathRole: return row.path;
    case NameRole: return CompareTexts::fileName(row.path);
    case SubtitleRole: return CompareTexts::whoChanged(row.inLeft, row.inRight);
    case InLeftRole: return row.inLeft;
    case InRightRole: return row.inRight;
    case SelectedRole: return !m_selected.isEmpty() && row.path == m_selected;
    default: return {};
    }
}

QHash<int, QByteArray> CompareFilesModel::roleNames() const
{
    return {{PathRole, "path"},       {NameRole, "name"},       {SubtitleRole, "subtitle"},
            {InLeftRole, "inLeft"},   {InRightRole, "inRight"}, {SelectedRole, "selected"}};
}

QList<CompareRow> CompareFilesModel::rowsFor(const CompareData &data, bool between)
{
    QList<CompareRow> rows = data.rows();
    if (!between)
        return rows;
    // A file one task moved shows in the between list under the other's
    // name: either name keeps its row.
    QSet<QString> differing;
    // If `between` holds b.txt with old path a.txt, the set gets both names: rows a.txt and b.txt
    // stay, while a row c.txt named by no entry is removed.
    for (const FileDiff &f : data.between) {
        differing.insert(f.path);
        if (!f.oldPath.isEmpty())
            differing.insert(f.oldPath);
    }
    rows.removeIf([&](const CompareRow &r) { return !differing.contains(r.path); });
    return rows;
}

int CompareFilesModel::rowOf(const QString &path) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].path == path)
            return int(i);
    return -1;
}

void CompareFilesModel::show(const QList<CompareRow> &rows, const QString &selected)
{
    if (rows == m_rows) {
        select(selected);
        return;
    }
    // A list of other files is another list: rows are not matched up.
    beginResetModel();
    m_rows = rows;
    // Set inside the reset, so rows built afterwards read the new selection at once.
    m_selected = selected;
    endResetModel();
}

void CompareFilesModel::select(const QString &selected)
{
    if (selected == m_selected)
        return;
    // The old row must be looked up before m_selected is overwritten. Moving from row 0 to row 2
    // repaints just those two; a path that is not listed gives -1 and is skipped.
    const int before = rowOf(m_selected);
    m_selected = selected;
    const int after = rowOf(m_selected);
    for (int row : {before, after})
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row), {SelectedRole});
}
