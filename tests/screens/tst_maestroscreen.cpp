// The Maestro screen as a person sees it: a Maestro with a plan of three
// versions and a team of three (working, waiting for the user, ready), its
// terminal a real shell; the header, the cards, the inspector and the dock
// in both appearances; a card opens its task, the plan's earlier versions
// unfold, the team view switch and the menu's wake-up switch hold, and the
// screen opens a gap when the island hangs below its top bar.

#include "store/StoreTestEnv.h"
#include "Store/AppSettings.h"
#include "Store/Navigation.h"
#include "support/ItemTree.h"
#include "support/RollingGlyphs.h"
#include "support/ScreenTest.h"
#include "Design/Motion.h"

#include "Design/Choreo.h"
#include "Terminal/TerminalManager.h"
#include "Terminal/TerminalViews.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace StoreTest;

namespace {

// Drives the Maestro page over a real store, then checks what its QML items show or what the store
// and settings hold. init() builds a store with one project, two profiles and a Maestro, and
// publishes it as the shared store. A test adds the team if it wants one, loads QML into a window
// and looks items up by object name. Changes in the store reach the items over later frames, so
// such results are awaited with waitUntil(). cleanup() withdraws the shared store before
// destroying it, then closes the Maestro's terminal.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// Minute zero of the timeline, in UTC so the machine's time zone has no say. Notes, subagents and
// the store's clock are placed by adding minutes to it. It sits at namespace scope, so the
// captureless lambdas below can use it.
const QDateTime start(QDate(2026, 3, 1), QTime(14, 0, 0), Qt::UTC);

// Places a plan version on the timeline: 8 gives 14:08 UTC. The text is stored as passed, with no
// escapes read.
PlanNote note(const QString &text, int minutes)
{
    PlanNote n;
    n.text = text;
    n.date = start.addSecs(minutes * 60);
    return n;
}

// An empty list means that no such item is on view. isVisible() is also false when a parent is
// hidden, so items inside a hidden part do not count.
QList<QQuickItem *> named(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    for (QQuickItem *item : ItemTree::descendants(root)) {
        if (item->objectName() == name && item->isVisible())
            out.append(item);
    }
    return out;
}

} // namespace

// One object runs all the slots, so the fields live on between tests. init() gives most of them
// new values; the terminal folder stays the same for all.
class MaestroScreenTest : public QObject
{
    Q_OBJECT

private:
    // AppStore::setShared() gets the bare pointer, so that pointer has to be withdrawn before this
    // is reset.
    std::unique_ptr<AppStore> store;
    Recorder rec;
    Project project;
    AgentProfile ana;
    AgentProfile bruno;
    // A copy of the record in the store. What store->update() changes does not show here; the
    // tests read its id, which stays the same.
    TaskItem maestro;
    // Read by index: 0 starts running, 1 waiting, 2 in review. These are copies too.
    QList<TaskItem> team;
    // Removed when the test object is destroyed, so it outlasts the terminal that cleanup()
    // closes.
    QTemporaryDir terminalDir;

    // Appends at the end and hands the same value back, so a task can be built, stored and kept in
    // one expression.
    TaskItem add(TaskItem task)
    {
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
        return task;
    }

    // Only builds the record; add() stores it. The parent link needs the maestro of the current
    // init(), and the agent is taken from the profile so that the two agree.
    TaskItem member(const QString &title, TaskStatus status, const AgentProfile &profile, int minutes)
    {
        TaskItem t = makeTask(project.id, title, status);
        t.parentID = maestro.id;
        t.profileID = profile.id;
        t.agent = profile.kind;
        t.createdAt = start.addSecs(minutes * 60);
        return t;
    }

