// Detached task windows over a real store and real terminals: one window per
// task, the task's one terminal item moving into the window's host and back
// to the main window's host when the window closes (by its own close, by the
// hint's "Trazer pra cá", or because the task left the store), and the
// store's `detachedTasks` following the windows on screen. The task bar's
// title room follows the main panel's notch in the main window and a notch
// of 300 in a detached window.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "Design/Motion.h"
#include "Detached/DetachedWindows.h"
#include "Task/TaskScreenModel.h"
#include "Detached/TaskWindowModel.h"
#include "Terminal/TerminalHost.h"
#include "Terminal/TerminalItem.h"
#include "Terminal/TerminalManager.h"
#include "Terminal/TerminalViews.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QQmlContext>
#include <QQmlProperty>
#include <QSettings>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// Gives a task's id in the one text form these tests pass to QML and compare with: no braces,
// capital letters. QUuid prints lower case by itself, so without toUpper() the text comparison
// with the page's `taskId` in renders() would depend on letter case.
QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Walks all descendants of the scope and returns the first match on screen, or nullptr.
// isVisible() is also false for an item whose ancestor is hidden, so a null result means "absent
// or not shown"; the checks that no task page stands in a window rely on that.
QQuickItem *named(QQuickItem *scope, const QString &name)
{
    for (QQuickItem *item : ItemTree::descendants(scope)) {
        if (item->objectName() == name && item->isVisible())
            return item;
    }
    return nullptr;
}

// How far an item is drawn below its place in its parent: the rise its
// transforms add while it arrives.
qreal rise(QQuickItem *item)
{
    // Both points are taken to the scene: the first through the item's own transforms, the second
    // from the parent with only the item's y. With y at 40 and a translation of 6, the difference
    // is 6, wherever the parent stands. The item must have a parent item.
    return item->mapToScene(QPointF(0, 0)).y() - item->parentItem()->mapToScene(QPointF(0, item->y())).y();
}

// An empty hint shown only when the test says so, with a message too long
// for one line.
const QByteArray hiddenHintQml = R"(import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.panel
    EmptyHint {
        objectName: "hint"
        anchors.fill: parent
        visible: false
        symbol: "clock.arrow.circlepath"
        title: "Nenhum passo ainda"
        message: "Quando o agente terminar uma resposta, o Varnel guarda como os arquivos ficaram. Aqui você vê o que mudou em cada passo e pode voltar pra qualquer um."
    }
})";

} // namespace

// Each test gets a fresh store and two fresh tasks from init(), while the temporary home folder
// and the shared terminal objects last for the whole run. That is why cleanup() has to close the
// terminals by task id.
class DetachedTest : public QObject
{
    Q_OBJECT

private:
    // Owned here, but also published through AppStore::setShared(), so the shared pointer must be
    // withdrawn before this one is reset.
    std::unique_ptr<AppStore> store;
    // Serves both as HOME and as the worktree of the terminals. The folder is deleted with the
    // test object, after the last test.
    QTemporaryDir terminalHome;
    Project project;
    TaskItem a, b;

    // The main window of these tests: a terminal host for task a (always
    // on screen, as a task screen's terminal layer) and the hint the task
    // screen shows for a detached task.
    QByteArray mainWindow() const
    {
        // The root's `windows` property is there for windowsOf(), which reads the QML singleton
        // through it. The host and the hint get the same task id, since %1 appears twice. Both
        // values go into one arg() call, so a percent sign in the folder's path is not taken for a
        // placeholder. It reads a.id, so it can only be used once init() has run.
        return QStringLiteral(R"(import QtQuick
            import Varnel.Screens
            import Varnel.Terminal
            Item {
                property QtObject windows: DetachedWindows
                Component.onCompleted: DetachedWindows.start()
                TerminalHost {
                    objectName: "mainHost"
                    width: 500; height: 300
                    taskId: "%1"; worktree: "%2"
                }
                DetachedHint {
                    objectName: "hint"
                    y: 300; width: 500; height: 300
                    taskId: "%1"
                }
            })")
            .arg(idText(a.id), terminalHome.path())
            .toUtf8();
    }

