/*
 * Runs a folder or save chooser over the session bus as one coroutine per request. Both entry
 * points only fill in options and hand over to the shared request(), which subscribes to the
 * answer, makes the call, then suspends twice: once for the call's reply and once for the Response
 * signal. The signal's contents go through folderIn(), which reduces them to a local path or
 * nothing. No state is shared between requests, since each has its own token and listener.
 */
#include "App/PortalFolderChooser.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QUrl>
#include <QUuid>

#include <QCoroSignal>

namespace PortalFolderChooser {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString objectPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

} // namespace

// For example, ":1.42" with token "varnel7" gives
// "/org/freedesktop/portal/desktop/request/1_42/varnel7".
QString requestPath(const QString &uniqueName, const QString &token)
{
    QString sender = uniqueName;
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    // An object path element allows only letters, digits and underscores, so the dots of the
    // unique name cannot stay.
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return objectPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

std::optional<QString> folderIn(uint response, const QVariantMap &results)
{
    if (response != 0)
        return std::nullopt;
    QStringList uris;
    const QVariant value = results.value(QStringLiteral("uris"));
    // A string list nested in a variant map can arrive still marshalled, and is then unpacked by
    // hand; a map built in-process holds a plain list.
    if (value.canConvert<QDBusArgument>())
        value.value<QDBusArgument>() >> uris;
    else
        uris = value.toStringList();
    if (uris.isEmpty())
        return std::nullopt;
    const QUrl url(uris.first());
    if (!url.isLocalFile() || url.toLocalFile().isEmpty())
        return std::nullopt;
    return url.toLocalFile();
}

namespace {

// One FileChooser request, awaited to its Response.
QCoro::Task<Answer> request(QString method, QString title, QVariantMap options)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return Answer{};

    // The answer comes as a signal on a request object named after this
    // connection and a token of ours: listen there before asking, so a quick
    // answer is not missed.
    const QString token = QStringLiteral("varnel") + QUuid::createUuid().toString(QUuid::Id128);
    // The listener has no parent, so each way out below has to disconnect and delete it; the
    // QPointer shows whether it survived the wait.
    QPointer<PortalResponse> listener = new PortalResponse;
    const QString expected = requestPath(bus.baseService(), token);
    bus.connect(service, expected, requestInterface, QStringLiteral("Response"), listener.data(),
                SLOT(receive(uint, QVariantMap)));

    QDBusMessage call = QDBusMessage::createMethodCall(service, objectPath,
                                                       QStringLiteral("org.freedesktop.portal.FileChooser"), method);
    // The portal builds its request path from this token, which is what makes it match the path
    // already subscribed to.
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("modal"), true);
    call << QString() << title << options;

    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    co_await qCoro(watcher, &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    watcher->deleteLater();
    if (reply.isError() || !listener) {
        // No portal here (or it refused): the caller shows its own chooser.
        bus.disconnect(service, expected, requestInterface, QStringLiteral("Response"), listener.data(),
                       SLOT(receive(uint, QVariantMap)));
        delete listener.data();
        co_return Answer{};
    }
    // Older portals answer on a path of their own choosing.
    const QString handle = reply.value().path();
    if (handle != expected) {
        bus.disconnect(service, expected, requestInterface, QStringLiteral("Response"), listener.data(),
                       SLOT(receive(uint, QVariantMap)));
        bus.connect(service, handle, requestInterface, QStringLiteral("Response"), listener.data(),
                    SLOT(receive(uint, QVariantMap)));
    }
    // No time limit here: the coroutine stays suspended for as long as the chooser is open.
    const auto [response, results] = co_await qCoro(listener.data(), &PortalResponse::received);
    bus.disconnect(service, handle, requestInterface, QStringLiteral("Response"), listener.data(),
                   SLOT(receive(uint, QVariantMap)));
    listener->deleteLater();
    // The first field stays true on a cancel, so the caller can tell a closed chooser from a
    // missing portal and does not open a second one.
    co_return Answer{true, folderIn(response, results)};
}

} // namespace

QCoro::Task<Answer> choose(QString title, QString acceptLabel)
{
    QVariantMap options;
    options.insert(QStringLiteral("accept_label"), acceptLabel);
    options.insert(QStringLiteral("multiple"), false);
    options.insert(QStringLiteral("directory"), true);
    return request(QStringLiteral("OpenFile"), std::move(title), std::move(options));
}

// Without "directory" the portal picks a file; its answer has the same "uris" form, so folderIn()
// reads it unchanged.
QCoro::Task<Answer> chooseSave(QString title, QString acceptLabel, QString proposedName)
{
    QVariantMap options;
    options.insert(QStringLiteral("accept_label"), acceptLabel);
    options.insert(QStringLiteral("current_name"), proposedName);
    return request(QStringLiteral("SaveFile"), std::move(title), std::move(options));
}

} // namespace PortalFolderChooser
