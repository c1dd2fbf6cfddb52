// The desktop portal's folder chooser, over a real session bus with a
// stand-in portal on its own connection: what the app asks for (one folder,
// the "Adicionar" button, the message as title), the chosen folder read
// from the answer, a cancel, and a bus without any portal.

#include "App/PortalFolderChooser.h"
#include "Lifecycle/ProjectSetup.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTimer>
#include <QtTest>

namespace {

// The well-known name that real portals own too. A bus can give it to one owner at a time, so the
// tests below skip when someone else already has it.
const QString portalName = QStringLiteral("org.freedesktop.portal.Desktop");

// Answers OpenFile the way a portal does: the request's object path at
// once, the person's choice later as that object's Response signal.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")

public:
    // The portal's own connection, the one that holds portalName; the Response signal leaves from
    // here, not from the connection the app calls on.
    QDBusConnection bus;
    // Follows the portal convention: 0 for a choice made, 1 for a cancel, 2 for a dialog closed
    // some other way.
    uint response = 0;
    QVariantMap results;
    bool ownPath = false; // answer on a path of its own (older portals)
    QString title;
    QVariantMap options;
    QString caller;

    explicit FakePortal(QDBusConnection connection)
        : bus(std::move(connection))
    {
    }

public Q_SLOTS:
    // Qt D-Bus fills in the trailing QDBusMessage itself, so it is not part of the exported
    // signature: callers send two strings and a map, and get an object path back.
    QDBusObjectPath OpenFile(const QString &, const QString &title_, const QVariantMap &options_,
                             const QDBusMessage &message)
    {
        title = title_;
        options = options_;
        caller = message.service();
        // By default the path is built from the caller's bus name and its handle_token, so the app
        // can know it before the reply: ":1.42" with "varnelab" gives ".../request/1_42/varnelab".
        // With ownPath the app can learn the path only from the reply.
        const QString path = ownPath ? QStringLiteral("/org/freedesktop/portal/desktop/request/other/r1")
                                     : PortalFolderChooser::requestPath(caller,
                                                                        options.value(QStringLiteral("handle_token"))
                                                                            .toString());
        // The delay lets the slot return first, so the reply with the path goes out before the
        // signal. The path is captured by value because the local is gone by then.
        QTimer::singleShot(50, this, [this, path] {
            QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                             QStringLiteral("Response"));
            // The order is the signal's signature: the unsigned code first, then the result map.
            signal << response << results;
            bus.send(signal);
        });
        return QDBusObjectPath(path);
    }
};

// Lets a plain function start the coroutine and poll for its end. The answer is stored before done
// is set, so whoever sees done as true can read it.
QCoro::Task<void> ask(PortalFolderChooser::Answer *into, bool *done)
{
    *into = co_await PortalFolderChooser::choose(ProjectSetup::chooserMessage, ProjectSetup::chooserButton);
    *done = true;
}

} // namespace

class PortalFolderChooserTest : public QObject
{
    Q_OBJECT

    PortalFolderChooser::Answer chooseNow()
    {
        PortalFolderChooser::Answer answer;
        bool done = false;
        ask(&answer, &done);
        // QVERIFY leaves its function with a bare return, which would not compile in one that
        // returns an Answer, hence the void lambda. The wait runs the event loop, which the
        // coroutine needs to get its answer.
        [&] { QVERIFY(QTest::qWaitFor([&] { return done; }, 30000)); }();
        return answer;
    }

private Q_SLOTS:
    void requestPaths()
    {
        // The leading colon is dropped and the dot becomes an underscore, since object paths allow
        // neither.
        QCOMPARE(PortalFolderChooser::requestPath(QStringLiteral(":1.42"), QStringLiteral("varnelab")),
                 QStringLiteral("/org/freedesktop/portal/desktop/request/1_42/varnelab"));
    }

