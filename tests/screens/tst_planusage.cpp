// The plan usage at the sidebar's foot and in the collapsed rail, drawn
// offscreen over a fixture store: nothing without a plan account, a strip
// or a ring per account, the card that opens when the pointer rests and
// closes when it leaves, the click that opens the agents screen, and
// pictures of the strips, the rings and the cards, dark and light.

#include "store/StoreTestEnv.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "Design/Motion.h"
#include "Design/Theme.h"
#include "Store/Navigation.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// Read once when the program loads, so all readings and reset times in the tests are offsets from
// the same moment.
const QDateTime kNow = QDateTime::currentDateTimeUtc();

// An enabled account of the given kind. The plan name may be left out, and noReadingCard() relies
// on that to see a card without one.
AgentProfile profile(AgentKind kind, const QString &name, const QString &plan = {})
{
    AgentProfile p = AgentProfile::ofKind(kind);
    p.name = name;
    p.plan = plan;
    p.enabled = true;
    return p;
}

// Used shares are percentages and resets are seconds after kNow. reading(42, 9000, 18, 4 * 86400)
// means 42% of the short window, renewing in two and a half hours, and 18% of the week, renewing
// in four days. The reading itself is 180 seconds old, which the card words as three minutes.
UsageInfo reading(double shortUsed, qint64 shortResetIn, double weekUsed, qint64 weekResetIn)
{
    UsageInfo info;
    info.updated = kNow.addSecs(-180);
    info.shortWindow = UsageWindow{shortUsed, kNow.addSecs(shortResetIn)};
    info.week = UsageWindow{weekUsed, kNow.addSecs(weekResetIn)};
    return info;
}

// Searches from the window's content item, so the pieces of an open card are found as well as the
// strips. An item inside a hidden parent counts as invisible and is left out; the result keeps the
// order of the item tree.
QList<QQuickItem *> named(QQuickWindow *window, const QString &name)
{
    QList<QQuickItem *> out;
    for (QQuickItem *item : ItemTree::descendants(window->contentItem()))
        if (item->objectName() == name && item->isVisible())
            out.append(item);
    return out;
}

// Whether an item's popup (a child object named `card`) is open.
bool cardOpen(QQuickItem *owner, const QString &card)
{
    // A popup is not a visual item, so it is looked up among the owner's child objects and not by
    // named(). Its "opened" turns true only when the popup is fully open, hence the waits around
    // this check.
    QObject *popup = owner->findChild<QObject *>(card);
    return popup && popup->property("opened").toBool();
}

// Gives the text only when exactly one visible item has the name. A missing piece and a doubled
// one both come back as an empty string, so comparing with a real text fails in either case.
QString textIn(QQuickWindow *window, const QString &name)
{
    const QList<QQuickItem *> items = named(window, name);
    return items.size() == 1 ? items.first()->property("text").toString() : QString();
}

// The "away" item gives the pointer a place to go that is off the strips: it ends at y 20 and the
// strips begin at 24. The tests choose the window size, larger when a card needs room to open.
const QByteArray kSidebarFoot = R"(
    import QtQuick
    import Varnel.Design
    import Varnel.Screens
    Rectangle {
        color: Theme.panel
        Item { objectName: "away"; x: 0; y: 0; width: 40; height: 20 }
        SidebarPlanUsage { objectName: "foot"; x: 0; y: 24; width: 268 }
    })";

// The same arrangement for the rail, whose rings start at y 30, below the "away" item.
const QByteArray kRail = R"(
    import QtQuick
    import Varnel.Design
    import Varnel.Screens
    Rectangle {
        color: Theme.panel
        Item { objectName: "away"; x: 0; y: 0; width: 40; height: 20 }
        RailPlanUsage { objectName: "rail"; x: 0; y: 30; width: 76 }
    })";

} // namespace