    DetachedWindows *windowsOf(ScreenTest &screen) const
    {
        // Needs a screen already loaded from mainWindow(); with another root the property is
        // missing and the cast gives nullptr.
        return qobject_cast<DetachedWindows *>(screen.rootObject()->property("windows").value<QObject *>());
    }

    // A terminal host for the task inside the detached window's task screen,
    // where the task screen places its terminal.
    TerminalHost *hostIn(QQuickWindow *window, const QUuid &id) const
    {
        // Callers pass a QPointer's window straight in, so a null window is answered with a null
        // host, which their QVERIFY reports.
        if (!window)
            return nullptr;
        // The page counts only while it is shown: a window that stands on its not-found hint has
        // none, and gets no host.
        QQuickItem *page = named(window->contentItem(), u"taskPage"_s);
        if (!page)
            return nullptr;
        // Two parents are set because they do different work: setParent() gives ownership,
        // setParentItem() puts the host in the visual tree, and neither implies the other. The
        // task id comes last, so the host already has its folder, size and place when it learns
        // whose terminal it holds.
        auto *host = new TerminalHost;
        host->setParent(page); // goes with the window, as the task screen's would
        host->setWorktree(terminalHome.path());
        host->setSize(QSizeF(600, 400));
        host->setParentItem(page);
        host->setTaskId(idText(id));
        return host;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once, before the first init(). The environment given to the terminals starts empty
        // rather than as a copy of the system's, so it holds just the three variables inserted
        // below, and the shell's result does not hang on the settings of the machine running the
        // tests.
        isolateProcess();
        TerminalManager &terminals = TerminalManager::shared();
        QProcessEnvironment env;
        env.insert(u"PATH"_s, u"/usr/bin:/bin"_s);
        env.insert(u"HOME"_s, terminalHome.path());
        env.insert(u"SHELL"_s, u"/bin/sh"_s);
        terminals.setApplicationEnvironment(env);
        terminals.setToolFolder(terminalHome.filePath(u"bin"_s));
        TerminalViews::shared();
    }

    // The disc grows from 0.6 to 1 as the hint comes on screen; the title
    // and then the message fade in rising 6 points (under reduce motion
    // they only fade, together, without moving).
    void emptyHintArrives_data()
    {
        QTest::addColumn<bool>("reduce");
        QTest::newRow("motion") << false;
        QTest::newRow("reduce motion") << true;
    }

