#pragma once

// The inbox bell: how many events are unread, the badge and the label that
// say so, a ring each time that number rises, and the popover's open flag.
// Closing the popover marks everything read; the selected task of the
// frontmost window has its events marked seen.

#include "Store/StoreParts.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Inbox;

class InboxButtonModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY unreadChanged)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY unreadChanged)
    Q_PROPERTY(QString label READ label NOTIFY unreadChanged)
    // Raised by one each time the unread count rises: each change rings the
    // bell once.
    Q_PROPERTY(int rings READ rings NOTIFY ringsChanged)
    Q_PROPERTY(bool open READ isOpen WRITE setOpen NOTIFY openChanged)

public:
    explicit InboxButtonModel(QObject *parent = nullptr); // the shared store and inbox
    InboxButtonModel(const StoreParts &store, Inbox *inbox, QObject *parent = nullptr);

    int unreadCount() const { return m_count; }
    QString badgeText() const { return badgeText(m_count); }
    QString label() const { return label(m_count); }
    int rings() const { return m_rings; }
    bool isOpen() const { return m_open; }
    void setOpen(bool open);

    Q_INVOKABLE void markAllRead();

    // "1" .. "99", then "99+"; empty for none.
    static QString badgeText(int count);
    // "Caixa de entrada", or "Caixa de entrada · 3 novos".
    static QString label(int count);

Q_SIGNALS:
    void unreadChanged();
    void ringsChanged();
    void openChanged();

private:
    void countChanged();
    void watchSelection();

    StoreParts m_store;
    QPointer<Inbox> m_inbox;
    int m_count = 0;
    int m_rings = 0;
    bool m_open = false;
};
