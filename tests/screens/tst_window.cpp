// The main window over fixture stores, offscreen: the screens it places,
// the sheets it presents and closes, the error alert, the tour opening by
// itself, the menu bar's keys and the request to come forward.

#include "store/StoreTestEnv.h"
#include "support/ScreenTest.h"

#include "App/MenuCommands.h"
#include "Main/AppMenus.h"
#include "Main/WindowModel.h"
#include "Design/Theme.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {
const QUrl windowUrl(u"qrc:/Varnel/Screens/Main/MainWindow.qml"_s);
const QSize windowSize(1440, 900);

// Whether an item with this name shows now, anywhere in the window (the
// sheets' items hang from the window's overlay).
bool showing(ScreenTest &screen, const QString &name)
{
    QQuickItem *top = screen.window()->contentItem();
    while (top->parentItem())
        top = top->parentItem();
    QList<QQuickItem *> pending{top};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeLast();
        if (item->objectName() == name && item->isVisible())
            return true;
        pending.append(item->childItems());
    }
    return false;
}
} // namespace

class WindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Project project;
    QList<TaskItem> tasks;

    void markTourSeen() { QSettings().setValue(u"varnel.tour.seen"_s, true); }

    void addProjectWithTasks()
    {
        project = makeProject(u"loja"_s);
        Project other = makeProject(u"site"_s);
        tasks = {makeTask(project.id, u"trabalhando"_s, TaskStatus::running),
                 makeTask(project.id, u"esperando"_s, TaskStatus::waiting),
                 makeTask(project.id, u"revisar"_s, TaskStatus::review),
                 makeTask(other.id, u"parada"_s, TaskStatus::idle)};
        store->setProjects({project, other});
        store->setTasks(tasks);
        store->setSelectedProjectID(project.id);
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        store->setAppActive(true);
        AppStore::setShared(store.get());
    }

    void cleanup()
    {
        AppStore::setShared(nullptr);
        store.reset();
    }

    void motionRunsWhileActiveOrInTheBackground_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("background");
        QTest::addColumn<bool>("reduce");
        QTest::addColumn<bool>("live");
        QTest::newRow("active") << true << false << false << true;
        QTest::newRow("inactive") << false << false << false << false;
        QTest::newRow("inactive, background run") << false << true << false << true;
        QTest::newRow("active, reduce motion") << true << false << true << false;
        QTest::newRow("background run, reduce motion") << false << true << true << false;
    }

    void motionRunsWhileActiveOrInTheBackground()
    {
        QFETCH(bool, active);
        QFETCH(bool, background);
        QFETCH(bool, reduce);
        QFETCH(bool, live);
        WindowModel model(store.get());
        store->setAppActive(active);
        model.setBackgroundRun(background);
        model.setReduceMotion(reduce);
        QCOMPARE(model.motionLive(), live);
    }

    void backgroundRunNeverOpensTheTourByItself()
    {
        WindowModel model(store.get());
        model.setBackgroundRun(true);
        model.windowShown();
        QVERIFY(!store->tourOpen());
        model.setBackgroundRun(false);
        model.windowShown();
        QVERIFY(store->tourOpen());
    }

    void windowFollowsTheStoresTheme()
    {
        markTourSeen();
        store->setTheme(AppTheme::light);
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QCOMPARE(Theme::instance()->mode(), u"light"_s);
        store->setTheme(AppTheme::dark);
        QCOMPARE(Theme::instance()->mode(), u"dark"_s);
        store->setTheme(AppTheme::system);
        QCOMPARE(Theme::instance()->mode(), u"system"_s);
    }

    void showsHomeWithoutAProject()
    {
        markTourSeen();
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QCOMPARE(screen.window()->minimumSize(), QSize(1040, 640));
        QCOMPARE(screen.window()->title(), u"Varnel"_s);
        QVERIFY(screen.item(u"screen_home"_s));
        QVERIFY(!store->tourOpen());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"window"_s, u"no-project"_s));
    }

    void showsTheSelectedTaskScreen()
    {
        markTourSeen();
        addProjectWithTasks();
        store->setSelectedTaskID(tasks[1].id);
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QQuickItem *page = screen.item(u"screen_task"_s);
        QVERIFY(page);
        QVERIFY(screen.render(u"window"_s, u"task-selected"_s));
        // A tab change keeps the page; another task builds it anew.
        QPointer<QQuickItem> before = page;
        store->setTab(PanelTab::changes);
        QVERIFY(screen.nextFrame());
        QVERIFY(before);
        store->setSelectedTaskID(tasks[0].id);
        QVERIFY(screen.waitUntil([&] { return before.isNull(); }, u"the old task's page to go"_s));
        store->setShowingAgents(true);
        QVERIFY(screen.waitUntil([&] { return screen.engine() && store->showingAgents(); }, u"agents"_s));
        QVERIFY(screen.item(u"screen_agents"_s));
        QVERIFY(screen.render(u"window"_s, u"agents"_s));
    }

    void sheetsOpenAndCloseTheirOwnField_data()
    {
        QTest::addColumn<QString>("key");
        for (const char *key : {"ask", "cleanup", "daily", "routines", "projectSettings",
                                "deliveryQueue", "timeline", "costs"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }

    void sheetsOpenAndCloseTheirOwnField()
    {
        QFETCH(QString, key);
        markTourSeen();
        addProjectWithTasks();
        if (key == u"ask")
            store->setAskingAbout(AskAbout{});
        else if (key == u"cleanup")
            store->setShowingCleanup(true);
        else if (key == u"daily")
            store->setShowingDaily(true);
        else if (key == u"routines")
            store->setShowingRoutines(true);
        else if (key == u"projectSettings")
            store->setEditingProjectID(project.id);
        else if (key == u"deliveryQueue")
            store->setDeliveryQueueProjectID(project.id);
        else if (key == u"timeline")
            store->setTimelineProjectID(project.id);
        else if (key == u"costs")
            store->setShowingCosts(true);

        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        // The delivery queue's own sheet closes with "Cancelar", or with
        // "Fechar" when no task can go.
        QString close = u"sheetCloseButton_"_s + key;
        if (key == u"deliveryQueue") {
            QVERIFY(screen.waitUntil([&] {
                return showing(screen, u"queueCancel"_s) || showing(screen, u"queueEmptyClose"_s);
            }, u"the queue sheet's close button"_s));
            close = showing(screen, u"queueCancel"_s) ? u"queueCancel"_s : u"queueEmptyClose"_s;
        }
        QVERIFY(screen.item(close));
        QVERIFY(showing(screen, close));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"window"_s, u"sheet-"_s + key));
        QVERIFY(screen.click(close));
        QVERIFY(screen.waitUntil(
            [&] {
                if (key == u"ask") return !store->askingAbout().has_value();
                if (key == u"cleanup") return !store->showingCleanup();
                if (key == u"daily") return !store->showingDaily();
                if (key == u"routines") return !store->showingRoutines();
                if (key == u"projectSettings") return !store->editingProjectID().has_value();
                if (key == u"deliveryQueue") return !store->deliveryQueueProjectID().has_value();
                if (key == u"timeline") return !store->timelineProjectID().has_value();
                return !store->showingCosts();
            },
            u"the sheet's field to clear"_s));
        // Asked for again, it shows again.
        if (key == u"daily") {
            store->setShowingDaily(true);
            QVERIFY(screen.waitUntil([&] { return showing(screen, u"sheetCloseButton_daily"_s); },
                                     u"the sheet to open again"_s));
        }
    }

    // The window hosts the second-opinion sheet itself, and a detach
    // request opens the task's own window.
    void secondOpinionAndDetachedWindowsAreHosted()
    {
        markTourSeen();
        addProjectWithTasks();
        store->setReviewingTaskID(tasks[2].id);
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QVERIFY(screen.waitUntil([&] { return showing(screen, u"cancelButton"_s); }, u"the second-opinion sheet"_s));
        QVERIFY(screen.click(u"cancelButton"_s));
        QVERIFY(screen.waitUntil([&] { return !store->reviewingTaskID().has_value(); }, u"the sheet to close"_s));

        store->setDetachRequest(tasks[0].id);
        QVERIFY(screen.waitUntil([&] { return store->detachedTasks().contains(tasks[0].id); },
                                 u"the task's own window"_s));
        QCOMPARE(store->detachRequest(), std::nullopt);
        for (QWindow *w : QGuiApplication::topLevelWindows()) {
            if (w != screen.window() && w->isVisible())
                w->close();
        }
        QVERIFY(screen.waitUntil([&] { return store->detachedTasks().isEmpty(); }, u"the window to close"_s));
    }

    void errorAlertShowsTheMessageAndOkClearsIt()
    {
        markTourSeen();
        store->setErrorMessage(u"Não deu para criar a cópia: a pasta já existe."_s);
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QCOMPARE(screen.item(u"errorText"_s)->property("text").toString(),
                 u"Não deu para criar a cópia: a pasta já existe."_s);
        QCOMPARE(screen.item(u"errorTitle"_s)->property("text").toString(), u"Algo deu errado"_s);
        QVERIFY(!showing(screen, u"errorDetectButton"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"window"_s, u"error-alert"_s));
        store->setErrorMessage(u"Outra falha."_s);
        QCOMPARE(screen.item(u"errorText"_s)->property("text").toString(), u"Outra falha."_s);
        QVERIFY(screen.click(u"errorOkButton"_s));
        QVERIFY(screen.waitUntil([&] { return !store->errorMessage().has_value(); }, u"the message to clear"_s));
        store->setErrorMessage(u"De novo."_s);
        QVERIFY(screen.waitUntil([&] { return showing(screen, u"errorOkButton"_s); },
                                 u"the alert to show again"_s));
        QCOMPARE(screen.item(u"errorText"_s)->property("text").toString(), u"De novo."_s);
    }

    // A failure is titled as one; a first run that found no agent program is
    // not a failure: its own title, what to do and where the search looked,
    // and a way to search again instead of a screen that is not there yet.
    void alertTitleAndActionFollowWhatHappened_data()
    {
        QTest::addColumn<bool>("failure");
        QTest::addColumn<bool>("noAgent");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("detect");
        QTest::newRow("failure") << true << false << u"Algo deu errado"_s << false;
        QTest::newRow("no agent found") << false << true << u"Nenhum agente ainda"_s << true;
        QTest::newRow("a failure comes first") << true << true << u"Algo deu errado"_s << false;
    }

    void alertTitleAndActionFollowWhatHappened()
    {
        QFETCH(bool, failure);
        QFETCH(bool, noAgent);
        QFETCH(QString, title);
        QFETCH(bool, detect);
        AgentSearch search;
        search.shell = u"/bin/bash"_s;
        search.loginPath = u"/usr/local/bin:/usr/bin:/bin"_s;
        search.appPath = u"/home/ana/.local/bin:/usr/bin"_s;
        store->setAgentSearch(search);
        if (failure)
            store->setErrorMessage(u"Outra falha."_s);
        store->setAgentsMissing(noAgent);
        WindowModel model(store.get());
        QVERIFY(model.errorShown());
        QCOMPARE(model.errorTitle(), title);
        QCOMPARE(model.detectOffered(), detect);
        QVERIFY(!model.errorText().contains(u"Agentes e contas"_s));
        if (noAgent && !failure) {
            QVERIFY(model.errorText().startsWith(u"Não achei nenhuma CLI de agente"_s));
            QVERIFY(model.errorText().contains(u"README"_s));
            QCOMPARE(model.errorDetails(),
                     u"Onde procurei:\nPATH do shell de login (/bin/bash): /usr/local/bin:/usr/bin:/bin\n"
                     "PATH do app: /home/ana/.local/bin:/usr/bin"_s);
        } else {
            QCOMPARE(model.errorText(), u"Outra falha."_s);
            QVERIFY(model.errorDetails().isEmpty());
        }
        // OK closes what is shown; a notice under a failure shows next.
        model.dismissError();
        QCOMPARE(model.errorShown(), failure && noAgent);
        if (model.errorShown())
            QCOMPARE(model.errorTitle(), u"Nenhum agente ainda"_s);
    }

    // The notice in the window: "Detectar" searches again, and the notice
    // comes back while nothing is found.
    void noAgentNoticeSearchesAgain()
    {
        markTourSeen();
        std::atomic<int> searches = 0;
        AgentSearch search;
        search.shell = u"/bin/bash"_s;
        search.loginPath = u"/usr/local/bin:/usr/bin:/bin"_s;
        search.appPath = u"/home/ana/.local/bin:/usr/bin"_s;
        store->services().detectAgents = [&searches, search] {
            ++searches;
            return search;
        };
        store->setAgentSearch(search);
        store->setAgentsMissing(true);
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QVERIFY(screen.waitUntil([&] { return showing(screen, u"errorDetectButton"_s); }, u"the notice"_s));
        QCOMPARE(screen.item(u"errorTitle"_s)->property("text").toString(), u"Nenhum agente ainda"_s);
        QVERIFY(screen.item(u"errorDetails"_s)->property("text").toString().contains(u"PATH do app: "_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"window"_s, u"no-agent-notice"_s));
        QVERIFY(screen.click(u"errorDetectButton"_s));
        QVERIFY(screen.waitUntil([&] { return searches == 1 && !store->detecting(); }, u"the search to end"_s));
        QVERIFY(store->agentsMissing());
        QVERIFY(!store->errorMessage());
        QVERIFY(screen.waitUntil([&] { return showing(screen, u"errorDetectButton"_s); }, u"the notice again"_s));
        QVERIFY(screen.click(u"errorOkButton"_s));
        QVERIFY(screen.waitUntil([&] { return !store->agentsMissing(); }, u"the notice to close"_s));
    }

    void tourOpensUntilSeen()
    {
        {
            ScreenTest screen;
            QVERIFY(screen.load(windowUrl, windowSize));
            QVERIFY(store->tourOpen());
            QVERIFY(screen.item(u"tourNextButton"_s));
            QVERIFY(screen.allControlsNamed());
            QVERIFY(screen.render(u"window"_s, u"tour"_s));
            // Escape ends the presentation but leaves the tour unseen.
            QVERIFY(screen.key(Qt::Key_Escape));
            QVERIFY(screen.waitUntil([&] { return !store->tourOpen(); }, u"the tour to close"_s));
        }
        QVERIFY(!QSettings().value(u"varnel.tour.seen"_s).toBool());
        ScreenTest again;
        QVERIFY(again.load(windowUrl, windowSize));
        QVERIFY(store->tourOpen());
    }

    // Every item with keys, chosen through its keys while the window is
    // focused, reaches its command.
    void everyMenuShortcutTriggersItsCommand()
    {
        markTourSeen();
        addProjectWithTasks();
        store->setSelectedTaskID(tasks[2].id);
        MenuCommands *menus = AppMenus::of(store.get());
        // Services for the items that need them, so every item can be chosen.
        MenuCommands::Services services;
        services.openUpdater = [] {};
        services.addProjectViaPanel = [] {};
        services.exportTask = [](const QUuid &) {};
        services.showPhoneRemote = [] {};
        services.showBrowser = [] {};
        services.newBrowserTab = [] {};
        services.moveBrowserTab = [](int) {};
        services.setStatusItemVisible = [](bool) {};
        services.startDemo = [] {};
        services.stopDemo = [] {};
        services.quit = [] {};
        menus->setServices(services);
        store->setShowingBrowser(false);

        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));

        int checked = 0;
        for (const MenuEntry &menu : menus->menuBar()->entries()) {
            QVERIFY(menu.submenu);
            QSignalSpy chosen(menu.submenu, &MenuItemsModel::triggered);
            for (const MenuEntry &item : menu.submenu->entries()) {
                if (item.keys.isEmpty() || !item.available)
                    continue;
                const QKeySequence seq(item.keys, QKeySequence::PortableText);
                QVERIFY2(seq.count() == 1, qPrintable(item.keys));
                const QKeyCombination combo = seq[0];
                chosen.clear();
                QVERIFY(screen.key(combo.key(), combo.keyboardModifiers()));
                QVERIFY2(chosen.count() == 1, qPrintable(item.label + u" "_s + item.keys));
                QCOMPARE(chosen.first().at(0).toString(), item.command);
                ++checked;
                // Back to a plain window: no sheet or palette in front.
                QCoreApplication::processEvents(); // the command runs on the next turn
                store->setPaletteOpen(false);
                store->setShowingDaily(false);
                store->setShowingCosts(false);
                store->setTimelineProjectID(std::nullopt);
                store->setDeliveryQueueProjectID(std::nullopt);
                store->setShowingRoutines(false);
                store->setShowingCleanup(false);
                store->setTourOpen(false);
                store->setErrorMessage(std::nullopt);
                store->setShowingBrowser(false);
                store->setSelectedTaskID(tasks[2].id);
                QVERIFY(screen.nextFrame());
            }
        }
        QVERIFY2(checked >= 10, qPrintable(QString::number(checked)));
        // The commands started store jobs (a snapshot of a task that has no
        // folder here); a store must outlive its running jobs.
        QVERIFY(screen.waitUntil([&] { return !store->chain()->busy(); }, u"the store's jobs"_s, 30000));
    }

    // The palette key opens the palette; a click on the dim backdrop closes it.
    void paletteOpensByKeyAndClosesOnTheBackdrop()
    {
        markTourSeen();
        addProjectWithTasks();
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QVERIFY(screen.key(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier));
        QVERIFY(screen.waitUntil([&] { return store->paletteOpen(); }, u"the palette"_s));
        QVERIFY(screen.render(u"window"_s, u"palette"_s));
        QVERIFY(screen.click(u"paletteBackdrop"_s));
        QVERIFY(screen.waitUntil([&] { return !store->paletteOpen(); }, u"the palette to close"_s));
    }

    void menuBarHoldsTheMenus()
    {
        markTourSeen();
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QObject *bar = screen.window()->findChild<QObject *>(u"menuBar"_s);
        QVERIFY(bar);
        QCOMPARE(bar->property("count").toInt(), AppMenus::of(store.get())->menuBar()->rowCount());
    }

    void raiseRequestBringsTheWindowForward()
    {
        markTourSeen();
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        screen.window()->hide();
        QVERIFY(!screen.window()->isVisible());
        Q_EMIT store->raiseRequested();
        QVERIFY(screen.waitUntil([&] { return screen.window()->isVisible(); }, u"the window to show"_s));
    }
};

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
