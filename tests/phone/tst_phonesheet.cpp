// The real phone remote sheet over a phone server on loopback: switched off,
// switched on with its QR code and address, away from home with Tailscale,
// the alerts unfolded with an http server's warning, changing the code, and
// "Fechar". Pictures dark and light of each.

#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "Phone/PhoneServer.h"

#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Drives the QML pane through clicks and typing, then checks both the items on screen and the
// server behind them. Each test starts with a new settings file and server from init(), so a
// switch turned on in one test is off again in the next.
class PhoneSheetTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir, so it is destroyed first and its settings directory outlives it.
    std::unique_ptr<PhoneServer> m_server;

    // Finds one choice of the place switch by its index. The check for a "chosen" property matters
    // because a missing "index" reads as 0, so unrelated items would otherwise match index 0.
    // Returns null when the switch or the index is absent.
    QQuickItem *segment(ScreenTest &screen, int index)
    {
        QQuickItem *place = screen.item(u"phonePlace"_s);
        if (!place)
            return nullptr;
        for (QQuickItem *item : ItemTree::descendants(place))
            if (item->property("chosen").isValid() && item->property("index").toInt() == index)
                return item;
        return nullptr;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        PhoneSettings s = PhoneSettings::defaults();
        // The tests name no port, so their address checks stop at the colon after the host.
        s.port = 0;
        // A fixed code, so the pictures stay the same from run to run.
        s.token = u"Xq3vB0yZ2kTn8mWc5rJ1hD7fL4pS9aG6eU0iO3tY2wQ"_s;
        // Fixed for the same reason as the code above, since a generated topic would differ in
        // each run.
        s.ntfy.topic = u"varnel-k3j9x2m8q1w7e4r6t0y5u2i8"_s;
        // The file has to exist before the server is built, because the server gets its settings
        // through this path.
        QVERIFY(s.save(m_dir->filePath(u"phone.json"_s)));
        PhoneServer::Options options;
        options.settingsPath = m_dir->filePath(u"phone.json"_s);
        // Fixed answers for the network and Tailscale lookups keep the results independent of the
        // machine running the tests.
        options.lanAddress = [] { return std::optional<QString>(u"192.168.1.4"_s); };
        options.detectTailscale = []() -> QCoro::Task<std::optional<TailscaleInfo>> {
            co_return TailscaleInfo{u"mesa.tail1234.ts.net"_s, u"100.101.1.2"_s};
        };
        m_server = std::make_unique<PhoneServer>(std::move(options));
        // Must come before a test loads the pane, which is given no server of its own. The pointer
        // is not owning; m_server keeps the object alive.
        PhoneServer::setShared(m_server.get());
        // Starts the sheet as open, so that the sheetOpen() check after the close button proves a
        // real change.
        m_server->setSheetOpen(true);
    }

    void cleanup()
    {
        // The shared pointer is cleared before the server is destroyed, so it never points to a
        // dead object.
        PhoneServer::setShared(nullptr);
        m_server.reset();
    }

    void offThenOn()
    {
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Phone/PhonePane.qml"_s), {560, 720}));
        QCOMPARE(screen.item(u"phoneStatusTitle"_s)->property("text").toString(), u"Desligado"_s);
        // The button must be in the tree and yet invisible. Searching by object name tells those
        // two conditions apart: a missing button leaves rotate null and also fails the check.
        QQuickItem *rotate = nullptr;
        for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem()))
            if (item->objectName() == u"phoneRotate"_s)
                rotate = item;
        QVERIFY(rotate && !rotate->isVisible());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"phone"_s, u"off"_s));

        QVERIFY(screen.click(u"phoneSwitch"_s));
        // Listening starts asynchronously, and the address item is waited for separately, so the
        // lines below can read its text without meeting null.
        QVERIFY(screen.waitUntil([&] { return m_server->state().kind == PhoneServer::Kind::on; }, u"listening"_s));
        QVERIFY(screen.waitUntil([&] { return screen.item(u"phoneAddress"_s) != nullptr; }, u"the address"_s));
        // Kept for the comparison at the end, where the changed code must give a different
        // address.
        const QString address = screen.item(u"phoneAddress"_s)->property("text").toString();
        QVERIFY(address.startsWith(u"http://192.168.1.4:"_s));
        QVERIFY(screen.item(u"phoneQr"_s)->property("ready").toBool());
        QCOMPARE(screen.item(u"phonePhones"_s)->property("text").toString(), u"Nenhum celular olhando agora"_s);
        QVERIFY(screen.render(u"phone"_s, u"on"_s));

        // Changing the code asks first, then every address changes.
        QVERIFY(screen.click(u"phoneRotate"_s));
        QVERIFY(screen.click(u"phoneRotateConfirm"_s));
        QVERIFY(screen.waitUntil([&] { return screen.item(u"phoneAddress"_s)->property("text").toString() != address; },
                                 u"a new address"_s));
    }

    void awayWithTailscale()
    {
        // Switched on through the server rather than the pane, so this test begins where
        // offThenOn() has already covered the click.
        m_server->setEnabled(true);
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Phone/PhonePane.qml"_s), {560, 720}));
        QVERIFY(screen.waitUntil([&] { return m_server->state().kind == PhoneServer::Kind::on; }, u"listening"_s));
        QVERIFY(screen.click(segment(screen, 1)));
        // The offer to accept depends on the lookup's result, so nothing about it is checked until
        // the lookup has finished.
        QVERIFY(screen.waitUntil([&] { return m_server->tailscaleChecked(); }, u"the lookup"_s));
        QVERIFY(screen.item(u"phoneAcceptTailscale"_s));
        QVERIFY(screen.render(u"phone"_s, u"tailscale-found"_s));
        QVERIFY(screen.click(u"phoneAcceptTailscale"_s));
        QVERIFY(m_server->settings().remote);
        QVERIFY(screen.waitUntil([&] {
            QQuickItem *a = screen.item(u"phoneAddress"_s);
            return a && a->property("text").toString().startsWith(u"http://mesa.tail1234.ts.net:"_s);
        }, u"the Tailscale address"_s));
        QVERIFY(screen.item(u"phoneStopRemote"_s));
        QVERIFY(screen.render(u"phone"_s, u"away"_s));
    }

    void alertsUnfolded()
    {
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Phone/PhonePane.qml"_s), {560, 900}));
        QVERIFY(screen.click(u"phoneAlertsSwitch"_s));
        QVERIFY(m_server->settings().ntfy.enabled);
        QVERIFY(screen.item(u"phoneServerField"_s));
        // No server has been entered yet: the empty text counts as invalid and keeps the test
        // button disabled.
        QCOMPARE(screen.item(u"phoneServerHint"_s)->property("text").toString(), u"Endereço inválido (use https://…)."_s);
        QVERIFY(!screen.item(u"phoneTest"_s)->isEnabled());
        QVERIFY(screen.click(u"phoneServerField"_s));
        // The trailing newline submits the field; the next line expects the typed address to be
        // stored already. Plain http is accepted with a warning, so the test button becomes
        // enabled.
        QVERIFY(screen.type(u"http://10.0.0.2\n"_s));
        QCOMPARE(m_server->settings().ntfy.server, u"http://10.0.0.2"_s);
        QCOMPARE(screen.item(u"phoneServerHint"_s)->property("text").toString(),
                 u"Sem https o aviso vai sem criptografia."_s);
        QVERIFY(screen.item(u"phoneTest"_s)->isEnabled());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"phone"_s, u"alerts"_s));

        QVERIFY(screen.click(u"phoneClose"_s));
        QVERIFY(!m_server->sheetOpen());
    }
};

QTEST_MAIN(PhoneSheetTest)
#include "tst_phonesheet.moc"
