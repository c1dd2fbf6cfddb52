/*
 * Declares a list model that holds its own InboxEvent rows beside a guarded pointer to the inbox;
 * QML can name the type and its roles but not create one.
 */
#pragma once

// The inbox's events as rows, newest first, with whether each still counts
// as unread.

#include "StoreListModel.h"

#include "Attention/Inbox.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

class InboxListModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The inbox is shared: use Models.inbox.")

public:
    enum Role {
        IdRole = Qt::UserRole,
        TaskIdRole,
        KindRole,
        TitleRole,
        AgentRole,
        TextRole,
        DateRole,
        SeenRole,
        UnreadRole,
    };
    Q_ENUM(Role)

    explicit InboxListModel(Inbox *inbox, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void eventsChanged();
    void lastOpenedChanged();

    // The model does not own the inbox: QPointer turns null when that object is destroyed.
    QPointer<Inbox> m_inbox;
    QList<InboxEvent> m_rows;
};
