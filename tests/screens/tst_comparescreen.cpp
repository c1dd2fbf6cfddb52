// The comparison screen on screen over two real task copies: while the
// first comparison loads, loaded (both modes, a click on a file), the empty
// state, a first load that fails and a reload that fails over a good
// comparison, "Ficar com esta" opening the deliver sheet (and off for a
// fork with only inherited steps), Escape and "Fechar", and the main
// window showing the screen for a pair and leaving it again.

#include "screens/CompareFixture.h"

#include "Design/Motion.h"
#include "Foundation/IdText.h"
#include "Store/Navigation.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"
#include "Terminal/TerminalManager.h"
#include "Terminal/TerminalViews.h"

#include <QProcessEnvironment>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace CompareFixture;
using namespace Qt::StringLiterals;

namespace {

// Both ids are filled in by one arg() call, which replaces the two places in a single pass. The
// view gets its tasks straight from here, so the navigation needs no pair for the screen to load.
QByteArray viewQml(const QUuid &a, const QUuid &b)
{
    // On the panel's fill, as the main panel shows it.
    return QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                          "Rectangle { color: Theme.panel\n"
                          "  CompareView { anchors.fill: parent; taskA: \"%1\"; taskB: \"%2\" } }\n")
        .arg(IdText::of(a), IdText::of(b))
        .toUtf8();
}

// An item under a hidden parent counts as not visible, so things that exist but don't show are
// left out. Without a scope the whole window is searched.
QList<QQuickItem *> visibleNamed(ScreenTest &screen, const QString &name, QQuickItem *scope = nullptr)
{
    QList<QQuickItem *> out;
    for (QQuickItem *item : ItemTree::descendants(scope ? scope : screen.window()->contentItem()))
        if (item->objectName() == name && item->isVisible())
            out << item;
    return out;
}

// Null for no match and also for more than one. Names that both cards or several rows carry, such
// as "cardSteps", need the card or row as scope, or the lookup comes back empty while they are
// plainly on screen.
QQuickItem *find(ScreenTest &screen, const QString &name, QQuickItem *scope = nullptr)
{
    const QList<QQuickItem *> found = visibleNamed(screen, name, scope);
    return found.size() == 1 ? found.first() : nullptr;
}

// A missing item reads as an empty text, so a comparison with real words fails with a message
// where a null pointer would crash.
QString textOf(ScreenTest &screen, const QString &name, QQuickItem *scope = nullptr)
{
    QQuickItem *item = find(screen, name, scope);
    return item ? item->property("text").toString() : QString();
}

// The visible segment of a segmented control titled `title`.
QQuickItem *segment(ScreenTest &screen, const QString &title)
{
    // The segments are told apart by the title in their model data. The button's class is matched
    // by name because its C++ header is private to Qt.
    for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem()))
        if (item->isVisible() && item->inherits("QQuickAbstractButton")
            && item->property("modelData").toMap().value(u"title"_s).toString() == title)
            return item;
    return nullptr;
}

const QUrl mainWindow(u"qrc:/Varnel/Screens/Main/MainWindow.qml"_s);

} // namespace

// Cases load either the bare comparison view, by way of viewQml(), or the whole main window when
// menus and navigation between screens matter. They act as a user would, then check what is on
// screen and what the navigation holds. Since loads and entrances take time, checks that follow a
// load come after settled() or a wait.
class CompareScreenTest : public QObject
{
    Q_OBJECT

    Env env;
    // Belongs to the test object and not to a single case, because the process-wide terminal
    // manager set up in initTestCase() points into it for the whole run.
    QTemporaryDir terminalHome;

    // The first load is done and the cards and the file area have come in.
    bool settled(ScreenTest &screen)
    {
        settle(*env.store);
        auto entered = [&] {
            // An item that isn't there doesn't hold up the wait. Only one that is present and
            // still fading in does.
            for (const QString &name : {u"firstCard"_s, u"secondCard"_s, u"compareArea"_s})
                if (QQuickItem *item = find(screen, name); item && item->opacity() < 1)
                    return false;
            return true;
        };
        // The order counts: opacities say nothing while the loading state is up. The last frame
        // makes sure a picture taken next shows the finished entrances.
        return screen.waitUntil([&] { return find(screen, u"compareLoading"_s) == nullptr; }, u"the load"_s, 60000)
            && screen.waitUntil(entered, u"the entrances"_s) && screen.nextFrame();
    }

