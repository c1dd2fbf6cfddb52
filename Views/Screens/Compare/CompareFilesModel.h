#pragma once

// The comparison's file list as rows: every file either task changed since
// their common point ("sides"), or only those whose versions differ between
// the two ("between"). Roles: path, name (the file's own name), subtitle
// (who changed it), inLeft, inRight, selected.

#include "Steps/StepDiffs.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

class CompareFilesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the comparison's model")

public:
    enum Role { PathRole = Qt::UserRole, NameRole, SubtitleRole, InLeftRole, InRightRole, SelectedRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The rows a comparison lists in a mode.
    static QList<CompareRow> rowsFor(const CompareData &data, bool between);

    // Shows these rows; the rows kept in place are only updated.
    void show(const QList<CompareRow> &rows, const QString &selected);
    void select(const QString &selected);

    const QList<CompareRow> &rows() const { return m_rows; }
    // The row of a path, -1 when none.
    int rowOf(const QString &path) const;

private:
    QList<CompareRow> m_rows;
    QString m_selected;
};
