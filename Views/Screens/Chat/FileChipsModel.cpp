/*
 * Serves a list of files as model rows and turns each new list into the smallest run of row
 * signals by position. setFiles() trims the tail, rewrites the shared rows, then appends, so
 * m_files and the announced row count agree at each step.
 */
#include "FileChipsModel.h"

FileChipsModel::FileChipsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

QVariant FileChipsModel::files() const
{
    return QVariant::fromValue(m_files);
}

void FileChipsModel::setFiles(const QVariant &files)
{
    // A row that shows no footer now keeps its chips for the next footer.
    if (!files.canConvert<QList<ChatFile>>())
        return;
    const QList<ChatFile> next = files.value<QList<ChatFile>>();
    if (next == m_files)
        return;
    const qsizetype before = m_files.size();
    const qsizetype kept = std::min(before, next.size());
    if (next.size() < before) {
        // Going from 5 files to 3 keeps 3 and removes rows 3 to 4.
        beginRemoveRows({}, int(kept), int(before - 1));
        m_files.resize(kept);
        endRemoveRows();
    }
    // The chips both lists have change in place.
    bool changed = false;
    for (qsizetype i = 0; i < kept; ++i) {
        if (m_files.at(i) != next.at(i)) {
            m_files[i] = next.at(i);
            changed = true;
        }
    }
    // With no shared rows changed stays false, so index(-1) is never asked for.
    if (changed)
        Q_EMIT dataChanged(index(0), index(int(kept - 1)));
    if (next.size() > before) {
        beginInsertRows({}, int(before), int(next.size() - 1));
        m_files.append(next.mid(before));
        endInsertRows();
    }
    Q_EMIT filesChanged();
}

int FileChipsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_files.size());
}

QVariant FileChipsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ChatFile &file = m_files.at(index.row());
    switch (role) {
    // For a path without a slash lastIndexOf() gives -1, and mid(0) returns the whole path.
    case NameRole: return file.path.mid(file.path.lastIndexOf(QLatin1Char('/')) + 1);
    case PathRole: return file.path;
    case AddedRole: return file.added;
    case DeletedRole: return file.deleted;
    }
    return {};
}

QHash<int, QByteArray> FileChipsModel::roleNames() const
{
    return {{NameRole, "name"}, {PathRole, "path"}, {AddedRole, "added"}, {DeletedRole, "deleted"}};
}
