#pragma once

// The questions waiting for the user (permissions, approvals, trust, pages
// to open, budgets), oldest first as the store keeps them.

#include "StoreListModel.h"

#include "Store/LiveRecords.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppStore;

class DecisionListModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The decisions are shared: use Models.decisions.")

public:
    enum Role {
        IdRole = Qt::UserRole,
        TaskIdRole,
        KindRole,
        TextRole,
        DateRole,
        DetailRole,
        PlanRole,
        ReasonRole,
        RequestRole,
    };
    Q_ENUM(Role)

    explicit DecisionListModel(AppStore *store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void listChanged();

    QPointer<AppStore> m_store;
    QList<Decision> m_rows;
};