    // The tests that need a team call this before loading the page, so the page opens with the
    // subagents and the plan already in the store.
    void addTeamOfThree()
    {
        TaskItem plan = member(QStringLiteral("Planejar a nova vitrine"), TaskStatus::running, ana, 2);
        plan.todos = TodoProgress{2, 5};
        TaskItem cart = member(QStringLiteral("Corrigir o carrinho"), TaskStatus::waiting, bruno, 4);
        TaskItem review = member(QStringLiteral("Revisar o checkout"), TaskStatus::review, ana, 6);
        Turn step = makeTurn(1, 48, 12);
        step.kind = TurnKind::agent;
        // Minute 30 lies before the store's clock at minute 45, so the turn is not in the future.
        step.date = start.addSecs(30 * 60);
        review.turns = {step};
        // A braced list is evaluated from left to right, so the order in the store and the indexes
        // of team agree.
        team = {add(plan), add(cart), add(review)};
        store->live().setActivity({{plan.id, QStringLiteral("Lendo src/vitrine.ts")},
                            {cart.id, QStringLiteral("Quer rodar npm install")}});
        store->update(maestro.id, [](TaskItem &t) {
            // motions() later appends through t.plan->, so a list has to be set here. The first
            // note has no heading. The second holds a backslash and the letter n, two characters
            // and no line break, and the title expected from it is still just "Nova vitrine".
            t.plan = QList<PlanNote>{
                note(QStringLiteral("Primeiro olhar o código da vitrine."), 1),
                note(QStringLiteral("# Nova vitrine\\n1. planejar 2. corrigir"), 5),
                note(QStringLiteral("# Nova vitrine da loja\n1. Planejar a vitrine (Ana)\n2. Corrigir o "
                                    "carrinho (Bruno)\n3. Revisar o checkout\n\nDepois: levar pro projeto."),
                     8)};
        });
    }

    // The id goes in as text, since the page is handed over as QML source. The Rectangle puts the
    // panel colour behind a page shown without the main panel.
    QByteArray page() const
    {
        return QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                              "Rectangle { color: Theme.panel\n"
                              "MaestroPage { anchors.fill: parent; taskId: \"%1\" } }")
            .arg(idText(maestro.id))
            .toUtf8();
    }

