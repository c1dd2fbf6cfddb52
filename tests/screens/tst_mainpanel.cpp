// The main panel's choices over a real store: which screen shows for the
// navigation fields, the identity that rebuilds a screen, the toast inset,
// the notch glow and the notch that follows the island.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/FakeAppCommands.h"
#include "support/FakeBrowserScreens.h"
#include "support/FakeTerminals.h"

#include "Channels/AppCommands.h"
#include "Channels/BridgeCommands.h"
#include "Chat/AgentChatFeed.h"
#include "Delivery/Deliver.h"

#include "Browser/BrowserManager.h"
#include "Design/Motion.h"
#include "Design/Theme.h"
#include "Panel/NotchShapes.h"
#include "Panel/NotchedPanelItem.h"
#include "Panel/PanelModel.h"
#include "Task/AgentViewMode.h"
#include "support/ScreenTest.h"
#include "Terminal/TerminalItem.h"
#include "Terminal/TerminalManager.h"
#include "Terminal/TerminalViews.h"

#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QTemporaryDir>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace StoreTest;
using namespace Qt::StringLiterals;

// Checks the main panel at three levels. PanelModel is built straight on a store and asked what it
// derives from navigation, tasks, decisions and flashes. NotchShapes and NotchedPanelItem are
// checked as geometry, against worked coordinates. The whole MainPanel is loaded in a window to
// see how its pages are made, kept, replaced and drawn. init() makes a new store but does not
// share it: the tests that load QML call AppStore::setShared() before loading and withdraw it at
// their end, ahead of cleanup(). The table tests that take a setup string apply its comma
// separated steps in order.
Q_DECLARE_METATYPE(NotchGlowMode)

namespace {

// Looks along both sides of a 300 wide bay centred in the 900 wide window: they lie at x 300 and
// 600, and three pixels either way are tried. Rows 36 to 49 are 12 to 25 below the panel's top
// edge. A pixel counts as lit when its three channel differences from the window colour add up to
// more than 60, so slight blending does not count.
bool glowLit(const QImage &shot, const QColor &window)
{
    for (int y = 24 + 12; y < 24 + 26; ++y)
        for (int x : {297, 298, 299, 300, 301, 302, 303, 597, 598, 599, 600, 601, 602, 603}) {
            const QColor c = shot.pixelColor(x, y);
            if (qAbs(c.red() - window.red()) + qAbs(c.green() - window.green())
                    + qAbs(c.blue() - window.blue()) > 60)
                return true;
        }
    return false;
}

// The panel with its margin of window around it, as in the main window.
bool showPanelOnWindow(ScreenTest &screen)
{
    // The margin of 24 leaves a panel of 852 x 512 with its top at y 24, its bottom at y 536 and
    // its middle at x 450. glowLit() and the pixel checks in panelDrawsItsNotchAndGlow() rest on
    // these numbers, so size and margin cannot be changed alone.
    return screen.loadText(R"(
import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.windowBackground
    MainPanel { objectName: "panel"; anchors.fill: parent; anchors.margins: 24 }
}
)", {900, 560});
}

} // namespace

