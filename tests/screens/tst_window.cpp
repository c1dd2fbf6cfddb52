// The main window over fixture stores, offscreen: the screens it places,
// the sheets it presents and closes, the error alert, the tour opening by
// itself, the menu bar's keys and the request to come forward; menus as
// wide as their rows, the palette's place closing by Escape or a click
// outside, and the island's question clear of the task's title and tabs.

#include "store/StoreTestEnv.h"
#include "Store/AppSettings.h"
#include "Store/Navigation.h"
#include "support/FakeMenuServices.h"
#include "support/FakeStoreServices.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "App/MenuCommands.h"
#include "Main/AppMenus.h"
#include "Main/Sheets.h"
#include "Main/WindowModel.h"
#include "Design/Motion.h"
#include "Design/Theme.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {
const QUrl windowUrl(u"qrc:/Varnel/Screens/Main/MainWindow.qml"_s);
const QSize windowSize(1440, 900);
const QSize smallestWindow(1040, 640);

QQuickItem *itemAt(QObject *container, int index)
{
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(container, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
    return item;
}

// The rows of an open menu drawn narrower than they need, one line each.
QStringList cutRows(QObject *menu)
{
    QStringList cut;
    const int count = menu->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem *row = itemAt(menu, i);
        if (!row || !row->isVisible() || row->height() <= 0)
            continue;
        if (row->width() + 0.5 < row->implicitWidth())
            cut << u"%1: %2 wide, needs %3"_s.arg(row->property("text").toString()).arg(row->width()).arg(row->implicitWidth());
    }
    return cut;
}

// The visible item with this name, anywhere in the window; null when none.
QQuickItem *shown(ScreenTest &screen, const QString &name)
{
    QQuickItem *top = screen.window()->contentItem();
    while (top->parentItem())
        top = top->parentItem();
    QList<QQuickItem *> pending{top};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeLast();
        if (!item->isVisible())
            continue;
        if (item->objectName() == name)
            return item;
        pending.append(item->childItems());
    }
    return nullptr;
}

QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The item with this name anywhere in the window, shown or not.
QQuickItem *anyNamed(ScreenTest &screen, const QString &name)
{
    QList<QQuickItem *> pending{screen.window()->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeLast();
        if (item->objectName() == name)
            return item;
        pending.append(item->childItems());
    }
    return nullptr;
}