    // Samples opacity, rise and scale while the event loop runs, then judges the extremes and the
    // order seen, since a single look at the end could not tell an animation from a jump.
    void emptyHintArrives()
    {
        QFETCH(bool, reduce);
        Motion::instance()->setReduceMotion(reduce);
        // The motion setting belongs to a shared object, and a failing QVERIFY returns from the
        // function at once. The guard puts the setting back on every way out, so the "reduce
        // motion" row cannot change later tests.
        const auto restore = qScopeGuard([] { Motion::instance()->setReduceMotion(false); });
        ScreenTest screen;
        QVERIFY(screen.loadText(hiddenHintQml, {600, 400}));
        QQuickItem *hint = screen.rootObject()->findChild<QQuickItem *>(u"hint"_s);
        QVERIFY(hint);
        // The hint is shown only after loading, so the arrival starts here and not while the scene
        // is still being built.
        hint->setVisible(true);
        QQuickItem *disc = screen.item(u"emptyHintDisc"_s);
        QQuickItem *title = screen.item(u"emptyHintTitle"_s);
        QQuickItem *message = screen.item(u"emptyHintMessage"_s);
        QVERIFY(disc && title && message);
        // `appeared` is already true while the disc is still small: the flag marks the start of
        // the arrival, not its end.
        QVERIFY(hint->property("appeared").toBool());
        QVERIFY(disc->scale() < 0.7);

        // Watch the arrival until it is over.
        QElapsedTimer clock;
        clock.start();
        // -1 stands for "not seen yet", since 0 is a valid time when an opacity is above zero in
        // the first pass.
        qint64 titleStart = -1, messageStart = -1;
        qreal titleRise = 0, messageRise = 0, smallestDisc = disc->scale();
        // The loop runs the full two seconds even if everything settles sooner, so a late movement
        // is caught too. qWait() keeps processing events; a plain sleep would freeze the
        // animations being watched.
        while (clock.elapsed() < 2000) {
            if (titleStart < 0 && title->opacity() > 0)
                titleStart = clock.elapsed();
            if (messageStart < 0 && message->opacity() > 0)
                messageStart = clock.elapsed();
            // The largest rise is kept because it has gone back to 0 by the end. Under reduce
            // motion this maximum has to stay exactly 0, which shows that the text did not move in
            // any sample.
            titleRise = std::max(titleRise, rise(title));
            messageRise = std::max(messageRise, rise(message));
            smallestDisc = std::min(smallestDisc, disc->scale());
            QTest::qWait(5);
        }
        QCOMPARE(disc->scale(), 1.0);
        QVERIFY2(smallestDisc < 0.7, qPrintable(QString::number(smallestDisc)));
        QCOMPARE(title->opacity(), 1.0);
        QCOMPARE(message->opacity(), 1.0);
        QCOMPARE(rise(title), 0.0);
        QCOMPARE(rise(message), 0.0);
        QVERIFY(titleStart >= 0 && messageStart >= 0);
        if (reduce) {
            QCOMPARE(titleRise, 0.0);
            QCOMPARE(messageRise, 0.0);
        } else {
            // The whole rise is 6 points, but the first sample may fall after the text has begun
            // to settle, so more than 4 is enough.
            QVERIFY2(titleRise > 4 && messageRise > 4, qPrintable(u"%1 %2"_s.arg(titleRise).arg(messageRise)));
            // The message follows the title. Only the order is checked: on a
            // loaded machine the timers run late and the gap between them is
            // the machine's, not the animation's.
            QVERIFY2(titleStart < messageStart, qPrintable(u"%1 %2"_s.arg(titleStart).arg(messageStart)));
        }

        // The long message wraps within 380 points, lines centred.
        QCOMPARE(message->width(), 380.0);
        QVERIFY(message->property("lineCount").toInt() > 1);
        QCOMPARE(message->property("horizontalAlignment").toInt(), int(Qt::AlignHCenter));
        // The middle of a 380-point message is at 190, and it must fall on the middle of the
        // 600-point window, 300; the message's left edge is then at 110.
        QCOMPARE(message->mapToScene(QPointF(190, 0)).x(), 300.0);
        if (!reduce)
            QVERIFY(screen.render(u"emptyhint"_s, u"steps"_s));

        // Hidden and shown again, it arrives again from the small disc.
        hint->setVisible(false);
        // Hiding clears the flag, which is what lets the next showing start from the small disc
        // again instead of finding everything in place.
        QVERIFY(!hint->property("appeared").toBool());
        hint->setVisible(true);
        QVERIFY(disc->scale() < 0.7);
        // The disc and the message finish at different moments, so both are awaited together.
        QVERIFY(screen.waitUntil([&] { return disc->scale() == 1 && message->opacity() == 1; }, u"the second arrival"_s));
    }

