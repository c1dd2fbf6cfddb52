// The browser toolbar on screen, over a tab on a fake page: each control
// clicked as a person would, with its effect on the tab, the store, the
// clipboard and the page tools; a general tab's shorter row; a page with no
// address; pictures in both appearances.

#include "store/StoreTestEnv.h"
#include "support/FakeBrowserPage.h"
#include "support/FakePageTools.h"
#include "support/ScreenTest.h"

#include "Browser/BrowserTab.h"
#include "BrowserChrome/BrowserToolbarModel.h"
#include "Foundation/IdText.h"
#include "Store/Navigation.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QScopeGuard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

using namespace StoreTest;

// Stands in for the desktop's browser.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    // Addresses in the order they were handed over. Comparing the whole list also catches a page
    // opened twice.
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices finds this by its name, "open", so it has to stay a slot that takes a
    // single QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

namespace {

// The toolbar as a host places it.
constexpr char kToolbar[] = R"QML(
import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    property alias toolbar: bar
    color: Theme.panel
    BrowserToolbar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 8
        y: 8
        height: 32
    }
}
)QML";

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, and does so
// again for each data row. The helpers above the slots are plain members, so they are not run as
// tests.
class BrowserToolbarTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    // Makes the page under each tab. The tests keep their tabs as locals, so a tab is gone before
    // cleanup() resets the engine.
    std::unique_ptr<FakeBrowserEngine> engine;
    // Records the ids of the tabs that were inspected or wiped, which is how the tests see what a
    // menu entry did.
    std::unique_ptr<FakePageTools> tools;
    QTemporaryDir shots;
    // A copy of the task put in the store. Its id stays usable after removedTask() empties the
    // store's list.
    TaskItem task;

    // An owner makes a task's tab and std::nullopt a general one. An empty address skips the load,
    // which leaves the tab as noAddress() needs it.
    std::unique_ptr<BrowserTab> makeTab(std::optional<QUuid> owner, const QString &address)
    {
        auto tab = std::make_unique<BrowserTab>(owner, shots.filePath(QStringLiteral("shots")),
                                                engine->makePage(owner, BrowserDevice::desktop));
        if (!address.isEmpty()) {
            tab->load(QUrl(address));
            // The fake page is told to finish by hand, so the tab has its address and title before
            // any toolbar is shown.
            pageOf(*tab)->finishAt(QUrl(address), QStringLiteral("Loja"));
        }
        return tab;
    }
    // The cast is unchecked. It holds because makeTab() takes its page from the fake engine; a tab
    // built on another engine must not be passed here.
    static FakeBrowserPage *pageOf(BrowserTab &tab) { return static_cast<FakeBrowserPage *>(tab.page()); }

    // Loads the toolbar for `tab` (and the task, unless "").
    QObject *show(ScreenTest &screen, BrowserTab &tab, const QString &taskId)
    {
        if (!screen.loadText(QByteArray(kToolbar), {760, 420}))
            return nullptr;
        // The root is the Rectangle, so the toolbar itself is reached through the alias.
        QObject *bar = screen.rootObject()->property("toolbar").value<QObject *>();
        bar->setProperty("taskId", taskId);
        bar->setProperty("navigation", false);
        // Passed as a plain QObject pointer, with no change of ownership. Callers declare the tab
        // before the ScreenTest, so the screen is destroyed first and never outlives the tab it
        // shows.
        bar->setProperty("tab", QVariant::fromValue<QObject *>(&tab));
        return bar;
    }

    // Opens a menu and clicks its entry once the menu has taken its place:
    // it grows to its widest row and moves to stay inside the window.
    static bool choose(ScreenTest &screen, const QString &opener, const QString &entry)
    {
        if (!screen.click(opener))
            return false;
        QSizeF last;
        QPointF at;
        int still = 0;
        const bool settled = screen.waitUntil(
            [&] {
                QQuickItem *found = nullptr;
                // Several items may carry the same object name. Hidden or flat ones are skipped,
                // and the last one that passes is used.
                for (QQuickItem *item : screen.window()->contentItem()->findChildren<QQuickItem *>(entry)) {
                    if (item->isVisible() && item->height() > 0)
                        found = item;
                }
                if (!found)
                    return false;
                const QPointF now = found->mapToScene(QPointF(0, 0));
                // Counts readings in a row with the same place and size. The first reading never
                // matches, since `last` starts as an invalid size of -1 by -1. An entry at rest
                // thus gives 0, 1, 2, 3 and passes on the fourth reading, while any move or growth
                // sets the count back to 0.
                still = (now == at && found->size() == last) ? still + 1 : 0;
                at = now;
                last = found->size();
                // Runs the event loop between readings, so the menu gets a chance to move. Without
                // it, equal readings would say nothing about the menu being at rest.
                QTest::qWait(20);
                return still >= 3;
            },
            QStringLiteral("the menu's entry %1 in place").arg(entry));
        // The click comes only after the entry has settled, as one aimed at a moving row could
        // land on its neighbour.
        return settled && screen.click(entry);
    }

    // Whether a person could see the item now. An item can exist while hidden or with no height,
    // so finding it is not enough. It looks once and does not wait: for a change still to come,
    // wrap it in waitUntil().
    static bool offered(ScreenTest &screen, const QString &name)
    {
        for (QQuickItem *item : screen.window()->contentItem()->findChildren<QQuickItem *>(name)) {
            if (item->isVisible() && item->height() > 0)
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    // Every test starts from a new store holding one project and one running task, so nothing a
    // test clicks carries over to the next.
    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
        engine = std::make_unique<FakeBrowserEngine>();
        tools = std::make_unique<FakePageTools>();
        Project project = makeProject(QStringLiteral("loja"));
        project.previewCommand = QStringLiteral("npm run dev");
        store->catalog().setProjects({project});
        task = makeTask(project.id, QStringLiteral("cupom"), TaskStatus::running);
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
    }

    void cleanup()
    {
        // The shared pointer is cleared while the store is still alive, so it never points at a
        // destroyed one. Qt Test calls cleanup() after a failed test too.
        AppStore::setShared(nullptr);
        tools.reset();
        engine.reset();
        store.reset();
    }

    void taskTabControls()
    {
        OpenedUrls desktop;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &desktop, "open");
        // A failed QVERIFY returns from the function at once, so the handler is removed by a
        // guard. Declared after `desktop`, the guard runs before that object is destroyed.
        auto handled = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); });
        std::unique_ptr<BrowserTab> tab = makeTab(task.id, QStringLiteral("http://localhost:3000/"));
        for (int i = 0; i < 3; ++i)
            tab->appendConsole(QStringLiteral("error"), QStringLiteral("falhou"));
        ScreenTest screen;
        QObject *bar = show(screen, *tab, IdText::of(task.id));
        QVERIFY(bar);
        QVERIFY(screen.item(QStringLiteral("previewButton")));
        QVERIFY(screen.item(QStringLiteral("recordFlowButton")));
        QVERIFY(screen.item(QStringLiteral("flowsMenuButton")));
        QQuickItem *badge = screen.item(QStringLiteral("errorBadgeText"));
        QVERIFY(badge);
        // One for each of the three errors added above.
        QCOMPARE(badge->property("text").toString(), QStringLiteral("3"));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("browsertoolbar"), QStringLiteral("task")));

        // The picker.
        QVERIFY(screen.click(QStringLiteral("pickerButton")));
        QVERIFY(tab->picking());
        QCOMPARE(screen.item(QStringLiteral("pickerButton"))->property("help").toString(),
                 QStringLiteral("Cancelar a seleção (Esc)"));
        QVERIFY(screen.render(QStringLiteral("browsertoolbar"), QStringLiteral("picking")));
        QVERIFY(screen.click(QStringLiteral("pickerButton")));
        QVERIFY(!tab->picking());

        // The console, from its button and from its badge.
        QVERIFY(screen.click(QStringLiteral("consoleButton")));
        QVERIFY(bar->property("showConsole").toBool());
        QCOMPARE(screen.item(QStringLiteral("consoleButton"))->property("help").toString(),
                 QStringLiteral("Esconder o console"));
        // The console is open at this point, so a click that reaches the button closes it. Had the
        // badge swallowed the click, showConsole would still be true.
        QVERIFY(screen.click(QStringLiteral("errorBadge")));
        QVERIFY2(!bar->property("showConsole").toBool(), "a click on the badge reaches the button");

        // The question to the agent.
        QVERIFY(screen.click(QStringLiteral("askButton")));
        // Checked first because the next lines read through the optional; a failure here returns
        // before they run.
        QVERIFY(store->navigation().askingAbout());
        QCOMPARE(store->navigation().askingAbout()->tabID, tab->id());
        QCOMPARE(store->navigation().askingAbout()->taskID, std::optional<QUuid>(task.id));

        // The screen size and the companion page.
        const int reloads = pageOf(*tab)->reloads;
        QVERIFY(choose(screen, QStringLiteral("deviceMenuButton"), QStringLiteral("device-phone")));
        QCOMPARE(tab->device(), BrowserDevice::phone);
        // Changing the device reloads the page once. The same starting count serves the wipe
        // below, so from 0 it goes to 1 here and to 2 there.
        QCOMPARE(pageOf(*tab)->reloads, reloads + 1);
        QCOMPARE(screen.item(QStringLiteral("deviceSymbol"))->property("symbol").toString(), QStringLiteral("iphone"));
        QCOMPARE(bar->property("model").value<QObject *>()->property("deviceHelp").toString(),
                 QStringLiteral("Tamanho da tela: Celular"));
        // The same entry turns the companion page on and, chosen again, off.
        QVERIFY(choose(screen, QStringLiteral("deviceMenuButton"), QStringLiteral("sideBySide")));
        QVERIFY(tab->sideBySide());
        QVERIFY(choose(screen, QStringLiteral("deviceMenuButton"), QStringLiteral("sideBySide")));
        QVERIFY(!tab->sideBySide());

        // The further actions.
        QVERIFY(choose(screen, QStringLiteral("moreActionsButton"), QStringLiteral("copyAddress")));
        QVERIFY(screen.waitUntil([] { return QGuiApplication::clipboard()->text() == QStringLiteral("http://localhost:3000/"); },
                                 QStringLiteral("the address on the clipboard")));
        QVERIFY(choose(screen, QStringLiteral("moreActionsButton"), QStringLiteral("openExternally")));
        // Exactly one address: copying it, just before, opened nothing.
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl(QStringLiteral("http://localhost:3000/"))});
        QVERIFY(choose(screen, QStringLiteral("moreActionsButton"), QStringLiteral("inspectPage")));
        QCOMPARE(tools->inspected, QList<QUuid>{tab->id()});

        // The wipe asks first.
        QVERIFY(choose(screen, QStringLiteral("moreActionsButton"), QStringLiteral("wipeData")));
        // The question appears some time after the entry is clicked, so it is waited for.
        QVERIFY(screen.waitUntil([&] { return offered(screen, QStringLiteral("wipeCancel")); }, QStringLiteral("the question")));
        QVERIFY(screen.render(QStringLiteral("browsertoolbar"), QStringLiteral("wipe-question")));
        QVERIFY(screen.click(QStringLiteral("wipeCancel")));
        // Cancelling must leave the data alone; an empty list here also makes the later comparison
        // count the confirmed wipe only.
        QVERIFY(tools->wiped.isEmpty());
        QVERIFY(choose(screen, QStringLiteral("moreActionsButton"), QStringLiteral("wipeData")));
        QVERIFY(screen.waitUntil([&] { return offered(screen, QStringLiteral("wipeConfirm")); }, QStringLiteral("the question")));
        QVERIFY(screen.click(QStringLiteral("wipeConfirm")));
        QCOMPARE(tools->wiped, QList<QUuid>{tab->id()});
        // Two reloads since the count was taken: the device change and this wipe. Reaching exactly
        // that number also shows that the companion page and the cancelled question asked for
        // none.
        QVERIFY(screen.waitUntil([&] { return pageOf(*tab)->reloads == reloads + 2; }, QStringLiteral("the reload")));

        // While a flow is recorded the flows menu steps aside.
        tab->startRecording();
        QVERIFY(screen.waitUntil([&] { return !offered(screen, QStringLiteral("flowsMenuButton")); },
                                 QStringLiteral("the flows menu gone")));
    }

    // The engine may drop the reload after a wipe (Qt 6.4 does while the
    // cache is still being cleared): it is asked again until a page comes,
    // and a load that took its place is left alone.
    void theWipesReloadIsAskedAgainWhenDropped_data()
    {
        // Each row plays the same start, a first reload that is dropped and a second one asked
        // for, and then ends the second in its own way.
        QTest::addColumn<QString>("end"); // how the second reload ends
        QTest::addColumn<int>("reloads"); // reloads the wipe asked for in all
        QTest::newRow("loaded") << "loaded" << 2;
        QTest::newRow("failed") << "failed" << 2;
        QTest::newRow("timed out, then dropped") << "timed out" << 3;
        QTest::newRow("another load took over") << "replaced" << 2;
    }
    void theWipesReloadIsAskedAgainWhenDropped()
    {
        QFETCH(QString, end);
        QFETCH(int, reloads);
        std::unique_ptr<BrowserTab> tab = makeTab(task.id, QStringLiteral("http://localhost:3000/"));
        FakeBrowserPage *page = pageOf(*tab);
        const int before = page->reloads;
        // The model is driven without any QML, so clearData() is called directly and no question
        // comes first. Declared after the tab, it is destroyed before it.
        BrowserToolbarModel toolbar;
        toolbar.setTab(tab.get());
        toolbar.clearData();
        // QTRY_COMPARE keeps the event loop running until the count matches, as the reload need
        // not come within clearData().
        QTRY_COMPARE(page->reloads, before + 1);
        // Dropped: it ends without a page.
        page->loading = false;
        // The flag is changed before the signal goes out, so a listener that reads it finds the
        // new state.
        Q_EMIT page->loadingChanged(false);
        QTRY_COMPARE(page->reloads, before + 2);
        if (end == QLatin1String("loaded")) {
            page->finishAt(QUrl(QStringLiteral("http://localhost:3000/")));
        } else if (end == QLatin1String("failed")) {
            // This failure is an answer about the address, so it ends the asking. The time-out
            // below goes through the same call with another code and is asked again.
            page->failWith(-105, QStringLiteral("net::ERR_NAME_NOT_RESOLVED"));
        } else if (end == QLatin1String("timed out")) {
            page->failWith(-7, QStringLiteral("net::ERR_TIMED_OUT"));
            // The count for this row: one after the wipe, one after the drop, one after the
            // time-out, which makes 3.
            QTRY_COMPARE(page->reloads, before + 3);
            page->loading = false;
            Q_EMIT page->loadingChanged(false); // the last one asked, dropped too
        } else {
            page->loading = false;
            Q_EMIT page->loadingChanged(false);
            page->loading = true; // the person's own load, begun at once
            // The end of one load and the start of the next are sent with no return to the event
            // loop between them, so work put off until then finds a page already loading.
            Q_EMIT page->loadingChanged(true);
        }
        // Nothing more is asked, whatever comes later.
        page->loading = false;
        Q_EMIT page->loadingChanged(false);
        page->finishAt(QUrl(QStringLiteral("http://localhost:3000/")));
        // Two passes, so that work queued by the first pass is also delivered before the count is
        // read.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // A plain comparison, made after the late signals above: one reload too many would show as
        // a higher count.
        QCOMPARE(page->reloads, before + reloads);
    }

    void generalTab()
    {
        std::unique_ptr<BrowserTab> tab = makeTab(std::nullopt, QStringLiteral("https://example.com/"));
        ScreenTest screen;
        QVERIFY(show(screen, *tab, QString()));
        QVERIFY(screen.item(QStringLiteral("toolbarSpacer")));
        QVERIFY(!offered(screen, QStringLiteral("previewButton")));
        QVERIFY(!offered(screen, QStringLiteral("recordFlowButton")));
        QVERIFY(!offered(screen, QStringLiteral("flowsMenuButton")));
        QVERIFY(screen.click(QStringLiteral("moreActionsButton")));
        // Once this entry is visible the menu is up, so an entry missing in the checks below is
        // really left out and not just late.
        QVERIFY(screen.waitUntil([&] { return offered(screen, QStringLiteral("inspectPage")); }, QStringLiteral("the menu")));
        QVERIFY(offered(screen, QStringLiteral("openExternally")));
        QVERIFY(!offered(screen, QStringLiteral("wipeData")));
        QVERIFY(!offered(screen, QStringLiteral("wipeDivider")));
        QVERIFY(screen.render(QStringLiteral("browsertoolbar"), QStringLiteral("general-menu")));
        // The menu is closed before the toolbar is clicked again.
        QVERIFY(screen.key(Qt::Key_Escape));

        QVERIFY(screen.click(QStringLiteral("askButton")));
        QVERIFY(store->navigation().askingAbout());
        // The question is about the tab alone, as no task owns it.
        QVERIFY(!store->navigation().askingAbout()->taskID);
    }

    // The task left the store: its own controls go, the rest stay.
    void removedTask()
    {
        std::unique_ptr<BrowserTab> tab = makeTab(task.id, QStringLiteral("http://localhost:3000/"));
        ScreenTest screen;
        QVERIFY(show(screen, *tab, IdText::of(task.id)));
        // Shows the button was there to begin with; otherwise its absence later would prove
        // nothing.
        QVERIFY(screen.item(QStringLiteral("previewButton")));
        store->editTasks([](QList<TaskItem> &tasks) { tasks.clear(); });
        QVERIFY(screen.waitUntil([&] { return !offered(screen, QStringLiteral("previewButton")); },
                                 QStringLiteral("the preview button gone")));
        QVERIFY(!offered(screen, QStringLiteral("recordFlowButton")));
        QVERIFY(screen.item(QStringLiteral("pickerButton")));
        QVERIFY(screen.click(QStringLiteral("moreActionsButton")));
        // The tab still belongs to a task by its owner id, and the wipe stays on offer, unlike in
        // a general tab.
        QVERIFY(screen.waitUntil([&] { return offered(screen, QStringLiteral("wipeData")); }, QStringLiteral("the wipe entry")));
    }

    void noAddress()
    {
        std::unique_ptr<BrowserTab> tab = makeTab(task.id, QString());
        ScreenTest screen;
        QVERIFY(show(screen, *tab, IdText::of(task.id)));
        // Without an address these two stay in the row but are disabled, whereas the menu entries
        // that need an address are left out altogether.
        QVERIFY(!screen.item(QStringLiteral("pickerButton"))->isEnabled());
        QVERIFY(!screen.item(QStringLiteral("askButton"))->isEnabled());
        QVERIFY(!offered(screen, QStringLiteral("errorBadge")));
        QVERIFY(screen.click(QStringLiteral("moreActionsButton")));
        QVERIFY(screen.waitUntil([&] { return offered(screen, QStringLiteral("inspectPage")); }, QStringLiteral("the menu")));
        QVERIFY(!offered(screen, QStringLiteral("openExternally")));
        QVERIFY(!offered(screen, QStringLiteral("copyAddress")));
        QVERIFY(!offered(screen, QStringLiteral("addressDivider")));
        QVERIFY(!screen.item(QStringLiteral("checkAccessibility"))->isEnabled());
        QVERIFY(screen.render(QStringLiteral("browsertoolbar"), QStringLiteral("no-address-menu")));
    }
};

// Both classes with Q_OBJECT are declared in this source file, so the generated moc code has to be
// included after them.
QTEST_MAIN(BrowserToolbarTest)
#include "tst_browsertoolbar.moc"
