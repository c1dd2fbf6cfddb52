#pragma once

// The toasts on screen, in the queue's order, each with the flash it shows
// and when it goes away.

#include "Store/StoreParts.h"
#include "StoreListModel.h"

#include "Store/StoreValues.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

class ToastListModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The toasts are shared: use Models.toasts.")

public:
    enum Role { IdRole = Qt::UserRole, TaskIdRole, KindRole, TextRole, DateRole, DeadlineRole };
    Q_ENUM(Role)

    explicit ToastListModel(const StoreParts &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void listChanged();

    StoreParts m_store;
    QList<Toast> m_rows;
};