// What is wrong with the main panel's 8 points of space at its top, bottom
// and trailing side, with the sidebar's column right before it; empty
// when they hold.
QString panelSpaceFault(QQuickItem *panel, QQuickItem *column)
{
    const QQuickItem *row = panel->parentItem();
    const qreal top = panel->y(), bottom = row->height() - panel->y() - panel->height();
    const qreal trailing = row->width() - panel->x() - panel->width();
    if (top == 8 && bottom == 8 && trailing == 8 && panel->x() == column->width())
        return {};
    return u"top %1, bottom %2, trailing %3, leading at %4 beside a %5-point column"_s.arg(top).arg(bottom).arg(trailing).arg(panel->x()).arg(column->width());
}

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
        store->catalog().setProjects({project, other});
        store->setTasks(tasks);
        store->catalog().setSelectedProjectID(project.id);
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        store->navigation().setAppActive(true);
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
        store->navigation().setAppActive(active);
        model.setBackgroundRun(background);
        model.setReduceMotion(reduce);
        QCOMPARE(model.motionLive(), live);
    }

    void backgroundRunNeverOpensTheTourByItself()
    {
        WindowModel model(store.get());
        model.setBackgroundRun(true);
        model.windowShown();
        QVERIFY(!store->navigation().tourOpen());
        model.setBackgroundRun(false);
        model.windowShown();
        QVERIFY(store->navigation().tourOpen());
    }

    void windowFollowsTheStoresTheme()
    {
        markTourSeen();
        store->settings().setTheme(AppTheme::light);
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QCOMPARE(Theme::instance()->mode(), u"light"_s);
        store->settings().setTheme(AppTheme::dark);
        QCOMPARE(Theme::instance()->mode(), u"dark"_s);
        store->settings().setTheme(AppTheme::system);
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
        QVERIFY(!store->navigation().tourOpen());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"window"_s, u"no-project"_s));
    }

    void showsTheSelectedTaskScreen()
    {
        markTourSeen();
        addProjectWithTasks();
        store->navigation().setSelectedTaskID(tasks[1].id);
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QQuickItem *page = screen.item(u"screen_task"_s);
        QVERIFY(page);
        QVERIFY(screen.render(u"window"_s, u"task-selected"_s));
        // A tab change keeps the page; another task builds it anew.
        QPointer<QQuickItem> before = page;
        store->navigation().setTab(PanelTab::changes);
        QVERIFY(screen.nextFrame());
        QVERIFY(before);
        store->navigation().setSelectedTaskID(tasks[0].id);
        QVERIFY(screen.waitUntil([&] { return before.isNull(); }, u"the old task's page to go"_s));
        store->navigation().setShowingAgents(true);
        QVERIFY(screen.waitUntil([&] { return screen.engine() && store->navigation().showingAgents(); }, u"agents"_s));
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
            store->navigation().setAskingAbout(AskAbout{});
        else if (key == u"cleanup")
            store->navigation().setShowingCleanup(true);
        else if (key == u"daily")
            store->navigation().setShowingDaily(true);
        else if (key == u"routines")
            store->navigation().setShowingRoutines(true);
        else if (key == u"projectSettings")
            store->navigation().setEditingProjectID(project.id);
        else if (key == u"deliveryQueue")
            store->navigation().setDeliveryQueueProjectID(project.id);
        else if (key == u"timeline")
            store->navigation().setTimelineProjectID(project.id);
        else if (key == u"costs")
            store->navigation().setShowingCosts(true);

        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        // The delivery queue's own sheet closes with "Cancelar", or with
        // "Fechar" when no task can go; the ask sheet with its "Cancelar".
        QString close = key == u"ask" ? u"askCancelButton"_s : u"sheetCloseButton_"_s + key;
        if (key == u"timeline")
            close = u"timelineClose"_s;
        if (key == u"deliveryQueue") {
            QVERIFY(screen.waitUntil([&] {
                return showing(screen, u"queueCancel"_s) || showing(screen, u"queueEmptyClose"_s);
            }, u"the queue sheet's close button"_s));
            close = showing(screen, u"queueCancel"_s) ? u"queueCancel"_s : u"queueEmptyClose"_s;
        }
        QVERIFY(screen.item(close));
        QVERIFY(showing(screen, close));
        QVERIFY(screen.allControlsNamed());
        // The keyboard starts on a named control of the sheet and goes
        // round its controls, each showing the focus ring.
        QVERIFY(screen.focusOnNamedControl());
        QVERIFY(screen.tabThrough());
        QVERIFY(screen.render(u"window"_s, u"sheet-"_s + key));
        QVERIFY(screen.click(close));
        QVERIFY(screen.waitUntil(
            [&] {
                if (key == u"ask") return !store->navigation().askingAbout().has_value();
                if (key == u"cleanup") return !store->navigation().showingCleanup();
                if (key == u"daily") return !store->navigation().showingDaily();
                if (key == u"routines") return !store->navigation().showingRoutines();
                if (key == u"projectSettings") return !store->navigation().editingProjectID().has_value();
                if (key == u"deliveryQueue") return !store->navigation().deliveryQueueProjectID().has_value();
                if (key == u"timeline") return !store->navigation().timelineProjectID().has_value();
                return !store->navigation().showingCosts();
            },
            u"the sheet's field to clear"_s));
        // Asked for again, it shows again.
        if (key == u"daily") {
            store->navigation().setShowingDaily(true);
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
        store->navigation().setReviewingTaskID(tasks[2].id);
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QVERIFY(screen.waitUntil([&] { return showing(screen, u"cancelButton"_s); }, u"the second-opinion sheet"_s));
        QVERIFY(screen.click(u"cancelButton"_s));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().reviewingTaskID().has_value(); }, u"the sheet to close"_s));

        store->navigation().setDetachRequest(tasks[0].id);
        QVERIFY(screen.waitUntil([&] { return store->navigation().detachedTasks().contains(tasks[0].id); },
                                 u"the task's own window"_s));
        QCOMPARE(store->navigation().detachRequest(), std::nullopt);
        for (QWindow *w : QGuiApplication::topLevelWindows()) {
            if (w != screen.window() && w->isVisible())
                w->close();
        }
        QVERIFY(screen.waitUntil([&] { return store->navigation().detachedTasks().isEmpty(); }, u"the window to close"_s));
    }

    void errorAlertShowsTheMessageAndOkClearsIt()
    {
        markTourSeen();
        store->navigation().reportError(u"Não deu para criar a cópia: a pasta já existe."_s);
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QCOMPARE(screen.item(u"errorText"_s)->property("text").toString(),
                 u"Não deu para criar a cópia: a pasta já existe."_s);
        QCOMPARE(screen.item(u"errorTitle"_s)->property("text").toString(), u"Algo deu errado"_s);
        QVERIFY(!showing(screen, u"errorDetectButton"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"window"_s, u"error-alert"_s));
        store->navigation().reportError(u"Outra falha."_s);
        QCOMPARE(screen.item(u"errorText"_s)->property("text").toString(), u"Outra falha."_s);
        QVERIFY(screen.click(u"errorOkButton"_s));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().errorMessage().has_value(); }, u"the message to clear"_s));
        store->navigation().reportError(u"De novo."_s);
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
        store->live().setAgentSearch(search);
        if (failure)
            store->navigation().reportError(u"Outra falha."_s);
        store->live().setAgentsMissing(noAgent);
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
        fakeAccounts(*store).detectAgents = [&searches, search] {
            ++searches;
            return search;
        };
        store->live().setAgentSearch(search);
        store->live().setAgentsMissing(true);
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QVERIFY(screen.waitUntil([&] { return showing(screen, u"errorDetectButton"_s); }, u"the notice"_s));
        QCOMPARE(screen.item(u"errorTitle"_s)->property("text").toString(), u"Nenhum agente ainda"_s);
        QVERIFY(screen.item(u"errorDetails"_s)->property("text").toString().contains(u"PATH do app: "_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"window"_s, u"no-agent-notice"_s));
        QVERIFY(screen.click(u"errorDetectButton"_s));
        QVERIFY(screen.waitUntil([&] { return searches == 1 && !store->live().detecting(); }, u"the search to end"_s));
        QVERIFY(store->live().agentsMissing());
        QVERIFY(!store->navigation().errorMessage());
        QVERIFY(screen.waitUntil([&] { return showing(screen, u"errorDetectButton"_s); }, u"the notice again"_s));
        QVERIFY(screen.click(u"errorOkButton"_s));
        QVERIFY(screen.waitUntil([&] { return !store->live().agentsMissing(); }, u"the notice to close"_s));
    }

    void tourOpensUntilSeen()
    {
        {
            ScreenTest screen;
            QVERIFY(screen.load(windowUrl, windowSize));
            QVERIFY(store->navigation().tourOpen());
            QVERIFY(screen.item(u"tourNextButton"_s));
            QVERIFY(screen.allControlsNamed());
            QVERIFY(screen.render(u"window"_s, u"tour"_s));
            // Escape ends the presentation but leaves the tour unseen.
            QVERIFY(screen.key(Qt::Key_Escape));
            QVERIFY(screen.waitUntil([&] { return !store->navigation().tourOpen(); }, u"the tour to close"_s));
        }
        QVERIFY(!QSettings().value(u"varnel.tour.seen"_s).toBool());
        ScreenTest again;
        QVERIFY(again.load(windowUrl, windowSize));
        QVERIFY(store->navigation().tourOpen());
    }

    // "Linha do tempo" opened by its keys has the keyboard: its first
    // focus is a named control, Escape closes it at once, and while it is
    // up the keys of another sheet leave it alone (no sheet over a sheet).
    void timelineByItsKeysTakesEscapeAndStaysAlone()
    {
        markTourSeen();
        addProjectWithTasks();
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QVERIFY(!Sheets::instance()->up());
        const Qt::KeyboardModifiers cs = Qt::ControlModifier | Qt::ShiftModifier;
        const auto timelineUp = [&] {
            QObject *sheet = screen.window()->findChild<QObject *>(u"projectTimelineSheet"_s);
            return sheet && sheet->property("opened").toBool();
        };
        QVERIFY(screen.key(Qt::Key_L, cs));
        QVERIFY(screen.waitUntil(timelineUp, u"the history sheet"_s));
        QVERIFY(screen.focusOnNamedControl());
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().timelineProjectID(); }, u"Escape to close it"_s));

        QVERIFY(screen.key(Qt::Key_L, cs));
        QVERIFY(screen.waitUntil(timelineUp, u"the history sheet again"_s));
        for (const Qt::Key other : {Qt::Key_R, Qt::Key_U, Qt::Key_M, Qt::Key_P})
            QVERIFY(screen.key(other, cs));
        QCoreApplication::processEvents(); // a command runs on the next turn
        QVERIFY(screen.nextFrame());
        QVERIFY(!store->navigation().showingDaily());
        QVERIFY(!store->navigation().showingCosts());
        QVERIFY(!store->navigation().deliveryQueueProjectID());
        QVERIFY(store->navigation().timelineProjectID());
        // The palette still opens over a sheet, and closes back to it.
        QVERIFY(screen.key(Qt::Key_K, cs));
        QVERIFY(screen.waitUntil([&] { return store->navigation().paletteOpen(); }, u"the palette"_s));
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().paletteOpen(); }, u"the palette to close"_s));
        QVERIFY(store->navigation().timelineProjectID());
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().timelineProjectID(); }, u"the sheet to close"_s));
        // With no sheet up the keys work again.
        QVERIFY(screen.key(Qt::Key_R, cs));
        QVERIFY(screen.waitUntil([&] { return store->navigation().showingDaily(); }, u"the day's summary"_s));
    }

    // Sheets and dialogs are centred on the main panel, where the content
    // is, not on the whole window with the sidebar.
    void sheetsCentreOnTheContentPanel_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("box");
        QTest::newRow("timeline") << u"timeline"_s << u"projectTimelineSheet"_s;
        QTest::newRow("daily") << u"daily"_s << u"dailySheet"_s;
        QTest::newRow("alert") << u"alert"_s << u"errorAlert"_s;
        QTest::newRow("second opinion") << u"review"_s << u"secondOpinionSheet"_s;
    }

    void sheetsCentreOnTheContentPanel()
    {
        QFETCH(QString, key);
        QFETCH(QString, box);
        markTourSeen();
        addProjectWithTasks();
        if (key == u"timeline")
            store->navigation().setTimelineProjectID(project.id);
        else if (key == u"daily")
            store->navigation().setShowingDaily(true);
        else if (key == u"alert")
            store->navigation().setErrorMessage(u"Não deu pra salvar."_s);
        else
            store->navigation().setReviewingTaskID(tasks[2].id);
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QObject *sheet = screen.window()->findChild<QObject *>(box);
        QVERIFY2(sheet, qPrintable(box));
        QVERIFY(screen.waitUntil([&] { return sheet->property("opened").toBool(); }, box));
        QQuickItem *popupItem = qobject_cast<QQuickItem *>(sheet->property("contentItem").value<QObject *>());
        QVERIFY(popupItem);
        popupItem = popupItem->parentItem(); // the popup's own item
        QQuickItem *panel = screen.item(u"mainPanel"_s);
        QVERIFY(panel);
        const QRectF shown = sceneRect(popupItem);
        const QRectF content = sceneRect(panel);
        QVERIFY2(std::abs(shown.center().x() - content.center().x()) < 1.5,
                 qPrintable(u"sheet centre %1, panel centre %2"_s.arg(shown.center().x()).arg(content.center().x())));
        QVERIFY(screen.render(u"window"_s, u"centred-"_s + key));
    }

    // However the tour opens (by itself at the first start, from the menu,
    // from the palette), the window behind it is dimmed as behind every
    // sheet.
    void theTourDimsTheWindowOnEveryPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("first start") << u"start"_s;
        QTest::newRow("menu") << u"menu"_s;
        QTest::newRow("palette") << u"palette"_s;
    }

    void theTourDimsTheWindowOnEveryPath()
    {
        QFETCH(QString, path);
        if (path != u"start")
            markTourSeen();
        addProjectWithTasks();
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QVERIFY(screen.nextFrame());
        // A spot of the sidebar, far from the sheet, before the tour.
        const QPoint spot(40, 860);
        const QColor clear = screen.window()->grabWindow().pixelColor(spot);
        if (path == u"menu") {
            AppMenus::of(store.get())->trigger(u"tour"_s);
        } else if (path == u"palette") {
            QVERIFY(screen.key(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier));
            QVERIFY(screen.waitUntil([&] { return store->navigation().paletteOpen(); }, u"the palette"_s));
            QVERIFY(screen.type(u"tour"_s));
            QVERIFY(screen.waitUntil([&] { return showing(screen, u"paletteOpen"_s); }, u"the tour's action"_s));
            QVERIFY(screen.key(Qt::Key_Return));
        }
        QObject *tour = screen.window()->findChild<QObject *>(u"tourSheet"_s);
        QVERIFY(tour);
        QVERIFY(screen.waitUntil([&] { return tour->property("opened").toBool(); }, u"the tour"_s));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().paletteOpen(); }, u"the palette gone"_s));
        // The dim itself, over the whole window.
        QQuickItem *dim = nullptr;
        QVERIFY(screen.waitUntil([&] {
            dim = nullptr;
            for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem()))
                if (ItemTree::typeName(item) == u"SheetBackdrop"_s && item->isVisible() && item->opacity() > 0.99
                    && item->width() >= windowSize.width() && item->height() >= windowSize.height())
                    dim = item;
            return dim != nullptr;
        }, u"the dim behind the tour"_s));
        QVERIFY(screen.render(u"window"_s, u"tour-dim-"_s + path));
        if (path != u"start") {
            // A quarter of black over the spot: each channel at about 75 %.
            const QColor dimmed = screen.window()->grabWindow().pixelColor(spot);
            for (const auto &[before, after] : {std::pair{clear.red(), dimmed.red()}, std::pair{clear.green(), dimmed.green()},
                                                std::pair{clear.blue(), dimmed.blue()}})
                QVERIFY2(std::abs(after - before * 0.75) <= 3,
                         qPrintable(u"%1 -> %2"_s.arg(clear.name(), dimmed.name())));
        }
    }

    // Every item with keys, chosen through its keys while the window is
    // focused, reaches its command.
    void everyMenuShortcutTriggersItsCommand()
    {
        markTourSeen();
        addProjectWithTasks();
        store->navigation().setSelectedTaskID(tasks[2].id);
        MenuCommands *menus = AppMenus::of(store.get());
        // Services for the items that need them, so every item can be chosen.
        FakeMenuServices services;
        services.offerAll();
        menus->setServices(&services);
        store->navigation().setShowingBrowser(false);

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
                // Back to a plain window: no sheet or palette in front. The
                // command runs on the next turn and may start a store job
                // whose failure shows an alert later; wait for it first so a
                // slow machine's late alert cannot take the next key.
                QCoreApplication::processEvents();
                QVERIFY(screen.waitUntil([&] { return !store->chain()->busy(); }, u"the command's jobs"_s, 30000));
                store->navigation().setPaletteOpen(false);
                store->navigation().setShowingDaily(false);
                store->navigation().setShowingCosts(false);
                store->navigation().setTimelineProjectID(std::nullopt);
                store->navigation().setDeliveryQueueProjectID(std::nullopt);
                store->navigation().setShowingRoutines(false);
                store->navigation().setShowingCleanup(false);
                store->navigation().setTourOpen(false);
                store->navigation().dismissError();
                store->navigation().setShowingBrowser(false);
                store->navigation().setSelectedTaskID(tasks[2].id);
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
        QVERIFY(screen.waitUntil([&] { return store->navigation().paletteOpen(); }, u"the palette"_s));
        QVERIFY(screen.render(u"window"_s, u"palette"_s));
        QVERIFY(screen.click(u"paletteBackdrop"_s));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().paletteOpen(); }, u"the palette to close"_s));
    }

    // Every menu of the bar is as wide as its widest row: a label and its
    // keys side by side, never one over the other.
    void menusAreAsWideAsTheirRows()
    {
        markTourSeen();
        addProjectWithTasks();
        store->navigation().setSelectedTaskID(tasks[2].id);
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, smallestWindow));
        QObject *bar = screen.window()->findChild<QObject *>(u"menuBar"_s);
        QVERIFY(bar);
        const int menus = bar->property("count").toInt();
        QVERIFY(menus >= 4);
        for (int i = 0; i < menus; ++i) {
            QQuickItem *title = itemAt(bar, i);
            QVERIFY(title);
            QObject *menu = title->property("menu").value<QObject *>();
            QVERIFY(menu);
            QMetaObject::invokeMethod(menu, "open");
            QVERIFY(screen.waitUntil([&] { return menu->property("opened").toBool(); }, menu->property("title").toString()));
            QVERIFY(screen.nextFrame());
            const QStringList cut = cutRows(menu);
            QVERIFY2(cut.isEmpty(), qPrintable(menu->property("title").toString() + u": "_s + cut.join(u"; "_s)));
            if (menu->property("title").toString() == u"Ir"_s)
                QVERIFY(screen.render(u"window"_s, u"menu-go"_s));
            QVERIFY(title->property("lit").toBool());
            QMetaObject::invokeMethod(menu, "close");
            QVERIFY(screen.waitUntil([&] { return !menu->property("visible").toBool(); }, u"the menu to close"_s));
            // Qt's bar can leave a title highlighted once its menu has
            // closed under the pointer; away from the pointer it is not lit.
            title->setProperty("highlighted", true);
            QVERIFY(!title->property("lit").toBool());
            title->setProperty("highlighted", false);
        }
    }

    // The task's "Mais ações" shows each of its items whole.
    void taskActionsMenuShowsItsItemsWhole()
    {
        markTourSeen();
        addProjectWithTasks();
        store->navigation().setSelectedTaskID(tasks[2].id);
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, smallestWindow));
        QVERIFY(screen.waitUntil([&] { return showing(screen, u"taskActions"_s); }, u"the task's bar"_s));
        QVERIFY(screen.click(u"taskActions"_s));
        QObject *menu = nullptr;
        QVERIFY(screen.waitUntil([&] {
            QQuickItem *button = screen.item(u"taskActions"_s);
            for (QObject *child : button->children())
                if (child->property("opened").toBool())
                    menu = child;
            return menu != nullptr;
        }, u"the actions menu"_s));
        QVERIFY(screen.nextFrame());
        const QStringList cut = cutRows(menu);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_s)));
        QVERIFY(screen.render(u"window"_s, u"task-actions"_s));
    }

    // The palette's place takes the keyboard: Escape closes it. So does a
    // press anywhere outside its box.
    void paletteClosesWithEscapeOrAPressOutside()
    {
        markTourSeen();
        addProjectWithTasks();
        store->navigation().setSelectedTaskID(tasks[2].id);
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, smallestWindow));
        const auto paletteUp = [&] {
            QQuickItem *box = shown(screen, u"palette"_s);
            return box && box->parentItem()->opacity() == 1;
        };
        store->navigation().setPaletteOpen(true);
        QVERIFY(screen.waitUntil(paletteUp, u"the palette"_s));
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().paletteOpen(); }, u"the palette to close by Escape"_s));

        store->navigation().setPaletteOpen(true);
        QVERIFY(screen.waitUntil(paletteUp, u"the palette again"_s));
        // A press on the sidebar, outside the box.
        QTest::mousePress(screen.window(), Qt::LeftButton, {}, QPoint(120, 400));
        QTest::mouseRelease(screen.window(), Qt::LeftButton, {}, QPoint(120, 400));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().paletteOpen(); }, u"the palette to close by a press outside"_s));
    }

    // While the island asks a question it covers neither the task's title
    // nor its tabs, at the smallest window and at the usual one.
    void islandQuestionLeavesTheTitleAndTabsInView_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smallest") << smallestWindow;
        QTest::newRow("usual") << windowSize;
    }

    void islandQuestionLeavesTheTitleAndTabsInView()
    {
        QFETCH(QSize, size);
        markTourSeen();
        addProjectWithTasks();
        store->update(tasks[1].id, [](TaskItem &t) { t.title = u"Trocar o cálculo do frete no carrinho"_s; });
        store->navigation().setSelectedTaskID(tasks[1].id);
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, size));
        QVERIFY(screen.waitUntil([&] { return showing(screen, u"taskTitle"_s); }, u"the task's bar"_s));
        const Decision d = Decision::make(tasks[1].id, u"Rodar npm test?"_s, Decision::Kind::permission,
                                          QDateTime::currentDateTimeUtc());
        store->live().setDecisions({d});
        QQuickItem *island = screen.item(u"islandFrame"_s);
        QVERIFY(island);
        // The island at its question's size, the screen settled around it.
        QVERIFY(screen.waitUntil([&] { return island->width() >= 560 && island->height() > 100; }, u"the question"_s));
        const auto clear = [&] {
            const QRectF question = sceneRect(island);
            // The task screen's own, not the island's title of the task.
            QQuickItem *bar = shown(screen, u"taskTopBar"_s);
            if (!bar)
                return false;
            int seen = 0;
            for (const QString &name : {u"taskTitle"_s, u"tabSwitcher"_s, u"tabSwitcherCompact"_s}) {
                QQuickItem *item = nullptr;
                for (QQuickItem *candidate : bar->findChildren<QQuickItem *>(name))
                    if (candidate->isVisible())
                        item = candidate;
                if (!item)
                    continue;
                ++seen;
                if (sceneRect(item).intersects(question))
                    return false;
            }
            return seen == 2;
        };
        QVERIFY(screen.waitUntil(clear, u"the title and the tabs clear of the question"_s));
        QVERIFY(screen.render(u"window"_s, u"question-"_s + QString::fromLatin1(QTest::currentDataTag())));
    }

    // "Novo pedido" by its keys puts the keyboard in the request field,
    // whether it brings the home screen up or finds it shown: what is typed
    // next is the request.
    void newRequestKeysPutTheKeyboardInTheRequest_data()
    {
        QTest::addColumn<bool>("fromTask");
        QTest::newRow("from a task") << true;
        QTest::newRow("on the home screen") << false;
    }

    void newRequestKeysPutTheKeyboardInTheRequest()
    {
        QFETCH(bool, fromTask);
        markTourSeen();
        addProjectWithTasks();
        if (fromTask)
            store->navigation().setSelectedTaskID(tasks[2].id);
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        if (fromTask)
            QVERIFY(screen.waitUntil([&] { return showing(screen, u"taskTopBar"_s); }, u"the task's bar"_s));
        else
            QVERIFY(screen.waitUntil([&] { return showing(screen, u"composerEditor"_s); }, u"the home screen"_s));
        // Away from the composer first, as after any other work.
        if (!fromTask) {
            QQuickItem *sidebar = screen.item(u"sidebarPane"_s);
            QVERIFY(sidebar);
            sidebar->forceActiveFocus();
        }
        QVERIFY(screen.key(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier));
        QQuickItem *editor = nullptr;
        QVERIFY(screen.waitUntil([&] {
            editor = shown(screen, u"composerEditor"_s);
            return editor && editor->hasActiveFocus();
        }, u"the request field to take the keyboard"_s));
        QVERIFY(screen.type(u"Corrigir o login"_s));
        QCOMPARE(editor->property("text").toString(), u"Corrigir o login"_s);
        QVERIFY(!store->navigation().composerFocusWanted());
    }

    // After Escape closes a menu under the pointer, one click on another
    // title opens that title's menu (Qt's bar otherwise took the click to
    // close the menu it had opened as the pointer came by).
    void aClickOpensAMenuAfterEscapeClosedAnother()
    {
        markTourSeen();
        addProjectWithTasks();
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QObject *bar = screen.window()->findChild<QObject *>(u"menuBar"_s);
        QVERIFY(bar);
        QQuickItem *first = itemAt(bar, 0);
        QQuickItem *second = itemAt(bar, 1);
        QVERIFY(first && second);
        // The titles follow the pointer as on a desktop (the offscreen
        // platform offers no hover of its own).
        for (QQuickItem *title : {first, second})
            title->setProperty("hoverEnabled", true);
        QObject *firstMenu = first->property("menu").value<QObject *>();
        QObject *secondMenu = second->property("menu").value<QObject *>();
        const auto centre = [](QQuickItem *item) {
            return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        };
        QTest::mouseMove(screen.window(), centre(first));
        QTest::mouseClick(screen.window(), Qt::LeftButton, {}, centre(first));
        QVERIFY(screen.waitUntil([&] { return firstMenu->property("opened").toBool(); }, u"the first menu"_s));
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return !firstMenu->property("visible").toBool(); }, u"the first menu to close"_s));
        QTest::mouseMove(screen.window(), centre(second));
        QTest::mouseClick(screen.window(), Qt::LeftButton, {}, centre(second));
        QVERIFY(screen.waitUntil([&] { return secondMenu->property("opened").toBool(); }, u"the second menu"_s));
        QVERIFY(screen.nextFrame());
        QVERIFY(secondMenu->property("visible").toBool());
        QVERIFY(screen.render(u"window"_s, u"menu-after-escape"_s));
        // A click on the open menu's own title still closes it.
        QTest::mouseClick(screen.window(), Qt::LeftButton, {}, centre(second));
        QVERIFY(screen.waitUntil([&] { return !secondMenu->property("visible").toBool(); }, u"the second menu to close"_s));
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

    // Folding the sidebar swaps it for the rail: the one leaving fades out
    // moving to the leading edge while the other comes in from it (under
    // reduce motion they only fade), inside a column that clips them; the
    // main panel keeps 8 points at its top, bottom and trailing side.
    void sidebarAndRailSwapSliding_data()
    {
        QTest::addColumn<bool>("reduce");
        QTest::newRow("motion") << false;
        QTest::newRow("reduce motion") << true;
    }

    void sidebarAndRailSwapSliding()
    {
        QFETCH(bool, reduce);
        Motion::instance()->setReduceMotion(reduce);
        const auto restore = qScopeGuard([] { Motion::instance()->setReduceMotion(false); });
        markTourSeen();
        addProjectWithTasks();
        ScreenTest screen;
        QVERIFY(screen.load(windowUrl, windowSize));
        QQuickItem *panel = screen.item(u"mainPanel"_s);
        QQuickItem *sidebar = screen.item(u"sidebarPane"_s);
        QQuickItem *rail = anyNamed(screen, u"rail"_s);
        QVERIFY(panel && sidebar && rail);
        QQuickItem *column = sidebar->parentItem();
        QVERIFY(column->clip());
        QVERIFY(!rail->isVisible());
        QCOMPARE(panelSpaceFault(panel, column), QString());
        QCOMPARE(column->width(), 268.0);
        // The row places the panel as it lays out, before each frame.
        const auto spaceFault = [&] {
            return screen.nextFrame() ? panelSpaceFault(panel, column) : u"not drawn"_s;
        };

        // Every step of both views while they swap.
        struct Step { qreal sidebarOpacity, sidebarX, railOpacity, railX; };
        QList<Step> steps;
        const auto record = [&] { steps.append({sidebar->opacity(), sidebar->x(), rail->opacity(), rail->x()}); };
        for (QQuickItem *view : {sidebar, rail}) {
            QObject::connect(view, &QQuickItem::opacityChanged, screen.window(), record);
            QObject::connect(view, &QQuickItem::xChanged, screen.window(), record);
        }
        const auto partly = [](qreal opacity) { return opacity > 0.05 && opacity < 0.95; };

        store->toggleSidebar();
        QVERIFY(screen.waitUntil([&] { return !sidebar->isVisible() && rail->opacity() == 1 && column->width() == 76; },
                                 u"the rail alone"_s));
        QCOMPARE(rail->x(), 0.0);
        QCOMPARE(spaceFault(), QString());
        // Half-way, a view showed in part while it slid: the sidebar leaving
        // towards the leading edge, the rail coming from it (only fading in
        // place under reduce motion).
        const auto halfWay = [&](const Step &s) {
            const bool sidebarMid = partly(s.sidebarOpacity) && (reduce ? s.sidebarX == 0 : s.sidebarX < 0);
            const bool railMid = partly(s.railOpacity) && (reduce ? s.railX == 0 : s.railX < 0);
            return sidebarMid || railMid;
        };
        // A busy machine may draw the swap in jumps: the first frame lands
        // when both fades are nearly done and the rest only settle the
        // spring. Then no frame showed a view in part, and only the ends are
        // checked; once one did, a view must have been sliding in it.
        const auto sawHalfWay = [&] {
            // Under reduce motion the fade lasts 0.18 s, a handful of
            // software frames: whether one lands mid-fade is the machine's
            // timing, not the screen's; there the views are checked not to
            // slide, below.
            if (reduce)
                return true;
            const bool inPart = std::any_of(steps.cbegin(), steps.cend(), [&](const Step &s) {
                return partly(s.sidebarOpacity) || partly(s.railOpacity);
            });
            if (!inPart) {
                qInfo("the swap was drawn in jumps (%d steps): half-way not checked", int(steps.size()));
                return true;
            }
            return std::any_of(steps.cbegin(), steps.cend(), halfWay);
        };
        QVERIFY2(sawHalfWay(), qPrintable(QString::number(steps.size())));
        if (reduce)
            QVERIFY(std::all_of(steps.cbegin(), steps.cend(), [](const Step &s) { return s.sidebarX == 0 && s.railX == 0; }));
        if (!reduce)
            QVERIFY(screen.render(u"window"_s, u"rail"_s));

        // And back.
        steps.clear();
        store->toggleSidebar();
        QVERIFY(screen.waitUntil([&] { return !rail->isVisible() && sidebar->opacity() == 1 && column->width() == 268; },
                                 u"the sidebar alone"_s));
        QCOMPARE(sidebar->x(), 0.0);
        QCOMPARE(spaceFault(), QString());
        QVERIFY(sawHalfWay());
    }
};

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
