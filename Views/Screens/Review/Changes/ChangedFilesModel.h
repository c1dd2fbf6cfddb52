#pragma once

// The changed files of the shown step, one row each: name, folder, counts and
// whether it is the file the diff card shows. It follows the list the
// changes screen loads and the screen's selection; the rows stay when only
// the selection moves.

#include "Model/FileDiff.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ChangedFilesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the changes screen")

public:
    enum Role { PathRole = Qt::UserRole, NameRole, FolderRole, AddedRole, DeletedRole, SelectedRole };
    Q_ENUM(Role)

    explicit ChangedFilesModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces the rows: rows whose path stays keep their place when the new
    // list holds the same paths in the same order, so only counts change.
    void setFiles(const QList<FileDiff> &files);
    void setSelectedPath(const QString &path);

    // The last component of a path, and what comes before it ("" at the root).
    static QString name(const QString &path);
    static QString folder(const QString &path);

private:
    QList<FileDiff> m_files;
    QString m_selected;
};
