// The View menu's status-icon item: chosen only while the app has a status
// item, and, when the session has no tray to show it in, saying so instead
// of seeming to do nothing.

#include "store/StoreTestEnv.h"
#include "App/MenuCommands.h"
#include "App/MenuItemsModel.h"
#include "App/MenuRows.h"

#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

class TrayServices final : public MenuServices
{
public:
    bool offered = true;
    bool hostMissing = false;
    QStringList calls;

    bool offers(MenuService service) const override { return offered && service == MenuService::statusItem; }
    void setStatusItemVisible(bool visible) override { calls << (visible ? u"on"_s : u"off"_s); }
    bool statusItemHostMissing() const override { return hostMissing; }
};

MenuEntry statusEntry(const MenuCommands &menus)
{
    for (const MenuEntry &e : menus.viewMenu()->entries())
        if (e.command == QLatin1String(MenuCommand::menuBarIcon))
            return e;
    qFatal("no status item entry");
}

} // namespace

class StatusMenuTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }
    void init() { resetCase(); }

    void label_data()
    {
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("hostMissing");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("available");
        QTest::newRow("no status item") << false << true << u"Ícone na área de notificação"_s << false;
        QTest::newRow("a tray") << true << false << u"Ícone na área de notificação"_s << true;
        QTest::newRow("no tray in the session")
            << true << true << u"Ícone na área de notificação (indisponível nesta sessão)"_s << true;
    }

    void label()
    {
        QFETCH(bool, offered);
        QFETCH(bool, hostMissing);
        AppStore store;
        TrayServices services;
        services.offered = offered;
        services.hostMissing = hostMissing;
        MenuCommands menus(store);
        menus.setServices(&services);
        const MenuEntry entry = statusEntry(menus);
        QTEST(entry.label, "label");
        QTEST(entry.available, "available");
        QVERIFY(entry.toggles);
        QVERIFY(entry.marked); // "varnel.menubar" is on by default
        menus.setServices(nullptr);
    }

    // Without a tray the setting still changes, so the item shows once a
    // tray comes; the item is told each time.
    void choosingWithoutATrayStillTurnsTheSetting()
    {
        AppStore store;
        TrayServices services;
        services.hostMissing = true;
        MenuCommands menus(store);
        menus.setServices(&services);
        menus.trigger(QString::fromLatin1(MenuCommand::menuBarIcon));
        menus.trigger(QString::fromLatin1(MenuCommand::menuBarIcon));
        QCOMPARE(services.calls, (QStringList{u"off"_s, u"on"_s}));
        menus.setServices(nullptr);
    }
};

QTEST_GUILESS_MAIN(StatusMenuTest)
#include "tst_statusmenu.moc"