// Every test gets a fresh shared store from init(), fills it and only then loads the QML into a
// window of its own. The changes to usage made later go through the same store, as they would in
// the running program.
class PlanUsageTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    // Set by fill() and kept so that tests can address an account's usage by its id. They mean
    // nothing in a test that does not call fill().
    AgentProfile claude, claudeWork, codex;

    // Four accounts that give three strips: Gemini stands second in the list and gets none. Codex
    // gets a strip but no reading, which is the case behind the dash, the ring without an arc and
    // the hint card.
    void fill()
    {
        claude = profile(AgentKind::claude, u"Claude"_s, u"Max"_s);
        claudeWork = profile(AgentKind::claude, u"Claude trabalho"_s, u"Pro"_s);
        codex = profile(AgentKind::codex, u"Codex"_s);
        AgentProfile gemini = profile(AgentKind::gemini, u"Gemini"_s);
        store->catalog().setProfiles({claude, gemini, claudeWork, codex});
        store->live().setUsage({{claude.id, reading(42, 9000, 18, 4 * 86400)},
                         {claudeWork.id, reading(91, 3000, 64, 86400)}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        Motion::instance()->setReduceMotion(true); // still pictures
    }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
    }

    void cleanup()
    {
        AppStore::setShared(nullptr);
        store.reset();
        // The theme belongs to the whole process and outlives the store, so it goes back to dark
        // for the next test.
        Theme::instance()->setMode(u"dark"_s);
    }

    void nothingWithoutPlanAccounts()
    {
        // Neither account counts: one is of a kind that has a plan but is switched off, the other
        // is on but only a terminal.
        AgentProfile off = profile(AgentKind::claude, u"Desligado"_s);
        off.enabled = false;
        store->catalog().setProfiles({off, profile(AgentKind::shell, u"Terminal"_s)});
        for (const QByteArray &qml : {kSidebarFoot, kRail}) {
            ScreenTest screen;
            QVERIFY(screen.loadText(qml, {300, 200}));
            // The loop compares the QML text to know which object name to look for. The host
            // exists in both cases; it must be hidden and also have no height, so that it takes no
            // room in a layout.
            QQuickItem *host = screen.rootObject()->findChild<QQuickItem *>(qml == kRail ? u"rail"_s : u"foot"_s);
            QVERIFY(host);
            QVERIFY(!host->isVisible());
            QCOMPARE(host->height(), 0.0);
        }
    }

    void stripsPerAccount()
    {
        fill();
        ScreenTest screen;
        QVERIFY(screen.loadText(kSidebarFoot, {268, 110}));
        const QList<QQuickItem *> strips = named(screen.window(), u"planStrip"_s);
        QCOMPARE(strips.size(), 3);
        QStringList percents, spoken;
        for (QQuickItem *s : strips) {
            percents.append(s->property("percentText").toString());
            spoken.append(s->property("spokenLabel").toString());
        }
        // The strip shows the short window's share, 42 and not the week's 18. An account without a
        // reading shows a dash, so it cannot be taken for 0%.
        QCOMPARE(percents, (QStringList{u"42%"_s, u"91%"_s, u"–"_s}));
        QCOMPARE(spoken.last(), u"Codex: uso ainda não lido"_s);
        // Only the start is compared, because the renewal time that follows depends on the clock.
        QVERIFY(spoken.first().startsWith(u"Claude: 42% em 5 h · 18% na semana (renova "_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"planusage"_s, u"strips"_s));

        // A new reading reaches the strip that is there.
        QPointer<QQuickItem> codexStrip = strips.last();
        store->live().setUsage({{claude.id, reading(42, 9000, 18, 4 * 86400)}, {codex.id, reading(7, 12000, 2, 86400)}});
        QVERIFY(screen.nextFrame());
        QVERIFY(codexStrip);
        QCOMPARE(codexStrip->property("percentText").toString(), u"7%"_s);
    }

    void restingOpensTheCardLeavingClosesIt()
    {
        fill();
        ScreenTest screen;
        QVERIFY(screen.loadText(kSidebarFoot, {420, 330}));
        QQuickItem *strip = named(screen.window(), u"planStrip"_s).first();

        // Leaving before the delay: no card.
        QVERIFY(screen.hover(strip));
        QVERIFY(!cardOpen(strip, u"planStripCard"_s));
        QVERIFY(screen.hover(u"away"_s));
        // Gives a timer left running the chance to open the card late, after the pointer has gone.
        QTest::qWait(450);
        QVERIFY(!cardOpen(strip, u"planStripCard"_s));
        QVERIFY(!strip->property("showing").toBool());

        // Resting: the card, with both windows and when they were read.
        QVERIFY(screen.hover(strip));
        QVERIFY(screen.waitUntil([&] { return cardOpen(strip, u"planStripCard"_s); }, u"the card"_s));
        QCOMPARE(textIn(screen.window(), u"popoverName"_s), u"Claude"_s);
        QCOMPARE(textIn(screen.window(), u"popoverPlan"_s), u"Max"_s);
        QCOMPARE(named(screen.window(), u"popoverShort"_s).size(), 1);
        QCOMPARE(named(screen.window(), u"popoverWeek"_s).size(), 1);
        // Both windows have a reset time, so the card draws each with its own piece. The plain
        // bars are for readings without one, as in barsWhenNoWindowHasAPace().
        QVERIFY(named(screen.window(), u"popoverBars"_s).isEmpty());
        QCOMPARE(textIn(screen.window(), u"popoverUpdated"_s), u"Atualizado há 3 minutos"_s);
        QVERIFY(screen.render(u"planusage"_s, u"strip-card"_s));

        // Leaving closes it at once.
        QVERIFY(screen.hover(u"away"_s));
        // "showing" has to drop at once, so it is checked without waiting; the popup itself may
        // take a moment to close and is waited for.
        QVERIFY(!strip->property("showing").toBool());
        QVERIFY(screen.waitUntil([&] { return !cardOpen(strip, u"planStripCard"_s); }, u"the card to close"_s));
    }

    void noReadingCard()
    {
        fill();
        ScreenTest screen;
        QVERIFY(screen.loadText(kSidebarFoot, {420, 200}));
        // Codex is the last account in fill() and the one without a reading.
        QQuickItem *codexStrip = named(screen.window(), u"planStrip"_s).last();
        QVERIFY(screen.hover(codexStrip));
        QVERIFY(screen.waitUntil([&] { return cardOpen(codexStrip, u"planStripCard"_s); }, u"the card"_s));
        QCOMPARE(textIn(screen.window(), u"popoverHint"_s), u"O uso aparece depois da primeira conversa com o Codex."_s);
        QVERIFY(named(screen.window(), u"popoverPlan"_s).isEmpty()); // an empty plan shows nothing
        QVERIFY(named(screen.window(), u"popoverReading"_s).isEmpty());
        QVERIFY(screen.render(u"planusage"_s, u"no-reading-card"_s));
    }

    void barsWhenNoWindowHasAPace()
    {
        const AgentProfile p = profile(AgentKind::codex, u"Codex"_s, u"Plus"_s);
        store->catalog().setProfiles({p});
        UsageInfo info;
        info.updated = kNow.addSecs(-30);
        // Without a reset time there is no telling how far into the window the account is. With
        // both windows like that, the card falls back to two plain bars and has no reset text to
        // show.
        info.shortWindow = UsageWindow{55, std::nullopt};
        info.week = UsageWindow{21, std::nullopt};
        store->live().setUsage({{p.id, info}});
        ScreenTest screen;
        QVERIFY(screen.loadText(kSidebarFoot, {420, 200}));
        QQuickItem *strip = named(screen.window(), u"planStrip"_s).first();
        QVERIFY(screen.hover(strip));
        QVERIFY(screen.waitUntil([&] { return cardOpen(strip, u"planStripCard"_s); }, u"the card"_s));
        QCOMPARE(named(screen.window(), u"popoverBars"_s).size(), 1);
        QVERIFY(named(screen.window(), u"popoverShort"_s).isEmpty());
        QStringList titles;
        for (QQuickItem *t : named(screen.window(), u"barsTitle"_s))
            titles.append(t->property("text").toString());
        // The titles are read in tree order, so this also fixes that the short window comes before
        // the week.
        QCOMPARE(titles, (QStringList{u"5 h"_s, u"semana"_s}));
        QVERIFY(named(screen.window(), u"barsReset"_s).isEmpty());
        QVERIFY(screen.render(u"planusage"_s, u"bars-card"_s));
    }

    void clickOpensTheAgentsScreen()
    {
        fill();
        ScreenTest screen;
        QVERIFY(screen.loadText(kSidebarFoot, {268, 80}));
        QVERIFY(!store->navigation().showingAgents());
        // Clicks the second strip: the way to the agents screen is not tied to the first account.
        QVERIFY(screen.click(named(screen.window(), u"planStrip"_s).at(1)));
        QVERIFY(screen.waitUntil([&] { return store->navigation().showingAgents(); }, u"the agents screen"_s));
    }

    // In place: the sidebar ends with the strips under its footer, and the
    // rail keeps its rings between its list and the add button.
    void inTheSidebarAndTheRail()
    {
        fill();
        Project shop = makeProject(u"loja"_s);
        store->catalog().setProjects({shop});
        store->setTasks({makeTask(shop.id, u"Corrigir o login"_s)});
        {
            // Each window lives in its own block, so the sidebar is gone before the rail is loaded
            // over the same store.
            ScreenTest screen;
            QVERIFY(screen.loadText(R"(import QtQuick
                import Varnel.Design
                import Varnel.Screens
                Rectangle { color: Theme.windowBackground; Sidebar { anchors.fill: parent } })",
                                    {268, 520}));
            QQuickItem *foot = screen.item(u"sidebarPlanUsage"_s);
            QQuickItem *footer = screen.item(u"sidebarFooter"_s);
            QVERIFY(foot && footer);
            // Positions are taken in scene coordinates because the two items may have different
            // parents. The strips' lower edge must meet the window's at 520, and the footer's
            // lower edge must meet the strips' upper one, with no gap or overlap.
            QCOMPARE(foot->mapToScene({0, foot->height()}).y(), 520.0);
            QCOMPARE(footer->mapToScene({0, footer->height()}).y(), foot->mapToScene({0, 0}).y());
            QVERIFY(screen.render(u"planusage"_s, u"sidebar"_s));
        }
        {
            ScreenTest screen;
            QVERIFY(screen.load(QUrl(u"qrc:/Varnel/Screens/Rail/Rail.qml"_s), {76, 520}));
            QQuickItem *rings = screen.item(u"railPlanUsage"_s);
            QQuickItem *list = screen.item(u"railList"_s);
            QQuickItem *add = screen.item(u"railAddProject"_s);
            QVERIFY(rings && list && add);
            // From top to bottom: list, rings, add button. Touching edges are allowed, overlapping
            // ones are not.
            QVERIFY(list->mapToScene({0, list->height()}).y() <= rings->mapToScene({0, 0}).y());
            QVERIFY(rings->mapToScene({0, rings->height()}).y() <= add->mapToScene({0, 0}).y());
            QCOMPARE(named(screen.window(), u"usageRing"_s).size(), 3);
            QVERIFY(screen.render(u"planusage"_s, u"rail"_s));
        }
    }

    void railRings()
    {
        fill();
        ScreenTest screen;
        QVERIFY(screen.loadText(kRail, {420, 300}));
        const QList<QQuickItem *> rings = named(screen.window(), u"usageRing"_s);
        QCOMPARE(rings.size(), 3);
        // The arc is a share of one, so 42% becomes 0.42.
        QCOMPARE(rings.at(0)->property("ringFraction").toDouble(), 0.42);
        QCOMPARE(rings.at(1)->property("ringTone").toInt(), 2); // 91: red
        QVERIFY(!rings.at(2)->property("hasReading").toBool()); // no arc
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"planusage"_s, u"rings"_s));

        // The window is 420 wide although the rail takes 76, which leaves room for the card beside
        // the ring. The second ring is used so that the name proves the card belongs to the ring
        // under the pointer.
        QVERIFY(screen.hover(rings.at(1)));
        QVERIFY(screen.waitUntil([&] { return cardOpen(rings.at(1), u"usageRingCard"_s); }, u"the ring's card"_s));
        QCOMPARE(textIn(screen.window(), u"popoverName"_s), u"Claude trabalho"_s);
        QVERIFY(screen.render(u"planusage"_s, u"ring-card"_s));
        QVERIFY(screen.hover(u"away"_s));
        QVERIFY(!rings.at(1)->property("showing").toBool());

        QVERIFY(screen.click(rings.at(0)));
        QVERIFY(screen.waitUntil([&] { return store->navigation().showingAgents(); }, u"the agents screen"_s));
    }
};

QTEST_MAIN(PlanUsageTest)
#include "tst_planusage.moc"