private Q_SLOTS:
    // isolateProcess() comes first, ahead of the shared managers and the settings. The terminal
    // manager is shared by the whole process, so it is set up once and not in init().
    void initTestCase()
    {
        isolateProcess();
        // The Maestro's terminal is a real shell in a private folder.
        TerminalManager &manager = TerminalManager::shared();
        // A QProcessEnvironment starts empty, so these five variables are all that is passed on
        // and nothing comes from the user's session. The fixed PS1 keeps the prompt from varying
        // between machines.
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), terminalDir.path());
        env.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("PS1"), QStringLiteral("$ "));
        manager.setApplicationEnvironment(env);
        manager.setToolFolder(terminalDir.filePath(QStringLiteral("bin")));
        manager.setDataRoot(terminalDir.filePath(QStringLiteral("home")));
        TerminalViews::shared();
    }

    // Shared state is reset first, then the store is built and published, then filled from the
    // project down to the task, since the task needs the ids of the project and the profile.
    void init()
    {
        resetCase();
        Choreo::shared()->reset();
        store = std::make_unique<AppStore>();
        rec.install(*store);
        AppStore::setShared(store.get());
        // Time stands still at 14:45, so ages on the page do not depend on how long a test takes.
        store->clock = [] { return start.addSecs(45 * 60); };
        project = makeProject(QStringLiteral("loja"));
        store->catalog().setProjects({project});
        ana.id = QUuid::createUuid();
        ana.name = QStringLiteral("Ana");
        ana.kind = AgentKind::claude;
        bruno.id = QUuid::createUuid();
        bruno.name = QStringLiteral("Bruno");
        bruno.kind = AgentKind::codex;
        store->catalog().setProfiles({ana, bruno});
        maestro = makeTask(project.id, QStringLiteral("maestro"), TaskStatus::running);
        maestro.maestroFlag = true;
        maestro.profileID = ana.id;
        // Ana's kind is claude, but the task itself runs a plain shell: the page can show her name
        // while the terminal needs no agent program.
        maestro.agent = AgentKind::shell;
        maestro.worktree = terminalDir.path();
        maestro.createdAt = start;
        // Stored once its fields are filled. add() copies the record, so a field set afterwards
        // would miss the store.
        add(maestro);
        // The ids left in it belong to the previous test's store.
        team.clear();
    }

    // The test's window is a local of its slot and already gone here. The shared pointer is
    // cleared before its store is destroyed. The terminal belongs to the shared manager and not to
    // the store, so it is closed separately, by the id that the maestro copy still has.
    void cleanup()
    {
        AppStore::setShared(nullptr);
        store.reset();
        TerminalManager::shared().close(maestro.id);
        Choreo::shared()->reset();
    }

    // The whole screen with its team; a card opens its task.
    void teamOfThree()
    {
        addTeamOfThree();
        ScreenTest screen;
        QVERIFY(screen.loadText(page(), {1280, 820}));
        QVERIFY(screen.item(QStringLiteral("terminalHost")));
        QQuickItem *strip = screen.item(QStringLiteral("subagentStrip"));
        QVERIFY(strip);
        QVERIFY(screen.waitUntil([&] { return named(strip, QStringLiteral("subagentCard")).size() == 3; },
                                 QStringLiteral("three cards")));
        QQuickItem *meta = screen.item(QStringLiteral("maestroMetaLine"));
        QVERIFY(meta);
        QCOMPARE(meta->property("text").toString(), QStringLiteral("Ana · loja · 3 subagentes"));
        // The first heading of the plan's versions, oldest first.
        QCOMPARE(screen.item(QStringLiteral("missionTitle"))->property("text").toString(),
                 QStringLiteral("Nova vitrine"));
        // Looked for inside the dock, so an item of the same name elsewhere cannot be taken for
        // it. The one counted is the cart task, the sole one waiting.
        QQuickItem *waiting = screen.item(screen.item(QStringLiteral("teamDock")), QStringLiteral("dockWaiting"));
        QVERIFY(waiting);
        QCOMPARE(waiting->property("text").toString(), QStringLiteral("1 precisa de você"));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("maestro"), QStringLiteral("team-of-three")));

        // The second card is the subagent waiting for the user.
        const QList<QQuickItem *> cards = named(strip, QStringLiteral("subagentCard"));
        QQuickItem *cart = nullptr;
        // Found by task id and not by position, so the check does not depend on how the strip
        // orders its items.
        for (QQuickItem *card : cards) {
            if (card->property("taskId").toString() == idText(team.at(1).id))
                cart = card;
        }
        QVERIFY(cart);
        QVERIFY(screen.click(cart));
        QVERIFY(screen.waitUntil([&] { return store->navigation().selectedTaskID() == team.at(1).id; },
                                 QStringLiteral("the card's task selected")));
    }

    // With motion on: the header's counts roll to their new numbers, a new
    // subagent's card comes in, a new plan version cross-fades with the one
    // before, and the earlier versions fade in and out; once the motions
    // have run, each shows its final state.
    void motions()
    {
        const bool before = Motion::instance()->reduceMotion();
        Motion::instance()->setReduceMotion(false);
        // QVERIFY and QCOMPARE leave the function when they fail, so a scope guard puts the
        // setting back and not a last line that could be skipped.
        auto restore = qScopeGuard([before] { Motion::instance()->setReduceMotion(before); });
        addTeamOfThree();
        ScreenTest screen;
        QVERIFY(screen.loadText(page(), {1280, 1100}));
        QQuickItem *strip = screen.item(QStringLiteral("subagentStrip"));
        QVERIFY(strip);
        QVERIFY(screen.waitUntil([&] { return named(strip, QStringLiteral("subagentCard")).size() == 3; },
                                 QStringLiteral("three cards")));

        QQuickItem *counts = screen.item(QStringLiteral("missionCounts"));
        QQuickItem *waiting = screen.item(QStringLiteral("missionWaiting"));
        QVERIFY(counts && waiting);
        // 44 is the span from the first plan note at minute 1 to the clock at minute 45. One of
        // the three is in review and one is running; the waiting one has its own text, checked
        // next.
        QCOMPARE(RollingGlyphs::resting(counts), QStringLiteral("44m · 1 de 3 prontas · 1 trabalhando"));
        QCOMPARE(RollingGlyphs::resting(waiting), QStringLiteral(" · 1 precisa de você"));
        // The running one becomes ready: 2 of 3. None is left working, so that part of the text
        // goes away and does not read zero.
        store->update(team.at(0).id, [](TaskItem &t) { t.status = TaskStatus::review; });
        // The roll has to be seen starting first. Waiting at once for the rest state could succeed
        // before the roll had begun.
        QVERIFY(screen.waitUntil([&] { return counts->property("rolling").toBool(); }, QStringLiteral("rolling")));
        QVERIFY(screen.waitUntil([&] { return !counts->property("rolling").toBool(); }, QStringLiteral("at rest")));
        QCOMPARE(RollingGlyphs::resting(counts), QStringLiteral("44m · 2 de 3 prontas"));
        QVERIFY(!RollingGlyphs::leaving(counts));
        QQuickItem *fill = screen.item(QStringLiteral("progressFill"));
        QQuickItem *bar = screen.item(QStringLiteral("missionProgress"));
        // width() is a real number and is multiplied first, so this is no integer division: a bar
        // 600 wide needs a fill of 400.
        QVERIFY(screen.waitUntil([&] { return qAbs(fill->width() - bar->width() * 2 / 3) < 0.01; },
                                 QStringLiteral("the bar at two thirds")));

        // A fourth subagent's card fades and grows in.
        add(member(QStringLiteral("Testar a vitrine"), TaskStatus::running, bruno, 40));
        QVERIFY(screen.waitUntil([&] {
            // Looked up again on each poll, since the fourth card may not exist yet.
            const QList<QQuickItem *> cards = named(strip, QStringLiteral("subagentCard"));
            if (cards.size() != 4)
                return false;
            for (QQuickItem *card : cards) {
                if (card->opacity() != 1.0 || card->scale() != 1.0)
                    return false;
            }
            return true;
        }, QStringLiteral("four cards at rest")));

        // A new plan version fades in over the one before.
        QQuickItem *box = screen.item(QStringLiteral("planCurrentBox"));
        QQuickItem *current = screen.item(QStringLiteral("planCurrent"));
        // findChild() goes by object name and ignores visibility, so it finds the item while it is
        // hidden.
        QQuickItem *previous = screen.window()->contentItem()->findChild<QQuickItem *>(QStringLiteral("planPrevious"));
        QVERIFY(box && current && previous);
        store->update(maestro.id, [](TaskItem &t) {
            t.plan->append(note(QStringLiteral("# Nova vitrine\n1. Só revisar"), 20));
        });
        QVERIFY(screen.waitUntil([&] { return previous->isVisible(); }, QStringLiteral("the old version fading")));
        QVERIFY(screen.waitUntil([&] {
            // At rest the box has the height of the new version, so the change between the two
            // heights is over as well.
            return !previous->isVisible() && current->opacity() == 1.0 && box->height() == current->height();
        }, QStringLiteral("the new version alone")));

        // The earlier versions unfold and fold again.
        QVERIFY(screen.click(QStringLiteral("olderToggle")));
        QQuickItem *older = screen.window()->contentItem()->findChild<QQuickItem *>(QStringLiteral("planOlder"));
        QVERIFY(older);
        // The height must equal that of the children, so a half unfolded list does not pass for an
        // open one.
        QVERIFY(screen.waitUntil([&] {
            return older->isVisible() && older->opacity() == 1.0 && older->height() > 0
                && older->height() == older->childrenRect().height();
        }, QStringLiteral("the earlier versions shown")));
        QVERIFY(screen.click(QStringLiteral("olderToggle")));
        QVERIFY(screen.waitUntil([&] { return !older->isVisible(); }, QStringLiteral("the earlier versions folded")));
    }

    // The plan's earlier versions unfold newest first; the team switch is
    // one setting; the menu's wake-up switch goes to the store.
    void inspectorAndMenu()
    {
        addTeamOfThree();
        ScreenTest screen;
        QVERIFY(screen.loadText(page(), {1280, 1100}));
        QVERIFY(screen.click(QStringLiteral("olderToggle")));
        // The earlier versions unfold over a few frames; the picture waits for them.
        QQuickItem *older = screen.window()->contentItem()->findChild<QQuickItem *>(QStringLiteral("planOlder"));
        QVERIFY(older);
        QVERIFY(screen.waitUntil([&] { return older->isVisible() && older->opacity() == 1.0 && older->height() > 0; },
                                 QStringLiteral("the earlier versions shown")));
        QVERIFY(screen.render(QStringLiteral("maestro"), QStringLiteral("plan-older")));

        QVERIFY(screen.click(QStringLiteral("boardMode")));
        // A new QSettings on each poll reads what the page has written. One boolean covers both
        // views: true is the board.
        QVERIFY(screen.waitUntil([] { return QSettings().value(QStringLiteral("varnel.maestro.equipeQuadro")).toBool(); },
                                 QStringLiteral("the board chosen")));
        QVERIFY(screen.click(QStringLiteral("constellationMode")));
        // A missing key would read as false too, but the wait above has already seen true, so this
        // shows a real change.
        QVERIFY(screen.waitUntil([] { return !QSettings().value(QStringLiteral("varnel.maestro.equipeQuadro")).toBool(); },
                                 QStringLiteral("the constellation chosen")));

        // The click below toggles, so wake-ups have to be on at the start.
        QVERIFY(store->settings().autoWake());
        QVERIFY(screen.click(QStringLiteral("maestroActions")));
        QVERIFY(screen.click(QStringLiteral("autoWakeToggle")));
        QVERIFY(screen.waitUntil([&] { return !store->settings().autoWake(); }, QStringLiteral("wake-ups off")));
        QVERIFY(screen.click(QStringLiteral("dockTeam")));
        QVERIFY(screen.waitUntil([&] { return store->navigation().showingAgents(); }, QStringLiteral("the agents screen")));
    }

    // Before the Maestro delegates: no bar, no strip, the explaining line,
    // the dock at zero, the plan's empty state.
    void emptyTeam()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(page(), {1280, 820}));
        QVERIFY(screen.item(QStringLiteral("stripExplainer")));
        QCOMPARE(screen.item(QStringLiteral("maestroMetaLine"))->property("text").toString(),
                 QStringLiteral("Ana · loja · nenhum subagente ainda"));
        // There is no plan to take a heading from, so a fixed word is the title.
        QCOMPARE(screen.item(QStringLiteral("missionTitle"))->property("text").toString(), QStringLiteral("Missão"));
        QVERIFY(screen.item(QStringLiteral("planEmpty")));
        QQuickItem *ready = screen.item(QStringLiteral("dockReady"));
        QVERIFY(ready);
        QCOMPARE(ready->property("text").toString(), QStringLiteral("0 prontas"));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("maestro"), QStringLiteral("empty-team")));
    }

    // The header and the inspector on their own, as wide as on the screen.
    void parts()
    {
        addTeamOfThree();
        {
            ScreenTest screen;
            // Starting at x 18 and 34 narrower than the window, the header is 866 wide and leaves
            // 16 free on its right.
            QVERIFY(screen.loadText(QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                                   "Rectangle { color: Theme.panel\n"
                                                   "MissionHeader { x: 18; y: 12; width: parent.width - 34; "
                                                   "maestroId: \"%1\" } }")
                                        .arg(idText(maestro.id))
                                        .toUtf8(),
                                    {900, 190}));
            QVERIFY(screen.render(QStringLiteral("maestro"), QStringLiteral("header")));
        }
        {
            ScreenTest screen;
            // Without the page around it, the inspector is given a model made here. Its 324 plus
            // 12 on both sides makes the window's 348.
            QVERIFY(screen.loadText(QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                                   "Rectangle { color: Theme.panel\n"
                                                   "MaestroScreenModel { id: model; taskId: \"%1\" }\n"
                                                   "MaestroInspector { x: 12; y: 12; width: 324; screen: model } }")
                                        .arg(idText(maestro.id))
                                        .toUtf8(),
                                    {348, 900}));
            QVERIFY(screen.render(QStringLiteral("maestro"), QStringLiteral("inspector")));
        }
    }

    // The main panel shows this screen for a selected Maestro, and records
    // where its island is for the screen to keep clear of it.
    void inTheMainPanel()
    {
        store->navigation().setSelectedTaskID(maestro.id);
        ScreenTest screen;
        QVERIFY(screen.loadText("import Varnel.Screens\nMainPanel {}", {1280, 820}));
        QVERIFY(screen.waitUntil([&] { return !named(screen.window()->contentItem(), QStringLiteral("maestroTopBar")).isEmpty(); },
                                 QStringLiteral("the Maestro screen")));
        // init() has reset Choreo, so a frame found here was recorded during this test.
        QVERIFY(Choreo::shared()->hasFrame(QStringLiteral("island")));
        QVERIFY(Choreo::shared()->frame(QStringLiteral("island")).height() > 0);
    }

    // The island grows below the top bar for a decision: the screen opens a
    // gap above the header, and closes it when the island shrinks back.
    void islandGap()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(page(), {1280, 820}));
        QQuickItem *gap = screen.item(QStringLiteral("islandGap"));
        QVERIFY(gap);
        QCOMPARE(gap->height(), 0.0);
        // No main panel is loaded, so the test records the island's frame itself, before the
        // decision that makes the screen react. A bottom edge at 158 is to give a gap of 110,
        // which is 48 less; the later edge at 40 is within that 48, so the gap goes back to 0.
        Choreo::shared()->setFrame(QStringLiteral("island"), QRectF(490, 0, 300, 158));
        Decision d;
        d.taskID = maestro.id;
        d.text = QStringLiteral("Rodar npm install?");
        store->live().setDecisions({d});
        QVERIFY(screen.waitUntil([&] { return gap->height() == 110.0; }, QStringLiteral("the gap opened")));
        Choreo::shared()->setFrame(QStringLiteral("island"), QRectF(490, 0, 300, 40));
        store->live().setDecisions({});
        QVERIFY(screen.waitUntil([&] { return gap->height() == 0.0; }, QStringLiteral("the gap closed")));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc code has to be included here, after
// the class.
QTEST_MAIN(MaestroScreenTest)
#include "tst_maestroscreen.moc"
