/*
 * Serves the changed files as a flat list and keeps the selected path beside them. Callers push
 * files and selection separately, and each setter announces the smallest change it can, so views
 * keep their rows where possible.
 */
#include "ChangedFilesModel.h"

ChangedFilesModel::ChangedFilesModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int ChangedFilesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_files.size());
}

QVariant ChangedFilesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FileDiff &f = m_files.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case PathRole:
        return f.path;
    case NameRole:
        return name(f.path);
    case FolderRole:
        return folder(f.path);
    case AddedRole:
        return f.added;
    case DeletedRole:
        return f.deleted;
    case SelectedRole:
        // An empty selection means no file is selected, so it must not match a row.
        return !m_selected.isEmpty() && m_selected == f.path;
    default:
        return {};
    }
}

QHash<int, QByteArray> ChangedFilesModel::roleNames() const
{
    return {{PathRole, "path"},       {NameRole, "name"},         {FolderRole, "folder"},
            {AddedRole, "added"},     {DeletedRole, "deleted"},   {SelectedRole, "selected"}};
}

void ChangedFilesModel::setFiles(const QList<FileDiff> &files)
{
    // Paths are compared by position, so a reordered list counts as different and resets the
    // model. Otherwise the rows stay and only the two count roles are announced.
    bool samePaths = files.size() == m_files.size();
    for (qsizetype i = 0; samePaths && i < files.size(); ++i)
        samePaths = files[i].path == m_files[i].path;
    if (!samePaths) {
        beginResetModel();
        m_files = files;
        endResetModel();
        return;
    }
    m_files = files;
    // An empty list has no last row to name in the signal.
    if (!m_files.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_files.size()) - 1), {AddedRole, DeletedRole});
}

void ChangedFilesModel::setSelectedPath(const QString &path)
{
    if (path == m_selected)
        return;
    // The old path is kept because its row must be told that it lost the selection, just as the
    // new row must be told that it gained it.
    const QString before = m_selected;
    m_selected = path;
    for (int row = 0; row < m_files.size(); ++row) {
        const QString &p = m_files[row].path;
        if (p == before || p == path)
            Q_EMIT dataChanged(index(row), index(row), {SelectedRole});
    }
}

QString ChangedFilesModel::name(const QString &path)
{
    // "src/app/main.cpp" gives the name "main.cpp" here and the folder "src/app" below; "main.cpp"
    // alone gives itself and an empty folder.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString ChangedFilesModel::folder(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}