    // The detached window's notice for a missing task and the main window's
    // hint for a detached one are empty hints; the latter's button stands
    // 12 points below its 200-point hint.
    void detachedNoticesAreEmptyHints()
    {
        {
            // A newly created id belongs to no task in the store, which puts the window on its
            // notice.
            ScreenTest screen;
            QVERIFY(screen.loadText(QStringLiteral(R"(import Varnel.Screens
                TaskWindow { taskId: "%1" })")
                                        .arg(idText(QUuid::createUuid()))
                                        .toUtf8()));
            QQuickItem *hint = screen.item(u"notFoundHint"_s);
            QVERIFY(hint);
            QCOMPARE(ItemTree::typeName(hint), u"EmptyHint"_s);
            QCOMPARE(hint->property("symbol").toString(), u"questionmark.square.dashed"_s);
            QCOMPARE(screen.item(hint, u"emptyHintTitle"_s)->property("text").toString(), u"Tarefa não encontrada"_s);
            QCOMPARE(screen.item(hint, u"emptyHintMessage"_s)->property("text").toString(), u"Ela pode ter sido arquivada."_s);
            // The notice fills the window's whole default size, 1100 by 760, so it is not inset
            // like the task panel.
            QCOMPARE(hint->size(), QSizeF(1100, 760));
        }
        {
            ScreenTest screen;
            QVERIFY(screen.loadText(QStringLiteral(R"(import Varnel.Screens
                DetachedHint { taskId: "%1" })")
                                        .arg(idText(a.id))
                                        .toUtf8(),
                                    {700, 500}));
            // The hint is looked up by its type, as this test also has to prove that the notice is
            // built on EmptyHint. If there were several, the last one would be kept.
            QQuickItem *hint = nullptr;
            for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem()))
                if (ItemTree::typeName(item) == u"EmptyHint"_s)
                    hint = item;
            QVERIFY(hint);
            QCOMPARE(hint->property("symbol").toString(), u"macwindow.on.rectangle"_s);
            QCOMPARE(screen.item(hint, u"emptyHintTitle"_s)->property("text").toString(), u"Aberta numa janela separada"_s);
            QCOMPARE(screen.item(hint, u"emptyHintMessage"_s)->property("text").toString(),
                     u"O terminal desta tarefa está na outra janela."_s);
            QCOMPARE(hint->height(), 200.0);
            QQuickItem *button = screen.item(u"bringBackButton"_s);
            QVERIFY(button);
            QCOMPARE(button->property("text").toString(), u"Trazer pra cá"_s);
            const QRectF hintRect = hint->mapRectToScene(QRectF(0, 0, hint->width(), hint->height()));
            const QRectF buttonRect = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
            QCOMPARE(buttonRect.top() - hintRect.bottom(), 12.0);
            // The window is 700 wide, so its middle is 350. A button with an odd width cannot be
            // centred on whole pixels: one 111 wide stands at 294 or 295, with its centre at 349.5
            // or 350.5, hence the half pixel.
            QVERIFY(std::abs(buttonRect.center().x() - 350) <= 0.5); // centred, to the pixel
        }
    }

    // Runs before every test and every data row. The store is made shared before any screen loads,
    // and the tasks are set after the project whose id they carry.
    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
        project = makeProject(u"loja"_s);
        a = makeTask(project.id, u"Corrigir o login"_s, TaskStatus::running);
        b = makeTask(project.id, u"Nova página de preços"_s, TaskStatus::waiting);
        store->catalog().setProjects({project});
        store->setTasks({a, b});
    }

    // Also runs after a failed test. The terminals are closed while the store still exists, and
    // the shared pointer is cleared before the store is destroyed, so it does not point at a dead
    // object. Both ids are closed whether or not the test opened a terminal for them.
    void cleanup()
    {
        TerminalManager::shared().close(a.id);
        TerminalManager::shared().close(b.id);
        AppStore::setShared(nullptr);
        store.reset();
    }

    // Exercises the model alone, with no window: the title is the task's own while it is found,
    // and a general word both before an id is set and after the task has left the store.
    void windowTitleFollowsTheTask()
    {
        TaskWindowModel model(store.get());
        QSignalSpy changed(&model, &TaskWindowModel::changed);
        QCOMPARE(model.windowTitle(), u"Tarefa"_s);
        model.setTaskId(idText(a.id));
        QVERIFY(model.found());
        QCOMPARE(model.windowTitle(), a.title);
        store->update(a.id, [](TaskItem &t) { t.title = u"Login com Google"_s; });
        QCOMPARE(model.windowTitle(), u"Login com Google"_s);
        store->setTasks({b});
        QVERIFY(!model.found());
        QCOMPARE(model.windowTitle(), u"Tarefa"_s);
        // One signal for each real change: the id being set, the title being renamed, and the task
        // leaving. A repeated signal in any of those steps would make this count higher.
        QCOMPARE(changed.count(), 3);
    }

    void detachMovesTheOneTerminalAndClosingGivesItBack_data()
    {
        QTest::addColumn<QString>("closeBy");
        QTest::newRow("the window's own close") << u"window"_s;
        QTest::newRow("the hint's button") << u"hint"_s;
    }

    // Both data rows share the same path up to the closing step, then expect the same end state:
    // the window gone, its id out of the store's set, and the terminal back under the main host.
    void detachMovesTheOneTerminalAndClosingGivesItBack()
    {
        QFETCH(QString, closeBy);
        ScreenTest screen;
        QVERIFY(screen.loadText(mainWindow(), {500, 600}));
        DetachedWindows *windows = windowsOf(screen);
        QVERIFY(windows);
        auto *mainHost = qobject_cast<TerminalHost *>(screen.item(u"mainHost"_s));
        QVERIFY(mainHost);
        // A QPointer turns null if the item is deleted. Had the terminal been destroyed along with
        // the detached window, the check after closing would see it, where a plain pointer would
        // dangle.
        QPointer<TerminalItem> terminal = TerminalViews::shared().item(a.id);
        QVERIFY(terminal);
        QCOMPARE(terminal->parentItem(), mainHost);

        // The request in the store is all that opens the window. The count is read on the next
        // line with no waiting, so the window has to exist by the time the setter returns; the
        // request is emptied as it is served.
        store->navigation().setDetachRequest(a.id);
        QCOMPARE(windows->count(), 1);
        QCOMPARE(store->navigation().detachRequest(), std::nullopt);
        QCOMPARE(store->navigation().detachedTasks(), QSet<QUuid>{a.id});
        QPointer<QQuickWindow> window = windows->window(a.id);
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->title(), a.title);
        QCOMPARE(window->size(), QSize(1100, 760));
        QCOMPARE(window->minimumSize(), QSize(760, 520));
        QCOMPARE(window->requestedFormat().alphaBufferSize(), 8); // for the see-through glass levels

        // The terminal has one parent item at a time. Giving a second host the same task id takes
        // the item from the main host, which is then left without children.
        TerminalHost *detachedHost = hostIn(window, a.id);
        QVERIFY(detachedHost);
        QCOMPARE(terminal->parentItem(), detachedHost);
        QCOMPARE(TerminalViews::shared().item(a.id), terminal.data()); // the same item, moved
        QVERIFY(mainHost->childItems().isEmpty());

        // Another task's window does not take part.
        store->navigation().setDetachRequest(b.id);
        QCOMPARE(windows->count(), 2);

        if (closeBy == u"window"_s)
            window->close();
        else
            QVERIFY(screen.click(u"bringBackButton"_s));
        // The window need not be deleted by the time close() or the click returns, so the test
        // lets the event loop run until the pointer turns null before it looks at the count and
        // the store.
        QTRY_VERIFY(!window);
        QCOMPARE(windows->count(), 1);
        QVERIFY(windows->window(b.id));
        QCOMPARE(store->navigation().detachedTasks(), QSet<QUuid>{b.id});
        QVERIFY(terminal);
        QCOMPARE(terminal->parentItem(), mainHost);

        // Task b never got a host here, so this also covers closing a window from which no
        // terminal has to move back.
        windows->bringBack(idText(b.id));
        QTRY_COMPARE(windows->count(), 0);
        QVERIFY(store->navigation().detachedTasks().isEmpty());
    }

    // Asking again for a detached task must neither open a second window nor move the terminal; it
    // only brings the existing window to the front.
    void aSecondRequestRaisesTheWindowItHas()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(mainWindow(), {500, 600}));
        DetachedWindows *windows = windowsOf(screen);
        store->navigation().setDetachRequest(a.id);
        QPointer<QQuickWindow> first = windows->window(a.id);
        QVERIFY(first);
        TerminalHost *detachedHost = hostIn(first, a.id);
        QVERIFY(detachedHost);

        // The main window comes forward, then the task is detached again.
        screen.window()->requestActivate();
        // Focus is handed over by the windowing system some time after the request. Without
        // waiting here, the later focus check could pass simply because the detached window had
        // never lost it.
        QTRY_COMPARE(QGuiApplication::focusWindow(), screen.window());
        store->navigation().setDetachRequest(a.id);
        QCOMPARE(store->navigation().detachRequest(), std::nullopt);
        QCOMPARE(windows->count(), 1);
        QCOMPARE(windows->window(a.id), first.data());
        QTRY_COMPARE(QGuiApplication::focusWindow(), first.data());
        QCOMPARE(TerminalViews::shared().item(a.id)->parentItem(), detachedHost);
    }

    void aTaskLeavingTheStoreTurnsItsWindowIntoTheNotFoundHint()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(mainWindow(), {500, 600}));
        DetachedWindows *windows = windowsOf(screen);
        store->navigation().setDetachRequest(a.id);
        store->navigation().setDetachRequest(b.id);
        QPointer<QQuickWindow> window = windows->window(a.id);
        QVERIFY(window);
        // Puts a real terminal host inside the page, so the switch to the notice is tried with a
        // page in use and not with an empty one.
        QVERIFY(hostIn(window, a.id));

        store->update(a.id, [](TaskItem &t) { t.title = u"Login com Google"_s; });
        QCOMPARE(window->title(), u"Login com Google"_s);

        // The window stays, says the task is gone, and keeps its id among
        // the detached ones until it is closed.
        store->setTasks({b});
        // Task a is left out of the new list. The notice is looked for with named(), which finds
        // it only once it is actually shown.
        QTRY_VERIFY(named(window->contentItem(), u"notFoundHint"_s));
        QVERIFY(window);
        QCOMPARE(window->title(), u"Tarefa"_s);
        QCOMPARE(windows->count(), 2);
        QCOMPARE(store->navigation().detachedTasks(), (QSet<QUuid>{a.id, b.id}));
        window->close();
        QTRY_VERIFY(!window);
        QCOMPARE(store->navigation().detachedTasks(), QSet<QUuid>{b.id});
    }

    void aWindowForAnUnknownTaskSaysSo()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(mainWindow(), {500, 600}));
        DetachedWindows *windows = windowsOf(screen);
        const QUuid unknown = QUuid::createUuid();
        store->navigation().setDetachRequest(unknown);
        QPointer<QQuickWindow> window = windows->window(unknown);
        QVERIFY(window);
        QCOMPARE(store->navigation().detachedTasks(), QSet<QUuid>{unknown});
        QCOMPARE(window->title(), u"Tarefa"_s);
        QVERIFY(named(window->contentItem(), u"notFoundHint"_s));
        // The notice stands in place of the page, not over it.
        QVERIFY(!named(window->contentItem(), u"taskPage"_s));
        // Another change of the task list, in which the unknown id is still absent, must not close
        // the window; only its own close does.
        store->setTasks({a});
        QCOMPARE(windows->count(), 1);
        window->close();
        QTRY_VERIFY(!window);
        QVERIFY(store->navigation().detachedTasks().isEmpty());
    }

    void renders()
    {
        {
            ScreenTest screen;
            QVERIFY(screen.loadText(QStringLiteral(R"(import Varnel.Screens
                TaskWindow { taskId: "%1" })")
                                        .arg(idText(a.id))
                                        .toUtf8()));
            QCOMPARE(screen.window()->title(), a.title);
            QQuickItem *panel = screen.item(u"taskPanel"_s);
            QVERIFY(panel);
            // The panel leaves 8 points at the left, right and bottom, and 28 at the top: 8 + 1084
            // + 8 = 1100 across, and 28 + 724 + 8 = 760 down.
            QCOMPARE(panel->position(), QPointF(8, 28));
            QCOMPARE(panel->size(), QSizeF(1100 - 16, 760 - 36));
            QQuickItem *page = screen.item(panel, u"taskPage"_s);
            QVERIFY(page);
            QCOMPARE(page->property("taskId").toString(), idText(a.id));
            // findChild() also returns hidden items, where named() would give nullptr. The notice
            // therefore exists in the window from the start and is merely not shown while the task
            // is found.
            QVERIFY(!screen.rootObject()->findChild<QQuickItem *>(u"notFoundHint"_s)->isVisible());
            QVERIFY(hostIn(screen.window(), a.id));
            QVERIFY(screen.allControlsNamed());
            QVERIFY(screen.render(u"detached"_s, u"window"_s));
        }
        {
            ScreenTest screen;
            QVERIFY(screen.loadText(QStringLiteral(R"(import Varnel.Screens
                TaskWindow { taskId: "%1" })")
                                        .arg(idText(QUuid::createUuid()))
                                        .toUtf8()));
            QVERIFY(screen.item(u"notFoundHint"_s));
            QVERIFY(screen.render(u"detached"_s, u"not-found"_s));
        }
        {
            ScreenTest screen;
            // On the task screen's panel, where the hint stands.
            QVERIFY(screen.loadText(QStringLiteral(R"(import QtQuick
                import Varnel.Design
                import Varnel.Screens
                Rectangle {
                    color: Theme.panel
                    DetachedHint { anchors.fill: parent; taskId: "%1" }
                })")
                                        .arg(idText(a.id))
                                        .toUtf8(),
                                    {700, 500}));
            QVERIFY(screen.allControlsNamed());
            QVERIFY(screen.render(u"detached"_s, u"hint"_s));
        }
    }

    // The bar's title room is measured around the main panel's real notch
    // in the main window, and around 300 in a detached window; the title's
    // tooltip is the whole title, truncated or not.
    void theTitleRoomFollowsTheWindowsNotch()
    {
        // The setting, the task's agent and folder, and the open task are all in place before
        // MainWindow loads, so the window comes up directly on this task's screen.
        QSettings().setValue(u"varnel.tour.seen"_s, true);
        store->update(a.id, [&](TaskItem &t) {
            t.agent = AgentKind::shell;
            t.worktree = terminalHome.path();
        });
        store->navigation().openTask(a.id);
        ScreenTest main;
        QVERIFY(main.load(QUrl(u"qrc:/Varnel/Screens/Main/MainWindow.qml"_s), {1440, 900}));
        QQuickItem *panel = main.item(u"mainPanel"_s);
        QVERIFY(panel);
        QQuickItem *bar = nullptr;
        // The search is repeated on each poll, because the bar may not exist yet when the window
        // has just loaded.
        QVERIFY(main.waitUntil([&] { return (bar = named(panel, u"taskTopBar"_s)) != nullptr; }, u"the task bar"_s));
        // The expected room comes from the same function the model offers, so this checks which
        // width and notch reach the bar, not the formula itself. The bar's width is read anew at
        // each call, in case the layout changes while waiting.
        auto budgetFor = [&](double notch) { return TaskScreenModel::titleWidth(bar->width(), notch); };
        const double notch = panel->property("notchWidth").toDouble();
        QCOMPARE(bar->property("titleBudget").toDouble(), budgetFor(notch));
        panel->setProperty("notchWidth", notch + 100);
        QVERIFY(main.waitUntil([&] { return bar->property("titleBudget").toDouble() == budgetFor(notch + 100); },
                               u"the title room to follow the notch"_s));
        // Shows that the notch really matters here: if both budgets were equal, the wait above
        // would have passed without the bar following anything.
        QVERIFY(budgetFor(notch + 100) < budgetFor(notch));

        QQuickItem *title = named(bar, u"taskTitle"_s);
        QVERIFY(title && !title->property("truncated").toBool());
        QVERIFY(main.hover(title));
        // ToolTip is an attached property, not one of the title's own, so its name can only be
        // resolved through the imports of the title's QML context; property() on the item would
        // not find it.
        QQmlProperty tip(title, u"ToolTip.visible"_s, qmlContext(title));
        QVERIFY(main.waitUntil([&] { return tip.read().toBool(); }, u"the title's tooltip"_s));
        QCOMPARE(QQmlProperty(title, u"ToolTip.text"_s, qmlContext(title)).read().toString(), a.title);

        ScreenTest detached;
        QVERIFY(detached.loadText(QStringLiteral("import Varnel.Screens\nTaskWindow { taskId: \"%1\" }")
                                      .arg(idText(a.id))
                                      .toUtf8()));
        // Loaded while the main window is still open with its notch widened by 100, so the fixed
        // 300 below cannot have come from the main panel.
        QQuickItem *own = named(detached.window()->contentItem(), u"taskTopBar"_s);
        QVERIFY(own);
        QCOMPARE(own->property("islandWidth").toDouble(), 300.0);
        QCOMPARE(own->property("titleBudget").toDouble(), TaskScreenModel::titleWidth(own->width(), 300));
    }
};

QTEST_MAIN(DetachedTest)
#include "tst_detached.moc"