// A slot ending in _data fills the table for the slot named before the ending. Qt Test runs that
// slot once per row, with init() and cleanup() around each row, so a row starts from a new store.
class MainPanelTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Project project;
    // Copies of the records in the store, one running, one idle with the Maestro flag, one in
    // review. store->update() does not change them, so the tests use them mainly for their ids.
    TaskItem task, maestro, other;

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        project = makeProject(QStringLiteral("loja"));
        task = makeTask(project.id, QStringLiteral("login"), TaskStatus::running);
        maestro = makeTask(project.id, QStringLiteral("maestro"), TaskStatus::idle);
        maestro.maestroFlag = true;
        other = makeTask(project.id, QStringLiteral("outra"), TaskStatus::review);
        store->catalog().setProjects({project});
        // One task of the three is running, which is why the glow table expects "working" even
        // with nothing selected.
        store->setTasks({task, maestro, other});
    }

    // The PanelModel and ScreenTest objects are locals of the slots, so they are destroyed before
    // the store they worked on.
    void cleanup() { store.reset(); }

    void screenFollowsTheNavigationFields_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("inset");

        // An empty setup leaves the navigation untouched. The screens that do not belong to one
        // selected task, which are home, browser, agents and compare, have the small inset of 18.
        QTest::newRow("nothing selected") << "" << "home" << 18;
        QTest::newRow("a task") << "shell,task" << "task" << 116;
        // The task keeps the agent makeTask() gave it, and its conversation adds room for the
        // composer. The rows with "shell" and with "raw" differ from this one by a single step and
        // lose that room.
        QTest::newRow("a conversation's composer") << "task" << "task" << 116 + PanelModel::chatComposerRoom;
        // Going to raw and back has to bring the composer's room back, so the inset must follow
        // the mode while the model lives.
        QTest::newRow("a conversation chosen later") << "task,raw,normal" << "task" << 116 + PanelModel::chatComposerRoom;
        QTest::newRow("an agent's own terminal") << "task,raw" << "task" << 116;
        // The composer goes with the conversation: on the changes tab the plain 116 applies to the
        // same task.
        QTest::newRow("a task's changes") << "task,changesTab" << "task" << 116;
        QTest::newRow("a maestro") << "maestro" << "maestro" << 116;
        // The browser tab lowers the inset to 82 but does not change the screen, which is still
        // the task's.
        QTest::newRow("a task on its browser tab") << "task,browserTab" << "task" << 82;
        QTest::newRow("a maestro on the browser tab") << "maestro,browserTab" << "maestro" << 82;
        // The agents flag is set after the browser flag and still loses, so the choice goes by
        // rank and not by the latest change.
        QTest::newRow("browser wins over agents") << "task,browser,agents" << "browser" << 18;
        QTest::newRow("agents") << "task,agents" << "agents" << 18;
        QTest::newRow("a comparison") << "task,compare" << "compare" << 18;
        // With one unknown id in the pair the comparison is passed over, and the selected task
        // shows with its own inset.
        QTest::newRow("a comparison of a forgotten task") << "task,compareGone" << "task" << 18;
        // An id that matches no task counts as no selection.
        QTest::newRow("a selected id of no task") << "missing" << "home" << 18;
    }

    void screenFollowsTheNavigationFields()
    {
        QFETCH(QString, setup);
        QFETCH(QString, screen);
        QFETCH(int, inset);

        // A known mode at the start of each row, so that a "raw" chosen by an earlier row cannot
        // decide this one.
        AgentViewMode::choose(u"normal"_s);
        // Made before the steps are applied, so the answers below have to come from following the
        // changes and not from a first reading.
        PanelModel model(store.get());
        // Without skipping empty parts, an empty setup would split into one empty step.
        const QStringList steps = setup.split(u',', Qt::SkipEmptyParts);
        for (const QString &step : steps) {
            if (step == u"shell")
                store->update(task.id, [](TaskItem &t) { t.agent = AgentKind::shell; });
            else if (step == u"raw" || step == u"normal")
                AgentViewMode::choose(step);
            else if (step == u"changesTab")
                store->navigation().setTab(PanelTab::changes);
            else if (step == u"task")
                store->navigation().setSelectedTaskID(task.id);
            else if (step == u"maestro")
                store->navigation().setSelectedTaskID(maestro.id);
            else if (step == u"missing")
                store->navigation().setSelectedTaskID(QUuid::createUuid());
            else if (step == u"browserTab")
                store->navigation().setTab(PanelTab::browser);
            else if (step == u"browser")
                store->navigation().setShowingBrowser(true);
            else if (step == u"agents")
                store->navigation().setShowingAgents(true);
            else if (step == u"compare")
                store->navigation().setComparing(ComparePair{task.id, other.id});
            else if (step == u"compareGone")
                store->navigation().setComparing(ComparePair{task.id, QUuid::createUuid()});
        }
        QCOMPARE(model.screen(), screen);
        QCOMPARE(model.toastInset(), inset);
        // Both ids go into the key, so comparing the same task with another partner is another
        // screen.
        if (screen == u"compare")
            QCOMPARE(model.screenKey(), StoreQml::idText(task.id) + u'-' + StoreQml::idText(other.id));
        if (screen == u"task")
            QCOMPARE(model.taskId(), StoreQml::idText(task.id));
    }

    // Another task rebuilds the screen; a tab change does not.
    void onlyAnotherRecordChangesTheScreenIdentity()
    {
        // Selected before the model and the spy exist, so the spy counts later changes alone.
        store->navigation().setSelectedTaskID(task.id);
        PanelModel model(store.get());
        QSignalSpy screen(&model, &PanelModel::screenChanged);
        store->navigation().setTab(PanelTab::changes);
        store->update(task.id, [](TaskItem &t) { t.title = QStringLiteral("novo"); });
        // Neither the tab nor a new title touches the identity. A signal here would mean a screen
        // made anew for the same task.
        QCOMPARE(screen.count(), 0);
        store->navigation().setSelectedTaskID(other.id);
        QCOMPARE(screen.count(), 1);
        QCOMPARE(model.screenKey(), StoreQml::idText(other.id));
    }

    void glowFollowsDecisionsFlashesAndTheIslandTask_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("color");

        // With no selection the running task decides, and its agent gives the colour.
        QTest::newRow("nothing selected, one running") << "" << "working" << "coral";
        QTest::newRow("nothing busy") << "stopAll" << "none" << "";
        QTest::newRow("running claude") << "select" << "working" << "coral";
        // The mode stays the same and the colour name follows the agent kind.
        QTest::newRow("running codex") << "select,codex" << "working" << "text2";
        QTest::newRow("running gemini") << "select,gemini" << "working" << "blue";
        QTest::newRow("running shell") << "select,shell" << "working" << "text3";
        // The Maestro flag outranks the agent kind: codex alone gives text2, codex as a Maestro
        // gives coral.
        QTest::newRow("running maestro of codex") << "select,codex,maestro" << "working" << "coral";
        // Attention has no colour to choose, so no colour name is expected.
        QTest::newRow("waiting") << "select,waiting" << "attention" << "";
        QTest::newRow("review") << "selectReview" << "none" << "";
        QTest::newRow("done flash") << "select,donePronto" << "done" << "";
        // The flash is of the same kind as in the row above and only its text differs. "Parou"
        // does not make the glow done, so the running task keeps it at working.
        QTest::newRow("done flash not Pronto") << "select,doneOther" << "working" << "coral";
        QTest::newRow("decision beats a done flash") << "select,donePronto,decision" << "attention" << "";
        // A merged flash counts as done although its text does not begin with "Pronto". A blocked
        // one, in the next row, leaves the glow to the task.
        QTest::newRow("merged flash") << "select,merged" << "done" << "";
        QTest::newRow("blocked flash") << "select,blocked" << "working" << "coral";
    }

    void glowFollowsDecisionsFlashesAndTheIslandTask()
    {
        QFETCH(QString, setup);
        QFETCH(QString, mode);
        QFETCH(QString, color);

        PanelModel model(store.get());
        const QDateTime now(QDate(2026, 12, 16), QTime(2, 36, 12), Qt::UTC);
        // Held back until all the steps are applied. In "select,donePronto,decision" the flash
        // therefore reaches the store after the decision and still does not win.
        std::optional<IslandFlash> flash;
        for (const QString &step : setup.split(u',', Qt::SkipEmptyParts)) {
            if (step == u"select") {
                store->navigation().setSelectedTaskID(task.id);
            } else if (step == u"selectReview") {
                store->navigation().setSelectedTaskID(other.id);
            } else if (step == u"stopAll") {
                store->setTasks({other});
            } else if (step == u"codex" || step == u"gemini" || step == u"shell") {
                // The three step names are also the raw agent names, which is why the optional can
                // be read without a check.
                const AgentKind kind = *agentKindFromRaw(step);
                store->update(task.id, [kind](TaskItem &t) { t.agent = kind; });
            } else if (step == u"maestro") {
                store->update(task.id, [](TaskItem &t) { t.maestroFlag = true; });
            } else if (step == u"waiting") {
                store->update(task.id, [](TaskItem &t) { t.status = TaskStatus::waiting; });
            } else if (step == u"review") {
                store->update(task.id, [](TaskItem &t) { t.status = TaskStatus::review; });
            } else if (step == u"donePronto") {
                flash = IslandFlash::make(task.id, QStringLiteral("Pronto: login"), IslandFlash::Kind::done, now);
            } else if (step == u"doneOther") {
                flash = IslandFlash::make(task.id, QStringLiteral("Parou"), IslandFlash::Kind::done, now);
            } else if (step == u"merged") {
                flash = IslandFlash::make(task.id, QStringLiteral("Juntou"), IslandFlash::Kind::merged, now);
            } else if (step == u"blocked") {
                flash = IslandFlash::make(task.id, QStringLiteral("Falhou"), IslandFlash::Kind::blocked, now);
            } else if (step == u"decision") {
                Decision d;
                d.id = QUuid::createUuid();
                d.taskID = task.id;
                d.text = QStringLiteral("Rodar npm test?");
                store->live().setDecisions({d});
            }
        }
        if (flash)
            store->live().setFlash(flash);
        QCOMPARE(model.glowMode(), mode);
        QCOMPARE(model.glowColor(), color);
        // Compares two bools: the flash id is filled exactly when the mode is done. In the row
        // where a decision wins, a flash is set and yet the id has to be empty.
        QCOMPARE(model.glowFlashId().isEmpty(), mode != u"done");
    }

    void notchFollowsTheIsland_data()
    {
        QTest::addColumn<QSizeF>("report");
        QTest::addColumn<QSizeF>("notch");

        // A report under one point wide makes the notch vanish altogether; it is not raised to the
        // smallest size.
        QTest::newRow("narrower than a point") << QSizeF(0.5, 30) << QSizeF(0, 0);
        // Each side has its own minimum: 180 becomes 220 and 30 becomes 40.
        QTest::newRow("small island") << QSizeF(180, 30) << QSizeF(220, 40);
        // Measured from the starting 300 x 44. A change of 0.4 is ignored, while the 0.6 of the
        // next row is taken as it is, unrounded, so tiny changes do not move the notch.
        QTest::newRow("grows by 0.4") << QSizeF(300.4, 44) << QSizeF(300, 44);
        QTest::newRow("grows by 0.6") << QSizeF(300.6, 44) << QSizeF(300.6, 44);
        QTest::newRow("tall") << QSizeF(360, 120) << QSizeF(360, 120);
    }

    void notchFollowsTheIsland()
    {
        QFETCH(QSizeF, report);
        QFETCH(QSizeF, notch);
        PanelModel model(store.get());
        // The rows for 0.4 and 0.6 mean something only from this starting size.
        QCOMPARE(model.notch(), QSizeF(300, 44));
        model.islandResized(report.width(), report.height());
        QCOMPARE(model.notch(), notch);
    }

    void bayIsClampedToThePanel_data()
    {
        QTest::addColumn<QSizeF>("panel");
        QTest::addColumn<QSizeF>("notch");
        QTest::addColumn<qreal>("corner");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("depth");
        QTest::addColumn<qreal>("shoulder");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<bool>("drawn");

        // The notch fits, so width and depth pass through uncut, with a radius of 18 and a
        // shoulder of 9.
        QTest::newRow("worked example") << QSizeF(1000, 700) << QSizeF(200, 32) << 18.0 << 200.0
                                        << 32.0 << 9.0 << 18.0 << true;
        // The width is held to the panel's width less 112: 400 leaves 288 here, and 1000 leaves
        // 888 in the row for an endless width.
        QTest::newRow("too wide") << QSizeF(400, 700) << QSizeF(390, 32) << 18.0 << 288.0 << 32.0
                                  << 9.0 << 18.0 << true;
        // The panel's height limits the depth: of the 90 asked for in a panel 100 high, 42 remain.
        // The width is not affected.
        QTest::newRow("too deep") << QSizeF(1000, 100) << QSizeF(200, 90) << 18.0 << 200.0 << 42.0
                                  << 9.0 << 18.0 << true;
        // A bay 10 deep has no room for 9 and 18. Shoulder and radius come down to 5 each and
        // together fill the depth.
        QTest::newRow("small") << QSizeF(1000, 700) << QSizeF(20, 10) << 18.0 << 20.0 << 10.0 << 5.0
                               << 5.0 << true;
        // The corner is cut from 18 to 15, half of the panel's 30. Taking 112 from 30 leaves less
        // than nothing, so the width is 0 and no bay is drawn. The shoulder and the radius stop at
        // 0.1 and do not reach 0.
        QTest::newRow("corner cut to half") << QSizeF(30, 700) << QSizeF(200, 32) << 15.0 << 0.0
                                            << 32.0 << 0.1 << 0.1 << false;
        QTest::newRow("none") << QSizeF(1000, 700) << QSizeF(0, 0) << 18.0 << 0.0 << 0.0 << 0.1
                              << 0.1 << false;
        // In a narrow bay the width sets the limits: half of it for the radius, a quarter for the
        // shoulder. One point is still too narrow to be drawn.
        QTest::newRow("one point") << QSizeF(1000, 700) << QSizeF(1, 40) << 18.0 << 1.0 << 40.0
                                   << 0.25 << 0.5 << false;
        // A width that is not a number becomes 0, so it cannot spread through the sums into the
        // outline. The depth is treated the same way in the next row.
        QTest::newRow("not a number") << QSizeF(1000, 700) << QSizeF(qQNaN(), 32) << 18.0 << 0.0
                                      << 32.0 << 0.1 << 0.1 << false;
        QTest::newRow("depth not a number") << QSizeF(1000, 700) << QSizeF(200, qQNaN()) << 18.0 << 200.0
                                            << 0.0 << 0.1 << 0.1 << false;
        // A number, only endless: it takes all the room there is.
        QTest::newRow("endless width") << QSizeF(1000, 700) << QSizeF(qInf(), 32) << 18.0 << 888.0
                                       << 32.0 << 9.0 << 18.0 << true;
    }

    void bayIsClampedToThePanel()
    {
        QFETCH(QSizeF, panel);
        QFETCH(QSizeF, notch);
        QFETCH(qreal, corner);
        QFETCH(qreal, width);
        QFETCH(qreal, depth);
        QFETCH(qreal, shoulder);
        QFETCH(qreal, radius);
        QFETCH(bool, drawn);
        const QRectF rect(QPointF(0, 0), panel);
        const NotchShapes::Bay bay = NotchShapes::measure(rect, notch, {});
        QCOMPARE(bay.corner, corner);
        QCOMPARE(bay.width, width);
        QCOMPARE(bay.depth, depth);
        QCOMPARE(bay.shoulder, shoulder);
        QCOMPARE(bay.radius, radius);
        QCOMPARE(bay.drawn(), drawn);
        if (!drawn) {
            // No outline for the glow, and a panel whose top edge runs straight.
            QVERIFY(NotchShapes::outline(rect, notch, std::nullopt).isEmpty());
            // The point lies in the middle, 2 below the top edge, where a drawn bay would have cut
            // the panel away.
            QVERIFY(NotchShapes::panel(rect, notch).contains(QPointF(panel.width() / 2, 2)));
        }
    }

    // The bay of a 1000 x 700 panel with a 200 x 32 notch, point by point.
    void bayEdgeFollowsTheWorkedExample()
    {
        const QPainterPath edge = NotchShapes::outline(QRectF(0, 0, 1000, 700), {200, 32}, std::nullopt);
        // elementAt() also returns a curve's two control points, so a curve takes three entries in
        // this list.
        QList<QPointF> got;
        for (int i = 0; i < edge.elementCount(); ++i)
            got.append(QPointF(edge.elementAt(i).x, edge.elementAt(i).y));
        // The bay is centred, so its left side is at (1000 - 200) / 2 = 400. The shoulder starts
        // 1.5 x 9 before that, at 386.5, and the path another 18 before, at 368.5. The points with
        // 395.95 and 2.7 are the shoulder's control points, and (400, 9) is its end. The side then
        // runs down to 32 - 18 = 14, where the corner arc begins.
        const QList<QPointF> start{{368.5, 0}, {386.5, 0}, {395.95, 0}, {400, 2.7}, {400, 9}, {400, 14}};
        // The loop below indexes got by the length of start, so a shorter path has to stop the
        // test here.
        QVERIFY(got.size() > start.size());
        for (int i = 0; i < start.size(); ++i)
            QVERIFY2(QLineF(got[i], start[i]).length() < 1e-9,
                     qPrintable(u"point %1: %2,%3"_s.arg(i).arg(got[i].x()).arg(got[i].y())));
        // Round the corners, across the bottom, and up the mirrored side.
        QVERIFY(got.contains(QPointF(418, 32)));
        // 582 is 600 - 18: the flat bottom runs from 418 to 582, between the two arcs.
        QVERIFY(got.contains(QPointF(582, 32)));
        QVERIFY(got.contains(QPointF(600, 14)));
        QVERIFY(got.contains(QPointF(600, 9)));
        // The right side mirrors the left about x 500: 604.05 answers to 395.95, 613.5 to 386.5
        // and 631.5 to 368.5. Counting from the end leaves open how many entries the arcs take.
        QCOMPARE(got[got.size() - 3], QPointF(604.05, 0));
        QCOMPARE(got[got.size() - 2], QPointF(613.5, 0));
        QCOMPARE(got.last(), QPointF(631.5, 0));

        const QPainterPath panel = NotchShapes::panel(QRectF(0, 0, 1000, 700), {200, 32});
        QVERIFY(!panel.contains(QPointF(500, 20))); // in the bay
        QVERIFY(panel.contains(QPointF(500, 40)));  // under it
        QVERIFY(panel.contains(QPointF(380, 4)));   // beside it
        // (1, 1) is about 24 from the corner's centre at (18, 18), beyond the radius of 18.
        QVERIFY(!panel.contains(QPointF(1, 1)));    // beyond a rounded corner
        // The bay's corner arc passes 18 from its centre (418, 14).
        QVERIFY(!panel.contains(QPointF(418 - 18 * 0.7071 + 0.5, 14 + 18 * 0.7071 - 0.5)));
        // The two points lie on the diagonal through the arc, about 17.3 and 18.7 from its centre.
        // The nearer one is in the bay, the farther one is panel.
        QVERIFY(panel.contains(QPointF(418 - 18 * 0.7071 - 0.5, 14 + 18 * 0.7071 + 0.5)));
    }

    // The closed outline of the worked example: the four rounded corners
    // and the bay between the top ones, in that order.
    void panelFollowsTheWorkedExample()
    {
        const QPainterPath panel = NotchShapes::panel(QRectF(0, 0, 1000, 700), {200, 32});
        QList<QPointF> got;
        for (int i = 0; i < panel.elementCount(); ++i)
            got.append(QPointF(panel.elementAt(i).x, panel.elementAt(i).y));
        // Points the outline has to pass, clockwise from the left side. Other points may come in
        // between, such as those of the curves.
        const QList<QPointF> through{{0, 18},     {18, 0},     {386.5, 0},  {400, 9},   {418, 32},
                                     {582, 32},   {600, 9},    {613.5, 0},  {982, 0},   {1000, 18},
                                     {1000, 682}, {982, 700},  {18, 700},   {0, 682}};
        // Moves past each match, so a point already used cannot serve again and the order is
        // checked along with the places.
        qsizetype from = 0;
        for (const QPointF &p : through) {
            const auto at = std::find_if(got.cbegin() + from, got.cend(),
                                         [&](const QPointF &q) { return QLineF(p, q).length() < 1e-9; });
            QVERIFY2(at != got.cend(), qPrintable(u"%1,%2 in order"_s.arg(p.x()).arg(p.y())));
            from = at - got.cbegin() + 1;
        }
        QCOMPARE(got.first(), QPointF(0, 18));
        // Every corner's arc has radius 18: half way round it, a hair
        // farther from its centre is on one side of the edge, a hair nearer
        // on the other. The panel lies inside its outer corners' circles,
        // and outside the circles of the bay's corners.
        struct Corner { QPointF centre; QPointF towards; bool panelInside; };
        // About 12.73. That far along both axes makes a distance of 18 from the centre, which is
        // the point half way round the arc.
        const qreal h = 18 / std::sqrt(2.0);
        const QList<Corner> corners{{{18, 18}, {-h, -h}, true},   {{982, 18}, {h, -h}, true},
                                    {{982, 682}, {h, h}, true},   {{18, 682}, {-h, h}, true},
                                    {{418, 14}, {-h, h}, false},  {{582, 14}, {h, h}, false}};
        for (const Corner &c : corners) {
            // Three percent either way gives 17.46 and 18.54 from the centre. Testing on both
            // sides of the arc avoids asking about a point exactly on the edge.
            const QPointF nearer = c.centre + c.towards * 0.97;
            const QPointF farther = c.centre + c.towards * 1.03;
            // For an outer corner the nearer point is panel and the farther one is not; for a
            // corner of the bay it is the other way round. The flag turns one condition into both.
            QVERIFY2(panel.contains(nearer) == c.panelInside && panel.contains(farther) != c.panelInside,
                     qPrintable(u"corner around %1,%2"_s.arg(c.centre.x()).arg(c.centre.y())));
        }
    }

    // The radii redraw at once; the panel's users give 18, 18 and 9.
    void panelRadiiRedrawAtOnce()
    {
        // The item has no window here: covers() has to answer from the size, the notch and the
        // radii alone.
        NotchedPanelItem item;
        item.setSize({1000, 700});
        item.setNotch({200, 32});
        QCOMPARE(item.cornerRadius(), 18.0);
        QCOMPARE(item.notchRadius(), 18.0);
        QCOMPARE(item.shoulderRadius(), 9.0);
        // Made once the defaults have been read. From here on one signal for each real change is
        // expected.
        QSignalSpy radii(&item, &NotchedPanelItem::radiiChanged);
        // (2, 2) is about 22.6 from the corner's centre at (18, 18), so it lies outside the arc,
        // and inside as soon as the corner is square.
        QVERIFY(!item.covers(2, 2));
        item.setCornerRadius(0);
        QVERIFY(item.covers(2, 2));
        // The bay's rounded corner is the panel's; squared, it is the bay's.
        QVERIFY(item.covers(401, 31));
        // (401, 31) is about 24 from the arc's centre at (418, 14), beyond 18, so it starts out as
        // panel. With almost no radius the bay reaches it.
        item.setNotchRadius(0.1);
        QVERIFY(!item.covers(401, 31));
        // The shoulder's curve leaves the top edge 1.5 times its size out.
        QVERIFY(item.covers(388, 0.5));
        // With a shoulder of 9 the curve begins at 400 - 13.5 = 386.5 and has hardly dropped at x
        // 388. With 16 it begins at 376, so at 388 it is already deeper than half a point.
        item.setShoulderRadius(16);
        QVERIFY(!item.covers(388, 0.5));
        QCOMPARE(radii.count(), 3);
        // Setting the value the item already has must not signal, so the count stays at 3.
        item.setShoulderRadius(16);
        QCOMPARE(radii.count(), 3);
    }

    // A moving notch draws the band at the top again and keeps the rest:
    // the picture is the one a panel made with the last notch draws, with
    // the shadow and the outline, deeper and shallower bays alike.
    void movingNotchDrawsWhatANewPanelDraws()
    {
        // Each call builds its own window and panel, so nothing drawn for one list can be left
        // over in another.
        const auto shot = [](const QList<QSizeF> &notches) {
            QQuickWindow window;
            window.resize(700, 500);
            window.setColor(Qt::white);
            // Declared after the window, so it is destroyed before the window and its content
            // item.
            NotchedPanelItem panel(window.contentItem());
            panel.setSize({700, 500});
            panel.setShadowMargin(30);
            panel.setFillColor(QColor(0xF3, 0xF3, 0xF6));
            panel.setStrokeColor(QColor(0, 0, 0, 40));
            panel.setStrokeWidth(1);
            panel.setShadowColor(QColor(0, 0, 0, 90));
            panel.setShadowRadius(18);
            panel.setShadowOffsetY(6);
            window.show();
            QImage last;
            // The grab inside the loop makes the panel draw each notch in turn. With a single grab
            // at the end the sizes in between would not be drawn, and there would be no earlier
            // picture whose rest could be kept.
            for (const QSizeF &notch : notches) {
                panel.setNotch(notch);
                last = window.grabWindow();
            }
            return last;
        };
        // Goes wider and deeper, then narrower and much shallower, and ends on the same notch as
        // the fresh picture.
        const QImage moved = shot({{200, 32}, {320, 60}, {260, 90}, {140, 20}, {300, 44}});
        const QImage fresh = shot({{300, 44}});
        // Two null images compare as equal, so grabs that failed would otherwise pass the next
        // check.
        QVERIFY(!moved.isNull());
        QCOMPARE(moved, fresh);
        // And the picture did change with the notch.
        QVERIFY(shot({{140, 20}}) != fresh);
    }

    void glowModesCompareByCaseAndPayload_data()
    {
        // A type used as a table column must be known to Qt's meta type system, which the
        // declaration at the top of the file takes care of.
        QTest::addColumn<NotchGlowMode>("a");
        QTest::addColumn<NotchGlowMode>("b");
        QTest::addColumn<bool>("same");

        // working and done are functions that take the payload; the short names just keep the rows
        // readable.
        const auto w = NotchGlowMode::working;
        const auto d = NotchGlowMode::done;
        QTest::newRow("working, same colour") << w(u"coral"_s) << w(u"coral"_s) << true;
        QTest::newRow("working, other colours") << w(u"coral"_s) << w(u"blue"_s) << false;
        QTest::newRow("done, same flash") << d(u"A"_s) << d(u"A"_s) << true;
        QTest::newRow("done, another flash") << d(u"A"_s) << d(u"B"_s) << false;
        QTest::newRow("none") << NotchGlowMode::none() << NotchGlowMode::none() << true;
        QTest::newRow("attention") << NotchGlowMode::attention() << NotchGlowMode::attention() << true;
        // Two different cases are unequal whatever they carry, as the rows below this one show for
        // the cases with a payload.
        QTest::newRow("attention, none") << NotchGlowMode::attention() << NotchGlowMode::none() << false;
        QTest::newRow("working, attention") << w(QString()) << NotchGlowMode::attention() << false;
        QTest::newRow("done, none") << d(QString()) << NotchGlowMode::none() << false;
    }

    void glowModesCompareByCaseAndPayload()
    {
        QFETCH(NotchGlowMode, a);
        QFETCH(NotchGlowMode, b);
        QFETCH(bool, same);
        QCOMPARE(a == b, same);
        // Both directions and the opposite operator are tried, so == and != cannot come to
        // disagree unnoticed.
        QCOMPARE(b == a, same);
        QCOMPARE(a != b, !same);
    }

    // With a panel size, the outline is the panel's bay wherever the frame is.
    void glowOutlineMatchesThePanelsBay()
    {
        // The frame is 92 wider and 10 deeper than the notch: 200 + 92 = 292 and 32 + 10 = 42. In
        // a panel of 250 the width stops at 250.
        const QSizeF frame = NotchShapes::glowFrame({200, 32}, {1000, 700});
        QCOMPARE(frame, QSizeF(292, 42));
        QCOMPARE(NotchShapes::glowFrame({200, 32}, {250, 700}), QSizeF(250, 42));
        // The third argument is the real panel's size. With it the bay takes the shape it has in
        // that panel, although the rectangle drawn into is only 292 wide. The frame is centred, so
        // its left edge is at (1000 - 292) / 2 = 354.
        const QPainterPath edge = NotchShapes::outline(QRectF(QPointF(0, 0), frame), {200, 32},
                                                       QSizeF(1000, 700));
        // The frame's x 0 is the panel's x 354.
        QCOMPARE(edge.elementAt(0).x, 368.5 - 354);
        // This is 277.5, and the first point is at 14.5, so the outline ends as far from the
        // frame's right edge as it starts from the left.
        QCOMPARE(edge.currentPosition().x(), 631.5 - 354);
    }

    // Another task's screen is made while the one shown stays up alone: the
    // switch itself builds nothing, and the new screen then takes the place.
    void anotherTaskReplacesTheScreenOnceMade()
    {
        // Selected and shared before the window is loaded, so the first page made is this task's.
        store->navigation().setSelectedTaskID(task.id);
        AppStore::setShared(store.get());
        ScreenTest screen;
        QVERIFY(screen.loadText("import Varnel.Screens\nMainPanel {}", {900, 560}));
        // A QPointer turns null when its item is deleted, which is how the test sees the old page
        // go.
        QPointer<QQuickItem> before = screen.item(u"screen_task"_s);
        QVERIFY(before);
        store->navigation().setSelectedTaskID(other.id);
        // Nothing has been waited for since the selection, so the old item must still be the one
        // found, with its own title.
        QCOMPARE(screen.item(u"screen_task"_s), before.data());
        QCOMPARE(screen.item(before, u"taskTitle"_s)->property("text").toString(), u"login"_s);
        QVERIFY(screen.waitUntil([&] { return before.isNull(); }, u"the old task's page to go"_s));
        QQuickItem *after = screen.item(u"screen_task"_s);
        QVERIFY(after);
        QCOMPARE(screen.item(after, u"taskTitle"_s)->property("text").toString(), u"outra"_s);
        // Withdrawn before the slot returns, since cleanup() then destroys the store.
        AppStore::setShared(nullptr);
    }

    // Going back to a task shown a moment ago puts its page up again at
    // once, the same page, with nothing made; only the last few are kept:
    // once more tasks were shown in turn, the oldest page goes.
    void goingBackShowsTheKeptPage()
    {
        // With the three from init() this makes seven tasks, enough to push a page out of those
        // kept.
        QList<TaskItem> more;
        for (int i = 0; i < 4; ++i)
            more.append(makeTask(project.id, QStringLiteral("mais %1").arg(i), TaskStatus::idle));
        store->setTasks(QList<TaskItem>{task, maestro, other} + more);
        store->navigation().setSelectedTaskID(task.id);
        AppStore::setShared(store.get());
        ScreenTest screen;
        QVERIFY(screen.loadText("import Varnel.Screens\nMainPanel {}", {900, 560}));
        QQuickItem *switcher = nullptr;
        // The class name of a type written in QML carries a generated suffix, so only its
        // beginning can be compared.
        for (QQuickItem *item : screen.window()->contentItem()->findChildren<QQuickItem *>()) {
            if (QString::fromLatin1(item->metaObject()->className()).startsWith(u"ScreenSwitcher"_s))
                switcher = item;
        }
        QVERIFY(switcher);
        // The window's controller counts the objects being made in steps over several frames. Zero
        // means that no page is under way.
        QQmlIncubationController *making = screen.window()->incubationController();
        QVERIFY(making);
        // The switcher's current item is a holder, which gives its page through "content". While
        // that is empty, the holder's own direct child is taken.
        const auto shownPage = [&]() -> QQuickItem * {
            auto *shown = switcher->property("currentItem").value<QQuickItem *>();
            if (!shown)
                return nullptr;
            auto *content = shown->property("content").value<QQuickItem *>();
            return content ? content : shown->findChild<QQuickItem *>(QString(), Qt::FindDirectChildrenOnly);
        };
        // The holder may be up before its page is, and the old page may still be leaving. So the
        // wait asks for the right id on both and for the switcher to be idle.
        const auto showNext = [&](const TaskItem &t) {
            store->navigation().setSelectedTaskID(t.id);
            return screen.waitUntil([&] {
                auto *shown = switcher->property("currentItem").value<QQuickItem *>();
                return shown && shown->property("taskId").toString() == StoreQml::idText(t.id)
                    && shownPage() && shownPage()->property("taskId").toString() == StoreQml::idText(t.id)
                    && !switcher->property("busy").toBool();
            }, u"the task's page up"_s);
        };
        QVERIFY(showNext(other));
        // Watches the page itself and not its holder, since the page is what has to come back
        // later.
        QPointer<QQuickItem> otherPage = shownPage();
        QVERIFY(otherPage);
        QVERIFY(screen.render(u"mainpanel"_s, u"task-page-made"_s));
        QVERIFY(showNext(task));
        // Out of sight while another task is shown.
        QVERIFY(otherPage);
        QVERIFY(!otherPage->isVisible());
        // The tab is the window's: the shown task opens its browser and its
        // changes, the kept page neither (it would make the other task a
        // browser page of its own).
        const auto layerOf = [](QQuickItem *page, const QString &name) {
            // Null gives null, so the poll below can ask before a page is up.
            return page ? page->findChild<QQuickItem *>(name) : nullptr;
        };
        for (const PanelTab tab : {PanelTab::browser, PanelTab::changes}) {
            store->navigation().setTab(tab);
            const QString layer = tab == PanelTab::browser ? u"browserLayer"_s : u"changesLayer"_s;
            QVERIFY(layerOf(otherPage, layer));
            // The shown page's open layer is awaited first. After that the tab change has been
            // acted on, and the check that the kept page stayed shut means something.
            QVERIFY(screen.waitUntil([&] {
                QQuickItem *shown = layerOf(shownPage(), layer);
                return shown && shown->property("shown").toBool();
            }, u"the shown task's layer open"_s));
            QVERIFY(!layerOf(otherPage, layer)->property("shown").toBool());
        }
        // Still not active after the browser tab has been open, so the hidden page did not start a
        // browser.
        QVERIFY(!layerOf(otherPage, u"browserLayer"_s)->property("active").toBool());
        // Back to the agent tab, so the page returns in the view it had when it was first
        // rendered.
        store->navigation().setTab(PanelTab::agent);

        store->navigation().setSelectedTaskID(other.id);
        // Read straight after the selection, with no wait in between that could have finished some
        // work. The page is already back and nothing is being made.
        QCOMPARE(making->incubatingObjectCount(), 0);
        QCOMPARE(switcher->property("currentItem").value<QQuickItem *>()->property("content").value<QQuickItem *>(),
                 otherPage.data());
        QVERIFY(screen.waitUntil([&] { return !switcher->property("busy").toBool(); }, u"the switch over"_s));
        QVERIFY(otherPage->isVisible());
        QCOMPARE(screen.item(otherPage, u"taskTitle"_s)->property("text").toString(), u"outra"_s);
        // Drawn as when it was made.
        QVERIFY(screen.render(u"mainpanel"_s, u"task-page-kept"_s));

        // Five other tasks shown after it: the fifth pushes its page out.
        for (const TaskItem &t : more)
            QVERIFY(showNext(t));
        // After four other tasks the page is still kept. Going to the first task is the fifth
        // change and drops it.
        QVERIFY(otherPage);
        QVERIFY(showNext(task));
        QVERIFY(screen.waitUntil([&] { return otherPage.isNull(); }, u"the oldest kept page gone"_s));
        AppStore::setShared(nullptr);
    }

    // A task's page that was replaced leaves the screen once its own exit
    // is over, even while the next change of screen still runs: under quick
    // switching the pages left behind do not pile up on the screen.
    void aReplacedPageGoesOnceItsExitEnds()
    {
        store->navigation().setSelectedTaskID(task.id);
        AppStore::setShared(store.get());
        ScreenTest screen;
        QVERIFY(screen.loadText("import Varnel.Screens\nMainPanel {}", {900, 560}));
        QQuickItem *switcher = nullptr;
        for (QQuickItem *item : screen.window()->contentItem()->findChildren<QQuickItem *>()) {
            if (QString::fromLatin1(item->metaObject()->className()).startsWith(u"ScreenSwitcher"_s))
                switcher = item;
        }
        QVERIFY(switcher);
        // Long enough that each change is still running when the one before
        // it ends.
        QVariantMap slow = switcher->property("motion").toMap();
        slow.insert(u"duration"_s, 1500);
        // toMap() returned a copy, so the longer duration takes effect only once the map is
        // written back.
        switcher->setProperty("motion", slow);
        const auto current = [&] { return switcher->property("currentItem").value<QQuickItem *>(); };
        // Waits for the current item to change and not for the switcher to be idle, so the next
        // change begins while this one still runs.
        const auto showNext = [&](const TaskItem &t) {
            QQuickItem *before = current();
            store->navigation().setSelectedTaskID(t.id);
            return screen.waitUntil([&] { return current() != before; }, u"the next page up"_s);
        };
        QVERIFY(showNext(other));
        // Page and holder are watched separately: the end state wanted is a holder that is deleted
        // and a page that lives on, hidden.
        QPointer<QQuickItem> page = current()->property("content").value<QQuickItem *>();
        QVERIFY(page);
        QPointer<QQuickItem> holder = current();
        bool switchingWhenGone = false;
        // Notes whether a change is running at the moment the page is hidden. Asked after the wait
        // below, the switcher could already be idle.
        connect(page, &QQuickItem::visibleChanged, this, [&] {
            if (page && !page->isVisible())
                switchingWhenGone = switcher->property("busy").toBool();
        });
        QVERIFY(showNext(task));
        QVERIFY(showNext(other));
        QVERIFY(screen.waitUntil([&] { return holder.isNull() && page && !page->isVisible(); },
                                 u"the replaced page off the screen"_s));
        QVERIFY(switchingWhenGone);
        AppStore::setShared(nullptr);
    }

    // Quick switching makes one task's page at a time: the pages asked for
    // while one is being made wait for it, and only the newest selection is
    // made next and shown. Pages begun side by side shared the frames'
    // making time oldest first and piled up unfinished.
    void quickSwitchingMakesOnePageAtATime()
    {
        store->navigation().setSelectedTaskID(task.id);
        AppStore::setShared(store.get());
        ScreenTest screen;
        QVERIFY(screen.loadText("import Varnel.Screens\nMainPanel {}", {900, 560}));
        QVERIFY(screen.item(u"screen_task"_s));
        QQmlIncubationController *making = screen.window()->incubationController();
        QVERIFY(making);
        QCOMPARE(making->incubatingObjectCount(), 0);
        // These six end on the first task, and the line after them picks the other one. No wait
        // lies between them, so they arrive while the first page asked for is still being made.
        for (int i = 0; i < 6; ++i)
            store->navigation().setSelectedTaskID(i % 2 == 0 ? other.id : task.id);
        store->navigation().setSelectedTaskID(other.id);
        // A single page is under way, not one for each of the seven selections.
        QCOMPARE(making->incubatingObjectCount(), 1);
        QQuickItem *switcher = nullptr;
        for (QQuickItem *item : screen.window()->contentItem()->findChildren<QQuickItem *>()) {
            if (QString::fromLatin1(item->metaObject()->className()).startsWith(u"ScreenSwitcher"_s))
                switcher = item;
        }
        QVERIFY(switcher);
        // Both conditions are needed: the newest selection is up, and no page asked for on the way
        // is still being made.
        QVERIFY(screen.waitUntil([&] {
            const auto *shown = switcher->property("currentItem").value<QQuickItem *>();
            const QString id = shown ? shown->property("taskId").toString() : QString();
            return making->incubatingObjectCount() == 0 && id == StoreQml::idText(other.id);
        }, u"the newest selection's page shown"_s));
        AppStore::setShared(nullptr);
    }

    // The browser shows the general browser screen, over the browser's own
    // general tabs (a blank one made when there is none); the agents screen
    // still has its slot.
    void theBrowserIsTheGeneralBrowser()
    {
        AppStore::setShared(store.get());
        // Declared before the window, so the fakes outlive the items that use them.
        FakeBrowserScreens browser(*store);
        ScreenTest screen;
        QVERIFY(screen.loadText("import Varnel.Screens\nMainPanel {}", {1100, 640}));
        browser.manager()->showBrowser();
        QVERIFY(screen.waitUntil([&] { return screen.rootObject()->findChild<QQuickItem *>(u"generalBrowserHeader"_s); },
                                 u"the general browser"_s));
        QVERIFY(screen.item(u"screen_browser"_s));
        QVERIFY(screen.item(u"generalBrowserHeader"_s));
        QCOMPARE(browser.manager()->general().size(), 1);
        QVERIFY(screen.allControlsNamed());
        // The browser ranks above the agents screen, so its flag has to be cleared before the
        // other can show.
        store->navigation().setShowingBrowser(false);
        store->navigation().setShowingAgents(true);
        QVERIFY(screen.waitUntil([&] { return screen.rootObject()->findChild<QQuickItem *>(u"screen_agents"_s); },
                                 u"the agents screen"_s));
        // The browser screen may still be leaving when the agents screen is there, so its end is
        // awaited separately.
        QVERIFY(screen.waitUntil([&] { return !screen.rootObject()->findChild<QQuickItem *>(u"generalBrowserHeader"_s); },
                                 u"the browser gone"_s));
        AppStore::setShared(nullptr);
    }

    // The compose mode chosen on the home screen stays while that screen is
    // shown, through a delivery that archives a task and raises its flash;
    // a home screen made anew, after a task was opened, starts with the
    // Maestro again.
    void homeKeepsItsModeWhileShown()
    {
        AppStore::setShared(store.get());
        ScreenTest screen;
        QVERIFY(screen.loadText("import Varnel.Screens\nMainPanel {}", {900, 560}));
        // Comparing against this pointer tells whether the same screen is still up; null tells
        // that it was deleted.
        QPointer<QQuickItem> home = screen.item(u"homeView"_s);
        QVERIFY(home);
        QObject *model = home->property("home").value<QObject *>();
        QVERIFY(model);
        QCOMPARE(model->property("mode").toString(), u"maestro"_s);
        // A value other than the default marks this screen, so a screen made anew can be told from
        // it.
        model->setProperty("mode", u"single"_s);

        store->showFlash(other.id, u"Juntado em main"_s, IslandFlash::Kind::merged);
        Deliver::finishDelivery(*store, other.id, true);
        QVERIFY(store->task(other.id)->archived);
        // Gives a rebuild the chance to happen before the test checks that there was none.
        QVERIFY(screen.nextFrame());
        QCOMPARE(screen.item(u"homeView"_s), home.data());
        QCOMPARE(model->property("mode").toString(), u"single"_s);

        store->navigation().setSelectedTaskID(task.id);
        QVERIFY(screen.waitUntil([&] { return home.isNull(); }, u"the home screen to go"_s));
        store->navigation().setSelectedTaskID(std::nullopt);
        QQuickItem *again = nullptr;
        // The assignment inside the condition is intended: each poll stores what it finds, and
        // null means to go on waiting.
        QVERIFY(screen.waitUntil([&] { return (again = screen.rootObject()->findChild<QQuickItem *>(u"homeView"_s)); },
                                 u"a new home screen"_s));
        QCOMPARE(again->property("home").value<QObject *>()->property("mode").toString(), u"maestro"_s);
        AppStore::setShared(nullptr);
    }

    // The keyboard follows the task shown: its terminal has the focus once
    // its screen is up.
    void theShownTasksTerminalTakesTheKeys()
    {
        QTemporaryDir folder;
        // The fields are used for their ids; the changes go to the records in the store. Shells in
        // a temporary folder need no agent program.
        for (TaskItem *t : {&task, &other})
            store->update(t->id, [&](TaskItem &item) {
                item.agent = AgentKind::shell;
                item.worktree = folder.path();
            });
        store->navigation().setSelectedTaskID(task.id);
        AppStore::setShared(store.get());
        ScreenTest screen;
        QVERIFY(screen.loadText("import Varnel.Screens\nMainPanel {}", {900, 560}));
        // The item is checked for null first, so polling can begin before the terminal's view
        // exists.
        const auto focused = [](const QUuid &id) {
            TerminalItem *item = TerminalViews::shared().item(id);
            return item && item->hasActiveFocus();
        };
        QVERIFY(screen.waitUntil([&] { return focused(task.id); }, u"the first task's terminal focused"_s));
        store->navigation().setSelectedTaskID(other.id);
        QVERIFY(screen.waitUntil([&] { return focused(other.id); }, u"the other task's terminal focused"_s));
        // Back to the first: its kept page takes its terminal and the keys again.
        store->navigation().setSelectedTaskID(task.id);
        QVERIFY(screen.waitUntil([&] { return focused(task.id); }, u"the first task's terminal focused again"_s));
        // The terminals belong to the shared manager, and cleanup() in this class resets the store
        // alone, so both are closed here.
        TerminalManager::shared().close(task.id);
        TerminalManager::shared().close(other.id);
        AppStore::setShared(nullptr);
    }

    // A toast raised while a message is being typed stays clear of the
    // composer: the click meant for the send button sends.
    void aToastLeavesTheComposerFree()
    {
        FakeTerminals terminals;
        terminals.run(task.id);
        BridgeCommands bridge(*store);
        bridge.services().reopenPauseMs = 0;
        FakeAppCommands appCommands;
        // Connects the app commands to the bridge, so that a click on the send button can end up
        // in terminals.submitted.
        appCommands.runThrough(bridge);
        store->update(task.id, [](TaskItem &t) { t.status = TaskStatus::review; });
        // Its terminal lives in another window: nothing is started here.
        store->navigation().setDetachedTasks({task.id});
        ChatTurn turn;
        turn.prompt = u"Cria o arquivo"_s;
        turn.start = QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0), Qt::UTC);
        turn.end = turn.start->addSecs(20);
        turn.finished = true;
        turn.items = {ChatItem::makeText(u"Pronto, criei o arquivo."_s)};
        AgentChat chat;
        chat.turns = {turn};
        // Published before the task is selected, so the page opens on a conversation that is
        // already finished.
        AgentChatFeed::shared().publish(task.id, chat);
        store->navigation().setSelectedTaskID(task.id);
        AppStore::setShared(store.get());

        ScreenTest screen;
        QVERIFY(showPanelOnWindow(screen));
        QVERIFY(screen.waitUntil([&] { return screen.item(u"chatSendButton"_s); }, u"the composer"_s));
        QVERIFY(screen.click(u"chatComposerField"_s));
        QVERIFY(screen.type(u"agora o outro"_s));
        store->showFlash(task.id, u"Pronto pra revisar"_s, IslandFlash::Kind::done);
        QQuickItem *toasts = screen.item(u"toastSlot"_s);
        QVERIFY(toasts);
        // The slot grows as the toast comes in. Measured earlier, the composer would be compared
        // with a slot that is still empty.
        QVERIFY(screen.waitUntil([&] { return toasts->height() >= 40; }, u"the toast"_s));
        QVERIFY(screen.render(u"mainpanel"_s, u"toast-over-chat"_s));
        QQuickItem *send = screen.item(u"chatSendButton"_s);
        QQuickItem *composer = screen.item(u"chatComposer"_s);
        // The two items need not share a parent, so both rectangles are brought into scene
        // coordinates before they are compared.
        const QRectF toast = toasts->mapRectToScene(QRectF(0, 0, toasts->width(), toasts->height()));
        const QRectF field = composer->mapRectToScene(QRectF(0, 0, composer->width(), composer->height()));
        QVERIFY2(toast.bottom() <= field.top() - 4,
                 qPrintable(u"toast bottom %1, composer top %2"_s.arg(toast.bottom()).arg(field.top())));
        // A click at the button's place goes to whatever lies on top there. Under a toast the
        // button would not get it, and nothing would be submitted.
        QVERIFY(screen.click(send));
        QVERIFY(screen.waitUntil([&] { return !terminals.submitted.isEmpty(); }, u"the message sent"_s));
        QCOMPARE(terminals.submitted.at(0).first, u"agora o outro"_s);
        AppStore::setShared(nullptr);
    }

    void panelDrawsItsNotchAndGlow()
    {
        store->navigation().setSelectedTaskID(task.id);
        AppStore::setShared(store.get());
        ScreenTest screen;
        QVERIFY(showPanelOnWindow(screen));
        QVERIFY(screen.item(u"panel"_s));
        QVERIFY(screen.item(u"screen_task"_s));
        QQuickItem *slot = screen.item(u"islandSlot"_s);
        QVERIFY(slot);
        // The island is drawn by its own tests: here it only holds the notch
        // at 300 x 44 and leaves the bay empty, so the window shows there.
        QQuickItem *island = slot->childItems().value(0);
        // value(0) gives null when the slot has no child, so an empty slot stops the test here and
        // not at the calls below.
        QVERIFY(island);
        // A hidden item still has a size, so the slot can follow it while the bay stays empty.
        island->setVisible(false);
        island->setSize({300, 44});
        QVERIFY(screen.waitUntil([&] { return slot->width() == 300 && slot->height() == 44; }, u"the notch"_s));
        QQuickItem *glow = screen.item(u"notchGlow"_s);
        QVERIFY(glow);
        QCOMPARE(glow->property("mode").toString(), u"working"_s);
        // The same 92 that NotchShapes::glowFrame() adds to the notch's width.
        QCOMPARE(glow->width(), 300.0 + 92);
        QCOMPARE(slot->width(), 300.0);
        QCOMPARE(slot->height(), 44.0);
        QCOMPARE(Motion::instance()->islandWidth(), 300.0);
        QVERIFY(screen.render(u"mainpanel"_s, u"notch-working"_s));

        const QImage shot = screen.window()->grabWindow();
        // The window shows in the bay; the outline runs along its bottom
        // (y = 24 + 44) and the shadow falls under the panel (y = 536).
        const QColor window = Theme::instance()->windowBackground();
        const QColor bay = shot.pixelColor(450, 24 + 12);
        QVERIFY2(qAbs(bay.red() - window.red()) < 12 && qAbs(bay.blue() - window.blue()) < 12,
                 qPrintable(bay.name() + u" in the bay, window "_s + window.name()));
        // y 67 is the last row of the bay, where the outline runs, so here the colour has to
        // differ from the window's.
        const QColor edge = shot.pixelColor(450, 24 + 43);
        QVERIFY2(qAbs(edge.red() - window.red()) + qAbs(edge.green() - window.green())
                         + qAbs(edge.blue() - window.blue()) > 12,
                 qPrintable(edge.name()));
        // Four below the panel's bottom edge and still above the window's end at 560, so the
        // darker tone there comes from the shadow.
        const QColor shadow = shot.pixelColor(450, 536 + 4);
        QVERIFY2(shadow.lightness() < window.lightness(), qPrintable(shadow.name()));
        // The glow's comet passes along the bay's sides (x = 450 -+ 150).
        const bool lit = glowLit(shot, window);
        // The comet moves, so one picture may miss it. The picture already taken is tried first,
        // then new grabs until one shows it.
        QVERIFY(lit || screen.waitUntil([&] { return glowLit(screen.window()->grabWindow(), window); },
                                        u"the comet along the bay"_s));

        // The island in the slot sizes the notch (at least 220 x 40).
        island->setSize({180, 30});
        // The island is below both minimums, so the slot stops at 220 x 40, and the glow at 220 +
        // 92 = 312.
        QVERIFY(screen.waitUntil([&] { return slot->width() == 220 && slot->height() == 40; },
                                 u"the notch to follow the island"_s));
        QCOMPARE(glow->width(), 220.0 + 92);
        AppStore::setShared(nullptr);
    }
};

// As this class too is declared in a .cpp, its moc code is included after it.
QTEST_MAIN(MainPanelTest)
#include "tst_mainpanel.moc"
