/*
 * Declares a list model over copies of the store's projects, refreshed through the private
 * listChanged.
 */
#pragma once

// The store's projects as rows, in the store's order, closed ones included.

#include "StoreListModel.h"

#include "Model/Project.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppStore;

class ProjectListModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The projects are shared: use Models.projects.")

public:
    // Values run up from Qt::UserRole, clear of Qt's own roles. QML sees the names given in
    // roleNames, not these.
    enum Role { IdRole = Qt::UserRole, NameRole, PathRole, ClosedRole, DemoRole };
    Q_ENUM(Role)

    explicit ProjectListModel(AppStore *store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void listChanged();

    QPointer<AppStore> m_store;
    QList<Project> m_rows;
};
