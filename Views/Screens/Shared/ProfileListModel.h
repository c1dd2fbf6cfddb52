/*
 * Declares a read-only list model that copies the store's profiles and updates the copies when the
 * store announces a change.
 */
#pragma once

// The store's agent profiles as rows, in the store's order.

#include "StoreListModel.h"

#include "Model/AgentProfile.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppStore;

class ProfileListModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The profiles are shared: use Models.profiles.")

public:
    enum Role {
        // Starting at Qt::UserRole keeps clear of Qt's own roles; a role added here also needs a
        // case in data and a name in roleNames.
        IdRole = Qt::UserRole,
        NameRole,
        KindRole,
        KindLabelRole,
        SummaryRole,
        CommandRole,
        AccountRole,
        PlanRole,
        AutonomyRole,
        MaxParallelRole,
        EnabledRole,
    };
    Q_ENUM(Role)

    explicit ProfileListModel(AppStore *store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void listChanged();

    // Guarded, not owned.
    QPointer<AppStore> m_store;
    QList<AgentProfile> m_rows;
};