    void answers_data()
    {
        QTest::addColumn<uint>("response");
        QTest::addColumn<QStringList>("uris");
        QTest::addColumn<QString>("folder"); // empty: none

        QTest::newRow("chosen") << 0u << QStringList{"file:///home/ana/meu%20app"} << "/home/ana/meu app";
        // Carries a usable address on purpose: the response code alone has to rule it out.
        QTest::newRow("cancelled") << 1u << QStringList{"file:///home/ana/x"} << "";
        QTest::newRow("closed otherwise") << 2u << QStringList{} << "";
        QTest::newRow("no address") << 0u << QStringList{} << "";
        QTest::newRow("not a local folder") << 0u << QStringList{"https://exemplo.com/x"} << "";
    }

    void answers()
    {
        QFETCH(uint, response);
        QFETCH(QStringList, uris);
        QFETCH(QString, folder);
        const std::optional<QString> got =
            PortalFolderChooser::folderIn(response, {{QStringLiteral("uris"), uris}});
        QCOMPARE(got, folder.isEmpty() ? std::nullopt : std::optional<QString>(folder));
    }

    void overTheBus_data()
    {
        QTest::addColumn<uint>("response");
        QTest::addColumn<bool>("ownPath");
        QTest::addColumn<QString>("folder");

        QTest::newRow("chosen") << 0u << false << "/tmp/loja online";
        QTest::newRow("chosen, answered on another path") << 0u << true << "/tmp/loja";
        QTest::newRow("cancelled") << 1u << false << "";
    }

    void overTheBus()
    {
        QFETCH(uint, response);
        QFETCH(bool, ownPath);
        QFETCH(QString, folder);

        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("Sem barramento de sessão D-Bus: rode os testes dentro de dbus-run-session.");
        // A named connection gets a unique bus name of its own, apart from sessionBus(), so the
        // call really crosses the bus although both ends live in this process.
        QDBusConnection portalBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                  QStringLiteral("fake-portal"));
        FakePortal portal(portalBus);
        portal.response = response;
        portal.ownPath = ownPath;
        // The cancelled row still sends "/tmp", so an app that ignored the response code would
        // report a folder and fail the comparison.
        portal.results.insert(QStringLiteral("uris"),
                              QStringList{QUrl::fromLocalFile(folder.isEmpty() ? QStringLiteral("/tmp") : folder).toString()});
        if (!portalBus.registerService(portalName))
            QSKIP("Este barramento já tem um portal de verdade.");
        QVERIFY(portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                         QDBusConnection::ExportAllSlots));

        // The fake portal has no thread of its own; it answers while chooseNow() runs the event
        // loop.
        const PortalFolderChooser::Answer answer = chooseNow();
        // Cleaned up before the checks, because a failing check returns at once and would leave
        // the name taken for the next row and for noPortal().
        portalBus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        portalBus.unregisterService(portalName);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));

        // True for the cancelled row as well: it tells that a portal answered, not that a folder
        // was chosen.
        QVERIFY(answer.portal);
        QCOMPARE(answer.folder, folder.isEmpty() ? std::nullopt : std::optional<QString>(folder));
        QCOMPARE(portal.title, QStringLiteral("Escolha a pasta do projeto (com ou sem git)"));
        QCOMPARE(portal.options.value(QStringLiteral("accept_label")).toString(), QStringLiteral("Adicionar"));
        QCOMPARE(portal.options.value(QStringLiteral("directory")).toBool(), true);
        QCOMPARE(portal.options.value(QStringLiteral("multiple")).toBool(), false);
        QCOMPARE(portal.caller, QDBusConnection::sessionBus().baseService());
    }

    void noPortal()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("Sem barramento de sessão D-Bus: rode os testes dentro de dbus-run-session.");
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        // An activatable name has no owner yet, but a call to it would start the real portal, so
        // both cases are ruled out.
        if (bus->isServiceRegistered(portalName) || bus->activatableServiceNames().value().contains(portalName))
            QSKIP("Este barramento tem um portal de verdade.");
        const PortalFolderChooser::Answer answer = chooseNow();
        QVERIFY(!answer.portal);
        QCOMPARE(answer.folder, std::nullopt);
    }
};

QTEST_GUILESS_MAIN(PortalFolderChooserTest)
#include "tst_portalfolderchooser.moc"