    // Two tasks that changed files: one each, one both.
    void twoWays()
    {
        // README.md is changed by the first alone, src/senha.ts by the second alone and
        // src/login.ts by both, which gives three files. The first's three lines of README.md and
        // one of src/login.ts make the +4 expected on its card.
        env.step(env.a(), {{u"src/login.ts"_s, "export const entrar = (u) => validar(u);\n"},
                           {u"README.md"_s, "# Loja\n\nEntrar com e-mail.\n"}});
        env.step(env.b(), {{u"src/login.ts"_s, "export const entrar = (u) => u.ok;\n"},
                           {u"src/senha.ts"_s, "export const forte = (s) => s.length > 8;\n"}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        StepsTest::isolateProcess();
        // Set after the process is isolated and before any window loads, so the tour counts as
        // seen in the cases that open the main window.
        QSettings().setValue(u"varnel.tour.seen"_s, true);
        TerminalManager &terminals = TerminalManager::shared();
        // Starts empty and gets just these three values, so terminals opened by the cases don't
        // depend on the shell, path or home of whoever runs the test.
        QProcessEnvironment environment;
        environment.insert(u"PATH"_s, u"/usr/bin:/bin"_s);
        environment.insert(u"HOME"_s, terminalHome.path());
        environment.insert(u"SHELL"_s, u"/bin/sh"_s);
        terminals.setApplicationEnvironment(environment);
        terminals.setToolFolder(terminalHome.filePath(u"bin"_s));
        terminals.setDataRoot(terminalHome.filePath(u"home"_s));
        // Asked for once the manager has its environment and folders.
        TerminalViews::shared();
    }
    void init() { env.init(); }
    void cleanup()
    {
        // The store may be missing if init() didn't get that far. Terminals are closed while the
        // store still lists their tasks, since the ids come from there.
        if (env.store) {
            for (const TaskItem &t : env.store->tasks())
                TerminalManager::shared().close(t.id);
        }
        env.cleanup();
    }

    void loadingThenLoadedInBothModes()
    {
        twoWays();
        // Holds back the load until release(), so the loading state can be checked and drawn
        // without a race. It has to exist before the screen is loaded, or the comparison might
        // already be done.
        QueueHold hold(*env.store);
        ScreenTest screen;
        QVERIFY(screen.loadText(viewQml(env.a(), env.b()), {1100, 720}));
        QVERIFY(screen.item(u"compareLoading"_s));
        QCOMPARE(textOf(screen, u"compareBase"_s), u" "_s);
        QQuickItem *firstCard = screen.item(u"firstCard"_s);
        QVERIFY(firstCard);
        // The totals need the comparison, but the number of steps is known from the task itself,
        // so the card shows it at once.
        QVERIFY(!find(screen, u"cardAdded"_s, firstCard));
        QCOMPARE(textOf(screen, u"cardSteps"_s, firstCard), u"1 passo"_s);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"compare"_s, u"loading"_s));

        hold.release();
        QVERIFY(settled(screen));
        QVERIFY(textOf(screen, u"compareBase"_s).startsWith(u"desde o mesmo commit do projeto ("_s));
        QCOMPARE(textOf(screen, u"compareCount"_s), u"3 arquivos"_s);
        // The card found during loading is used again: it stays the same item when the data
        // arrives.
        QCOMPARE(textOf(screen, u"cardAdded"_s, firstCard), u"+4"_s);
        const QList<QQuickItem *> rows = visibleNamed(screen, u"compareFile"_s);
        // Checked before the rows are indexed below.
        QCOMPARE(rows.size(), 3);
        // The first file is picked: only the first changed it.
        QCOMPARE(textOf(screen, u"fileName"_s, rows[0]), u"README.md"_s);
        QCOMPARE(textOf(screen, u"fileWho"_s, rows[0]), u"só a primeira mudou"_s);
        // The two dots in a row tell which side changed the file, in step with the words next to
        // them.
        QVERIFY(find(screen, u"firstDot"_s, rows[0]));
        QVERIFY(!find(screen, u"secondDot"_s, rows[0]));
        QQuickItem *second = screen.item(u"secondColumn"_s);
        QCOMPARE(textOf(screen, u"columnEmpty"_s, second), u"A segunda não mexeu neste arquivo"_s);
        QCOMPARE(textOf(screen, u"columnCaption"_s, second), u"Segunda · README.md"_s);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"compare"_s, u"loaded"_s));

        // A click picks another file: both changed it, in both columns.
        QCOMPARE(textOf(screen, u"fileName"_s, rows[1]), u"login.ts"_s);
        QVERIFY(screen.click(rows[1]));
        QVERIFY(screen.waitUntil(
            [&] { return textOf(screen, u"columnCaption"_s, screen.item(u"firstColumn"_s)) == u"Primeira · src/login.ts"_s; },
            u"the picked file"_s));
        QVERIFY(find(screen, u"columnLines"_s, screen.item(u"firstColumn"_s)));
        QVERIFY(find(screen, u"columnLines"_s, screen.item(u"secondColumn"_s)));
        QVERIFY(screen.render(u"compare"_s, u"both-changed"_s));

        // The difference between the two.
        QQuickItem *between = segment(screen, u"Diferença entre as duas"_s);
        QVERIFY(between);
        QVERIFY(screen.click(between));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"betweenColumn"_s) != nullptr; }, u"the between column"_s));
        // Still three files: each of them differs between the tasks, src/login.ts too, as each
        // wrote its own line.
        QCOMPARE(textOf(screen, u"compareCount"_s), u"3 arquivos"_s);
        QVERIFY(find(screen, u"columnLines"_s, screen.item(u"betweenColumn"_s)));
        QCOMPARE(textOf(screen, u"columnCaption"_s, screen.item(u"betweenColumn"_s)),
                 u"\u2212 como está na primeira   + como está na segunda"_s);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"compare"_s, u"between"_s));
    }

    // Under reduce motion nothing slides: the cards stand in their places
    // from the first frame and the diff's lines show at once.
    void reduceMotionShowsEverythingInPlace()
    {
        twoWays();
        // The switch is shared by the whole process. Until it is turned back, results are gathered
        // in variables, since a failing QVERIFY would leave the function early and the later cases
        // would run with motion reduced.
        Motion::instance()->setReduceMotion(true);
        ScreenTest screen;
        const bool loadedFine = screen.loadText(viewQml(env.a(), env.b()), {1100, 720}) && screen.nextFrame();
        QQuickItem *card = loadedFine ? screen.item(u"firstCard"_s) : nullptr;
        // Read after the first frame and before settled(), so a card still sliding in would be
        // caught away from its place. A card that wasn't found gives -1.
        const double cardX = card ? card->mapToScene(QPointF(0, 0)).x() : -1;
        const bool shown = loadedFine && settled(screen);
        QQuickItem *lines = shown ? find(screen, u"columnLines"_s, screen.item(u"firstColumn"_s)) : nullptr;
        // Starts at full opacity and keeps the lowest value found among the rows of lines, so one
        // faded row is enough to fail the check.
        double faintest = 1;
        if (lines) {
            // The rows are children of the list's content item, not of the list itself.
            auto *content = lines->property("contentItem").value<QQuickItem *>();
            for (QQuickItem *row : content ? content->childItems() : QList<QQuickItem *>{})
                faintest = std::min(faintest, row->opacity());
        }
        Motion::instance()->setReduceMotion(false);
        QVERIFY(card);
        QCOMPARE(cardX, 16.0);
        QVERIFY(lines);
        QCOMPARE(faintest, 1.0);
    }

    void twoTasksWithoutChangesAreEqual()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(viewQml(env.a(), env.b()), {1100, 720}));
        QVERIFY(settled(screen));
        QVERIFY(screen.item(u"compareEmpty"_s));
        // Both cards have a button of this name, so it is looked up inside the first. Neither task
        // has saved a step, and there is nothing to keep.
        QVERIFY(!screen.item(screen.item(u"firstCard"_s), u"cardKeep"_s)->isEnabled());
        QVERIFY(screen.render(u"compare"_s, u"empty"_s));
    }

    void aFirstLoadThatFailsSaysWhyAndTriesAgain()
    {
        env.step(env.a(), {{u"a.txt"_s, "a\n"}});
        // One broken side is enough to fail the whole comparison, though the first has a good
        // step.
        env.breakHead(env.b());
        ScreenTest screen;
        QVERIFY(screen.loadText(viewQml(env.a(), env.b()), {1100, 720}));
        QVERIFY(settled(screen));
        QVERIFY(screen.item(u"compareFailed"_s));
        QCOMPARE(screen.item(u"compareFailed"_s)->property("title").toString(),
                 u"Não deu pra comparar as duas tarefas"_s);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"compare"_s, u"failed"_s));

        // Fixed behind the screen's back: trying again shows the comparison.
        env.store->update(env.b(), [base = env.first.task.baseCommit](TaskItem &t) { t.baseCommit = base; });
        QVERIFY(screen.waitUntil([&] { return find(screen, u"compareFiles"_s) != nullptr; }, u"the reload"_s, 60000));
    }

    void aReloadThatFailsKeepsTheComparison()
    {
        twoWays();
        ScreenTest screen;
        QVERIFY(screen.loadText(viewQml(env.a(), env.b()), {1100, 720}));
        QVERIFY(settled(screen));
        env.breakHead(env.a());
        QVERIFY(screen.waitUntil([&] { return find(screen, u"compareNotice"_s) != nullptr; }, u"the notice"_s, 60000));
        // All three files stay listed under the notice, because the last good comparison is kept.
        QCOMPARE(visibleNamed(screen, u"compareFile"_s).size(), 3);
        QVERIFY(textOf(screen, u"compareNoticeText"_s).startsWith(u"Não deu pra atualizar a comparação. "_s));
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"compare"_s, u"reload-failed"_s));
    }

    void keepingOneOpensItsDeliverSheet()
    {
        env.step(env.a(), {{u"a.txt"_s, "um\n"}});
        const QUuid fork = env.forkOfFirst(1);
        ScreenTest screen;
        QVERIFY(screen.loadText(viewQml(env.a(), fork), {1100, 720}));
        QVERIFY(settled(screen));
        QVERIFY(textOf(screen, u"compareBase"_s) == u"desde o passo 1, onde a derivada começou"_s);
        QQuickItem *forkCard = screen.item(u"secondCard"_s);
        QCOMPARE(textOf(screen, u"cardSteps"_s, forkCard), u"0 passos"_s);
        // The fork carries the first's step, but none of its own.
        QVERIFY(!screen.item(forkCard, u"cardKeep"_s)->isEnabled());
        // The click itself succeeds even though the button is off. One more frame gives a sheet
        // time to appear, so its absence means something.
        QVERIFY(screen.click(screen.item(forkCard, u"cardKeep"_s)));
        QVERIFY(screen.nextFrame());
        QVERIFY(!find(screen, u"deliverForm"_s));

        // The first has a step of its own, so the same button on its card opens the sheet.
        QVERIFY(screen.click(screen.item(screen.item(u"firstCard"_s), u"cardKeep"_s)));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverForm"_s) != nullptr; }, u"the deliver sheet"_s,
                                 60000));
        QVERIFY(screen.render(u"compare"_s, u"keep"_s));
        // Escape belongs to the sheet while it is open.
        ComparePair pair{env.a(), fork};
        // The view was loaded without a pair in the navigation. It is set now so that the case can
        // tell which Escape reaches the screen: the first must leave the pair alone, the second
        // must clear it.
        env.store->navigation().setComparing(pair);
        QVERIFY(screen.key(Qt::Key_Escape));
        // The sheet has to be gone before the next key, or the second Escape could go to it as
        // well.
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverForm"_s) == nullptr; }, u"the sheet closed"_s));
        QVERIFY(env.store->navigation().comparing());
        // Then it closes the screen.
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return !env.store->navigation().comparing(); }, u"the screen closed"_s));
    }

    void closeButton()
    {
        ComparePair pair{env.a(), env.b()};
        // The button works by clearing the pair, so there must be one beforehand for the last
        // check to mean anything.
        env.store->navigation().setComparing(pair);
        ScreenTest screen;
        QVERIFY(screen.loadText(viewQml(env.a(), env.b()), {1100, 720}));
        QVERIFY(settled(screen));
        QVERIFY(screen.click(u"compareClose"_s));
        QVERIFY(!env.store->navigation().comparing());
    }

    // The task menu: "Comparar com…" lists the other task and opens the
    // comparison; with nothing to compare with, the entry takes no room.
    void theTaskMenuOpensTheComparison()
    {
        // With both tasks turned into plain shells, the other one is labelled "Terminal" in the
        // menu and no longer carries its agent's name.
        env.store->update(env.a(), [](TaskItem &t) { t.agent = AgentKind::shell; });
        env.store->update(env.b(), [](TaskItem &t) { t.agent = AgentKind::shell; });
        env.store->navigation().openTask(env.a());
        ScreenTest screen;
        QVERIFY(screen.load(mainWindow, {1440, 900}));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"taskActions"_s) != nullptr; }, u"the task screen"_s));
        // The submenu's own entry is made by the menu: found by its submenu.
        const auto compareEntry = [&]() -> QQuickItem * {
            for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem())) {
                auto *sub = item->property("subMenu").value<QObject *>();
                if (sub && sub->objectName() == u"compareWith"_s)
                    return item;
            }
            return nullptr;
        };
        QVERIFY(screen.click(u"taskActions"_s));
        // The entry exists even when it has nothing to offer, so being found isn't enough: its
        // height tells whether it takes room.
        QVERIFY(screen.waitUntil([&] { return compareEntry() && compareEntry()->height() > 0; }, u"the entry"_s));
        QVERIFY(screen.click(compareEntry()));
        QQuickItem *choice = nullptr;
        // The assignment inside the condition is meant: it keeps the item that ended the wait for
        // the checks below.
        QVERIFY(screen.waitUntil([&] { return (choice = find(screen, u"compareChoice"_s)) != nullptr; },
                                 u"the other task"_s));
        QCOMPARE(choice->property("text").toString(), u"Corrigir o login de outro jeito · Terminal"_s);
        QVERIFY(screen.click(choice));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"compareView"_s) != nullptr; }, u"the comparison"_s));
        const std::optional<ComparePair> pair = env.store->navigation().comparing();
        QVERIFY(pair && pair->a == env.a() && pair->b == env.b());

        // Nothing left to compare with: back on the task, the entry is gone.
        env.store->update(env.b(), [](TaskItem &t) { t.archived = true; });
        // Opening a task also leaves the comparison, which the next wait confirms before the menu
        // is used again.
        env.store->navigation().openTask(env.a());
        QVERIFY(screen.waitUntil([&] { return find(screen, u"compareView"_s) == nullptr; }, u"the task screen"_s));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"taskActions"_s) != nullptr; }, u"its menu"_s));
        QVERIFY(screen.click(u"taskActions"_s));
        // Another entry of the same menu proves that it is open. Without this the zero height
        // below could just mean a menu not yet shown.
        QVERIFY(screen.waitUntil([&] { return find(screen, u"archiveTask"_s) != nullptr; }, u"the menu"_s));
        QVERIFY(compareEntry());
        QCOMPARE(compareEntry()->height(), 0.0);
    }

    // In the window: the panel shows the pair's screen and leaves it for
    // the task's own when "Abrir" is used.
    void theWindowShowsTheComparison()
    {
        env.step(env.a(), {{u"a.txt"_s, "a\n"}});
        // The tasks are made shells before the window loads and opens one of them.
        env.store->update(env.a(), [](TaskItem &t) { t.agent = AgentKind::shell; });
        env.store->update(env.b(), [](TaskItem &t) { t.agent = AgentKind::shell; });
        env.store->navigation().openTask(env.a());
        ScreenTest screen;
        QVERIFY(screen.load(mainWindow, {1440, 900}));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"taskActions"_s) != nullptr; }, u"the task screen"_s));
        ComparePair pair{env.a(), env.b()};
        // Set while the window is already up, so the panel must react to the change and not merely
        // read it at start.
        env.store->navigation().setComparing(pair);
        QVERIFY(screen.waitUntil([&] { return find(screen, u"compareView"_s) != nullptr; }, u"the comparison"_s));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"compareFiles"_s) != nullptr; }, u"its files"_s, 60000));
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.render(u"compare"_s, u"window"_s));
        // Each card has this button, so it is looked up inside the second.
        QVERIFY(screen.click(screen.item(screen.item(u"secondCard"_s), u"cardOpen"_s)));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"compareView"_s) == nullptr; }, u"the task's screen"_s));
        // The window was on the first task before, so finding the second selected shows that the
        // card's button chose it.
        QCOMPARE(env.store->navigation().selectedTaskID(), std::optional<QUuid>(env.b()));
    }
};

// Supplies main() with the application object that the screens need. The moc file included after
// it is required because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(CompareScreenTest)
#include "tst_comparescreen.moc"
