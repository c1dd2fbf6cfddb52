/*
 * Stands in for the desktop's notification server on the session bus, recording what is posted and
 * closed so that a test can inspect it. Once started, calls to the well-known name arrive at the
 * exported slots, and a test simulates a click by emitting the action signal back over the bus.
 */
#include "attention/FakeNotificationService.h"

// A named connection of its own keeps this service apart from the process's default session
// connection; the destructor drops it by the same name.
FakeNotificationService::FakeNotificationService()
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                          QStringLiteral("fake-notification-service")))
{
}

FakeNotificationService::~FakeNotificationService()
{
    stop();
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-notification-service"));
}

bool FakeNotificationService::start()
{
    if (!m_bus.isConnected())
        return false;
    // The object is exported before the name is claimed, so a client that sees the name finds the
    // object there. Claiming fails if another server holds the name.
    if (!m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals))
        return false;
    m_started = m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    return m_started;
}

void FakeNotificationService::stop()
{
    if (!m_started)
        return;
    m_bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    m_bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    m_started = false;
}

void FakeNotificationService::invoke(uint id, const QString &action)
{
    Q_EMIT ActionInvoked(id, action);
}

uint FakeNotificationService::Notify(const QString &app, uint, const QString &, const QString &summary,
                                     const QString &body, const QStringList &actions,
                                     const QVariantMap &hints, int)
{
    // The id of a notification to replace is ignored: every call adds an entry under a new id.
    Posted p{m_next++, app, summary, body, actions, hints};
    posted.append(p);
    return p.id;
}

void FakeNotificationService::CloseNotification(uint id)
{
    closed.append(id);
    // Reason 3 tells the client that its own close call ended the notification. The id is not
    // checked against those posted.
    Q_EMIT NotificationClosed(id, 3);
}

QStringList FakeNotificationService::GetCapabilities()
{
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
    if (bodyMarkup)
        capabilities << QStringLiteral("body-markup");
    return capabilities;
}
