// The deliver sheet on screen over real repositories: pictures of the
// merge and pull-request forms, of the sheet while it loads, of a failure
// and of the conflict state; a merge run with a click, Escape closing the
// form (in the window too), and the conflict view leading into the resolver
// and back. The task's top bar owns the sheet: its menu opens it, and a
// request names the task's bar in the main window or in its detached window.

#include "screens/DeliverFixture.h"
#include "Store/Navigation.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"
#include "Terminal/TerminalManager.h"
#include "Terminal/TerminalViews.h"

#include <QProcessEnvironment>
#include <QQuickItem>
#include <QSettings>
#include <QQuickWindow>
#include <QSemaphore>
#include "Steps/Snapshots.h"

#include <QtTest>

using namespace DeliverFixture;
using namespace Qt::StringLiterals;

namespace {

// The sheet's pane with the host of a bar of this task.
QByteArray sheetQml(const QUuid &task)
{
    return QStringLiteral("import QtQuick\nimport Varnel.Screens\n"
                          "Item {\n  readonly property bool delivering: host.shown\n"
                          "  DeliverSheetHost { id: host; taskId: \"%1\" }\n"
                          "  DeliverPane { id: pane; objectName: \"pane\"; focus: true\n"
                          "    taskId: host.shown ? host.taskId : \"\"\n"
                          "    onCloseRequested: host.close() }\n}\n")
        .arg(task.toString(QUuid::WithoutBraces))
        .toUtf8();
}

bool delivering(ScreenTest &screen)
{
    return screen.rootObject()->property("delivering").toBool();
}

const QUrl mainWindow(u"qrc:/Varnel/Screens/Main/MainWindow.qml"_s);

struct QueueHold
{
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>(0);
    explicit QueueHold(AppStore &store)
    {
        auto wait = [gate = gate] { gate->acquire(); };
        store.runGit(std::move(wait));
    }
    void release() { gate->release(); }
};

// The one visible item with this name, or none; never fails the test.
QQuickItem *find(ScreenTest &screen, const QString &name)
{
    QQuickItem *found = nullptr;
    for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem())) {
        if (item->objectName() == name && item->isVisible()) {
            if (found)
                return nullptr;
            found = item;
        }
    }
    return found;
}

QString textOf(ScreenTest &screen, const QString &name)
{
    QQuickItem *item = find(screen, name);
    return item ? item->property("text").toString() : QString();
}

} // namespace

class DeliverSheetTest : public QObject
{
    Q_OBJECT

private:
    Env env;
    QTemporaryDir terminalHome;

    bool open(ScreenTest &screen, const TaskCopy &c, bool wait = true)
    {
        env.store->navigation().setDeliverRequest(c.task.id);
        if (!screen.loadText(sheetQml(c.task.id), {760, 640}))
            return false;
        // The checks include the warnings scan: until it answers the sheet
        // says it is checking and nothing can be delivered.
        return !wait || screen.waitUntil(
                   [&] { return find(screen, u"deliverStat"_s) != nullptr && find(screen, u"deliverChecking"_s) == nullptr; },
                   u"the checks"_s, 60000);
    }

    bool loadedAll(ScreenTest &screen)
    {
        settle(*env.store);
        return screen.nextFrame();
    }

private Q_SLOTS:
    // A task with a step, shown in the main window; its terminal is a plain
    // shell.
    TaskCopy onScreen()
    {
        QSettings().setValue(u"varnel.tour.seen"_s, true);
        TaskCopy c = env.addCopy();
        env.step(c, u"a.txt"_s, "1\n");
        env.store->update(c.task.id, [](TaskItem &t) { t.agent = AgentKind::shell; });
        env.store->navigation().openTask(c.task.id);
        return c;
    }

    void initTestCase()
    {
        StepsTest::isolateProcess();
        TerminalManager &terminals = TerminalManager::shared();
        QProcessEnvironment environment;
        environment.insert(u"PATH"_s, u"/usr/bin:/bin"_s);
        environment.insert(u"HOME"_s, terminalHome.path());
        environment.insert(u"SHELL"_s, u"/bin/sh"_s);
        terminals.setApplicationEnvironment(environment);
        terminals.setToolFolder(terminalHome.filePath(u"bin"_s));
        terminals.setDataRoot(terminalHome.filePath(u"home"_s));
        TerminalViews::shared();
    }
    void init() { env.init(); }
    void cleanup()
    {
        if (env.store) {
            for (const TaskItem &t : env.store->tasks())
                TerminalManager::shared().close(t.id);
        }
        env.cleanup();
    }

