#pragma once

// A notification service on its own connection to the session bus, as a
// desktop's notification daemon offers it: numbers each notification,
// records what was posted and closed, and can press a notification's
// buttons.

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class FakeNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Posted
    {
        uint id = 0;
        QString app;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    FakeNotificationService();
    ~FakeNotificationService() override;

    // False when the name is taken (a real daemon) or there is no bus.
    bool start();
    void stop();

    QList<Posted> posted;
    QList<uint> closed;
    // Whether GetCapabilities names "body-markup" (the service reads tags).
    bool bodyMarkup = false;

    // Presses a button (or "default" for the click) of a notification.
    void invoke(uint id, const QString &action);

public Q_SLOTS:
    uint Notify(const QString &app, uint replacesID, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();

Q_SIGNALS:
    void ActionInvoked(uint id, const QString &action);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    uint m_next = 1;
    bool m_started = false;
};