    void mergeFormAndRun()
    {
        TaskCopy c = env.addCopy();
        env.step(c, u"src/login.ts"_s, "export const entrar = () => true;\n");
        ScreenTest screen;
        QVERIFY(open(screen, c));
        QVERIFY(loadedAll(screen));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"deliversheet"_s, u"merge"_s));
        QCOMPARE(textOf(screen, u"deliverExplanation"_s),
                 u"O passo atual vira um commit no branch da tarefa e é juntado em main."_s);
        // No origin: the pull-request card cannot be chosen.
        QVERIFY(!screen.item(u"deliverModePullRequest"_s)->isEnabled());
        QVERIFY(screen.click(u"deliverArchive"_s));
        QVERIFY(screen.click(u"deliverRun"_s));
        QVERIFY(screen.waitUntil([&] { return !delivering(screen); }, u"the sheet closed"_s, 60000));
        QCOMPARE(c.repo->git({u"log"_s, u"-1"_s, u"--format=%s"_s}).trimmed().left(8), u"Varnel: "_s);
        QVERIFY(!env.store->task(c.task.id)->archived);
    }

    // A task whose steps wrote a file and took it back has nothing to
    // deliver: the sheet offers no "Juntar" and says so.
    void nothingToDeliver()
    {
        TaskCopy c = env.addCopy();
        env.step(c, u"a.txt"_s, "1\n");
        QVERIFY(QFile::remove(c.task.worktree + u"/a.txt"_s));
        const std::optional<Turn> undo = Snapshots::take(c.task, TurnKind::manual, std::nullopt, std::nullopt, true);
        QVERIFY(undo);
        env.store->update(c.task.id, [turn = *undo](TaskItem &t) { t.turns.append(turn); });
        ScreenTest screen;
        QVERIFY(open(screen, c));
        QVERIFY(loadedAll(screen));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverRun"_s) == nullptr; }, u"no run button"_s));
        QCOMPARE(textOf(screen, u"deliverExplanation"_s),
                 u"Sem mudanças pra levar pro projeto: a tarefa não mudou nenhum arquivo."_s);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"deliversheet"_s, u"nothing-to-deliver"_s));
    }

    void blockingWarningsGateTheRunButton()
    {
        TaskCopy c = env.addCopy();
        c.write(u"src/api.ts"_s, "const token = \"abcdefghijklmnop\";\nconsole.log(token);\n");
        env.step(c, u".env"_s, "SENHA=1\n");
        ScreenTest screen;
        QVERIFY(open(screen, c));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"warningsConfirm"_s) != nullptr; }, u"the warnings"_s,
                                 60000));
        QVERIFY(loadedAll(screen));
        QVERIFY(!screen.item(u"deliverRun"_s)->isEnabled());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"deliversheet"_s, u"warnings"_s));
        QVERIFY(screen.click(u"warningsConfirm"_s));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverRun"_s)->isEnabled(); }, u"acknowledged"_s));
        QVERIFY(screen.click(u"warningsConfirm"_s));
        QVERIFY(screen.waitUntil([&] { return !find(screen, u"deliverRun"_s)->isEnabled(); }, u"unticked"_s));
    }

    // The task's bar in the main window takes a request that names its task
    // and shows the sheet; a request for a task that is gone is dropped.
    void theWindowShowsTheSheetWhileRequested()
    {
        TaskCopy c = onScreen();
        ScreenTest screen;
        QVERIFY(screen.load(mainWindow, {1440, 900}));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"taskActions"_s) != nullptr; }, u"the task screen"_s));
        QVERIFY(find(screen, u"deliverRun"_s) == nullptr);
        env.store->navigation().setDeliverRequest(c.task.id);
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverRun"_s) != nullptr; }, u"the sheet"_s));
        QCOMPARE(env.store->navigation().deliverRequest(), std::nullopt);
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverRun"_s)->isEnabled(); }, u"the checks"_s, 60000));
        QVERIFY(screen.click(u"deliverCancel"_s));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverRun"_s) == nullptr; }, u"the sheet closed"_s));
        // A request for a task that is gone is dropped.
        env.store->navigation().setDeliverRequest(QUuid::createUuid());
        QVERIFY(screen.waitUntil([&] { return !env.store->navigation().deliverRequest(); }, u"the request dropped"_s));
    }

    // In the window, as a person opens it: Escape closes the form, as it
    // closes the other sheets.
    void escapeClosesTheSheetInTheWindow()
    {
        TaskCopy c = onScreen();
        ScreenTest screen;
        QVERIFY(screen.load(mainWindow, {1040, 640}));
        env.store->navigation().setDeliverRequest(c.task.id);
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverRun"_s) != nullptr; }, u"the sheet"_s));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverRun"_s)->isEnabled(); }, u"the checks"_s, 60000));
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverRun"_s) == nullptr; }, u"the sheet closed"_s));
    }

    // "Levar pro projeto…" in the task's menu opens the sheet, once the task
    // has a step.
    void theMenuOpensTheSheet()
    {
        TaskCopy c = onScreen();
        ScreenTest screen;
        QVERIFY(screen.load(mainWindow, {1440, 900}));
        QVERIFY(screen.choose(u"taskActions"_s, u"deliverTask"_s));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverRun"_s) != nullptr; }, u"the sheet"_s));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverRun"_s)->isEnabled(); }, u"the checks"_s, 60000));
        QVERIFY(loadedAll(screen));
        QVERIFY(screen.render(u"deliversheet"_s, u"from-the-menu"_s));
        QVERIFY(screen.click(u"deliverCancel"_s));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverRun"_s) == nullptr; }, u"the sheet closed"_s));
        QCOMPARE(env.store->navigation().deliverRequest(), std::nullopt);
    }

    // A request for a task whose bar is not on screen waits for it; the bar
    // of another task leaves it alone.
    void aRequestWaitsForItsTasksBar()
    {
        TaskCopy c = onScreen();
        TaskItem other = StoreTest::makeTask(env.project.id, u"Outra tarefa"_s, TaskStatus::idle);
        other.agent = AgentKind::shell;
        other.worktree = terminalHome.path();
        QList<TaskItem> tasks = env.store->tasks();
        tasks.append(other);
        env.store->setTasks(tasks);
        env.store->navigation().openTask(other.id);
        ScreenTest screen;
        QVERIFY(screen.load(mainWindow, {1440, 900}));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"taskActions"_s) != nullptr; }, u"the task screen"_s));
        env.store->navigation().setDeliverRequest(c.task.id);
        QVERIFY(screen.nextFrame());
        QCOMPARE(env.store->navigation().deliverRequest(), std::optional<QUuid>(c.task.id));
        QVERIFY(find(screen, u"deliverRun"_s) == nullptr);
        env.store->navigation().openTask(c.task.id);
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverRun"_s) != nullptr; }, u"the sheet"_s));
        QCOMPARE(env.store->navigation().deliverRequest(), std::nullopt);
    }

    // The branch bar's button in a detached window opens the sheet there,
    // though the main window shows the same task; the main window's button
    // opens it in the main window. Each request opens one sheet.
    void theBranchBarOpensTheSheetInItsOwnWindow()
    {
        TaskCopy c = onScreen();
        // A terminal task offers the button once it is up for review.
        env.store->update(c.task.id, [](TaskItem &t) { t.status = TaskStatus::review; });
        ScreenTest main;
        QVERIFY(main.load(mainWindow, {1440, 900}));
        QVERIFY(main.waitUntil([&] { return find(main, u"deliverButton"_s) != nullptr; }, u"the branch bar"_s));
        ScreenTest detached;
        QVERIFY(detached.loadText(QStringLiteral("import Varnel.Screens\nTaskWindow { taskId: \"%1\" }")
                                      .arg(c.task.id.toString(QUuid::WithoutBraces))
                                      .toUtf8()));
        QVERIFY(detached.click(u"deliverButton"_s));
        QVERIFY(detached.waitUntil([&] { return find(detached, u"deliverRun"_s) != nullptr; }, u"the sheet"_s));
        QCOMPARE(env.store->navigation().deliverRequest(), std::nullopt);
        QVERIFY(main.nextFrame());
        QVERIFY(find(main, u"deliverRun"_s) == nullptr);
        QVERIFY(detached.waitUntil([&] { return find(detached, u"deliverRun"_s)->isEnabled(); }, u"the checks"_s,
                                   60000));
        QVERIFY(loadedAll(detached));
        QVERIFY(detached.render(u"deliversheet"_s, u"detached-window"_s));
        QVERIFY(detached.click(u"deliverCancel"_s));
        QVERIFY(detached.waitUntil([&] { return find(detached, u"deliverRun"_s) == nullptr; }, u"the sheet closed"_s));

        QVERIFY(main.click(u"deliverButton"_s));
        QVERIFY(main.waitUntil([&] { return find(main, u"deliverRun"_s) != nullptr; }, u"the main sheet"_s));
        QVERIFY(detached.nextFrame());
        QVERIFY(find(detached, u"deliverRun"_s) == nullptr);
        QCOMPARE(env.store->navigation().deliverRequest(), std::nullopt);
    }

    void loading()
    {
        TaskCopy c = env.addCopy();
        env.step(c, u"a.txt"_s, "1\n");
        QueueHold hold(*env.store);
        ScreenTest screen;
        QVERIFY(open(screen, c, false));
        QVERIFY(!screen.item(u"deliverRun"_s)->isEnabled());
        // Until the warnings are read the sheet says it is checking them.
        QCOMPARE(textOf(screen, u"deliverChecking"_s), u"Conferindo os avisos antes de levar…"_s);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"deliversheet"_s, u"loading"_s));
        hold.release();
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverRun"_s) && find(screen, u"deliverRun"_s)->isEnabled(); }, u"loaded"_s, 60000));
    }

    void pullRequestForm()
    {
        TaskCopy c = env.addCopy();
        env.step(c, u"a.txt"_s, "1\n");
        DeliveryTest::BareRemote remote;
        c.repo->git({u"remote"_s, u"add"_s, u"origin"_s, remote.path()});
        ScreenTest screen;
        QVERIFY(open(screen, c));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverModePullRequest"_s)->isEnabled(); }, u"origin"_s));
        QVERIFY(screen.click(u"deliverModePullRequest"_s));
        QVERIFY(screen.waitUntil([&] { return textOf(screen, u"deliverMessageLabel"_s) == u"Título e descrição do PR"; },
                                 u"pull-request mode"_s));
        QVERIFY(loadedAll(screen));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"deliversheet"_s, u"pull-request"_s));
    }

    void failureThenEscapeCloses()
    {
        TaskCopy c = env.addCopy();
        env.step(c, u"a.txt"_s, "1\n");
        c.repo->writeFile(u"README.md"_s, "mexido\n");
        ScreenTest screen;
        QVERIFY(open(screen, c));
        QVERIFY(screen.click(u"deliverRun"_s));
        QVERIFY(screen.waitUntil([&] { return textOf(screen, u"deliverFailure"_s).startsWith(u"Você tem mudanças"); },
                                 u"the failure"_s, 60000));
        QVERIFY(loadedAll(screen));
        QVERIFY(screen.render(u"deliversheet"_s, u"failure"_s));
        QVERIFY(screen.item(u"deliverRun"_s)->isEnabled());
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return !delivering(screen); }, u"the sheet closed"_s));
    }

    void conflictStateIntoTheResolverAndBack()
    {
        TaskCopy c = env.addCopy();
        env.conflicted(c);
        c.repo->git({u"merge"_s, u"--abort"_s});
        ScreenTest screen;
        QVERIFY(open(screen, c));
        QVERIFY(screen.click(u"deliverRun"_s));
        QVERIFY(screen.waitUntil([&] { return textOf(screen, u"deliverConflictTitle"_s) == u"Deu conflito com main"; },
                                 u"the conflict"_s, 60000));
        QCOMPARE(textOf(screen, u"deliverConflictFiles"_s), u"a.txt\ngone.txt\nlogo.bin"_s);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"deliversheet"_s, u"conflict"_s));
        // No Escape out of the conflict state.
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(delivering(screen));

        QVERIFY(screen.click(u"deliverResolveHere"_s));
        QVERIFY(screen.waitUntil([&] { return textOf(screen, u"conflictCounter"_s) == u"0 de 4"; }, u"the resolver"_s,
                                 60000));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"pane"_s)->width() == 760; }, u"the wide sheet"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"deliversheet"_s, u"resolving"_s));
        QVERIFY(screen.click(u"conflictUndo"_s));
        QVERIFY(screen.waitUntil([&] { return find(screen, u"deliverForm"_s) != nullptr; }, u"the form again"_s));
        settle(*env.store);
        QVERIFY(!merging(c.repo->path()));
        QVERIFY(delivering(screen));
    }
};

QTEST_MAIN(DeliverSheetTest)
#include "tst_deliversheet.moc"
