// A task's live page on the real web engine, moved onto a screen and back:
// it keeps its script state, address and history; it goes back to the
// hidden host only while an agent drives it; its phone-size copy shares its
// cookies at a phone's width without changing what the page tells sites;
// nothing of either is left once the task's tab closes. The page, address
// field, buttons and console are pictured loaded, loading and failed.

#include "store/StoreTestEnv.h"
#include "browser/WebFixture.h"
#include "support/ScreenTest.h"

#include "Browser/BrowserTab.h"
#include "Browser/Browsers.h"
#include "Browser/WebEngineBrowser.h"
#include "Browser/WebEngineSetup.h"
#include "Browser/WebPage.h"
#include "Foundation/IdText.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include <memory>

using namespace StoreTest;

namespace {

// Blocks the test until the script has answered, for at most 10 seconds. A failed script and one
// that returns nothing both give Undefined, which toInt() reads as 0 and toString() as an empty
// string. That is why the checks compare with values such as 42 or "Plain", which neither case can
// produce.
QJsonValue value(BrowserTab &tab, const QString &body)
{
    const PageScriptResult result = QCoro::waitFor(tab.call(body, {}, 10000));
    if (!result.ok)
        qWarning("The script failed: %s", qPrintable(result.error));
    return result.value.value_or(QJsonValue(QJsonValue::Undefined));
}

// The cast is unchecked. It holds because initTestCase() installs a WebEngineBrowser as the
// engine; with another engine's pages it would be undefined behaviour.
WebPage *webPage(BrowserTab *tab)
{
    return static_cast<WebPage *>(tab->page());
}

// The page alone, or with the bar above it and the console below, as the
// browser screens place them.
QByteArray pageScreen(const QUuid &task, bool chrome)
{
    const QString id = IdText::of(task);
    if (!chrome) {
        return QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                              "Rectangle { color: Theme.panel\n"
                              "BrowserPage { anchors.fill: parent; taskId: \"%1\"; rounded: false } }")
            .arg(id)
            .toUtf8();
    }
    // A single arg() call fills all four %1 places, so every part follows the same task. In a
    // window 720 high the page gets 720 - 46 - 194 = 480, ending at 526, and the console starts at
    // 538, which leaves a gap of 12.
    return QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                          "Rectangle { color: Theme.panel\n"
                          "Row { id: bar; x: 10; y: 8; spacing: 8\n"
                          "BrowserNavButtons { taskId: \"%1\" }\n"
                          "BrowserAddressField { width: 560; taskId: \"%1\" } }\n"
                          "BrowserPage { x: 12; y: 46; width: parent.width - 24; height: parent.height - 46 - 194;"
                          " taskId: \"%1\"; rounded: true }\n"
                          "BrowserConsole { x: 12; y: parent.height - 182; width: parent.width - 24; taskId: \"%1\" } }")
        .arg(id)
        .toUtf8();
}

} // namespace

// The site, data folder and engine live for the whole run, while store, browsers and task are made
// anew for each case. Browsers is built over the store and the engine over the data folder, so the
// members are declared in that order and destroyed in reverse.
class SurfaceTest : public QObject
{
    Q_OBJECT

    WebFixture site;
    QTemporaryDir data;
    std::unique_ptr<WebEngineBrowser> engine;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<Browsers> browsers;
    TaskItem task;

    // Loads the path in the task's one tab, so calling it twice builds history instead of opening
    // a second tab. A load that doesn't finish in time only warns here; the address check below is
    // what fails the case, and the tab is returned even then.
    BrowserTab *loaded(const QString &path)
    {
        BrowserTab *tab = browsers->taskTab(task.id);
        // The spy is connected before the load starts, so that the finish can't come before anyone
        // listens.
        QSignalSpy finished(tab->page(), &BrowserPage::finished);
        tab->load(site.url(path));
        if (!finished.wait(20000))
            qWarning("The page did not load: %s", qPrintable(path));
        // QTRY_VERIFY leaves its function with a bare return, which wouldn't compile in one that
        // returns a pointer, hence the lambda. Its failure is recorded but ends only the lambda,
        // not the calling test.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(tab->url() == site.url(path) && !tab->isLoading(), 20000); }();
        return tab;
    }

private Q_SLOTS:
    // Runs once, before init() builds the first Browsers. If a check here fails, Qt Test runs none
    // of the cases.
    void initTestCase()
    {
        isolateProcess();
        QVERIFY2(site.start(), qPrintable(site.failure()));
        QVERIFY(data.isValid());
        engine = std::make_unique<WebEngineBrowser>(data.path());
        BrowserEngine::install(engine.get());
    }

    void cleanupTestCase()
    {
        // Taken out before it is destroyed, so the installed pointer never refers to a dead
        // engine.
        BrowserEngine::install(nullptr);
        engine.reset();
    }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
        const Project project = makeProject(QStringLiteral("loja"));
        task = makeTask(project.id, QStringLiteral("vitrine"), TaskStatus::running);
        store->catalog().setProjects({project});
        store->setTasks({task});
        // Each command is answered at once with the same reply, so no case depends on anything
        // that would carry it out.
        browsers = std::make_unique<Browsers>(
            *store, [](QString, QJsonObject) -> QCoro::Task<CommandReply> { co_return CommandReply{true, {}}; });
        BrowserTabs::install(browsers.get());
    }

    void cleanup()
    {
        // Browsers holds on to the store it was given, so it goes first; the shared pointer is
        // then cleared before the store itself is destroyed. Qt Test calls this after a failed
        // case too.
        browsers.reset();
        AppStore::setShared(nullptr);
        store.reset();
        // The closed pages' items go from the event loop.
        QTest::qWait(50);
    }

    // The marker is a script global, which lives only as long as its document. Reading 42 again
    // after the move shows that the page was neither reloaded nor replaced.
    void aLivePageMovesAndKeepsItsState()
    {
        // This first page is only there to give the tab something to go back to, which goBack()
        // uses further down.
        loaded(QStringLiteral("plain.html"));
        BrowserTab *tab = loaded(QStringLiteral("shop.html"));
        QTRY_VERIFY(tab->canGoBack());
        QCOMPARE(value(*tab, QStringLiteral("window.kept = 42; return window.kept")).toInt(), 42);
        WebPage *page = webPage(tab);
        QVERIFY(page->hostWindow());
        // A QPointer turns null when the item is destroyed, so the later comparison can't be
        // fooled by a new item at the same address.
        QPointer<QQuickItem> view = page->item();

        {
            ScreenTest screen;
            QVERIFY(screen.loadText(pageScreen(task.id, false), {900, 600}));
            QVERIFY(screen.waitUntil([&] { return page->item()->window() == screen.window(); },
                                     QStringLiteral("the page on the screen")));
            // The same view, not a copy.
            QCOMPARE(page->item(), view.data());
            QVERIFY(page->onScreen());
            QVERIFY(!page->hostWindow());
            QVERIFY(tab->shown());
            QCOMPARE(page->item()->size(), QSizeF(900, 600));
            QCOMPARE(value(*tab, QStringLiteral("return window.kept")).toInt(), 42);
            QCOMPARE(tab->url(), std::optional<QUrl>(site.url(QStringLiteral("shop.html"))));
            QVERIFY(tab->canGoBack());
            // The checks above ask about geometry and script, not about drawn frames, so the page
            // gets a moment to paint before its picture is taken.
            QTest::qWait(300);
            QVERIFY(screen.render(QStringLiteral("browserpage"), QStringLiteral("desktop")));

            // One spy serves both device changes: wait() needs a new signal each time and doesn't
            // count those already received.
            QSignalSpy reloaded(tab->page(), &BrowserPage::finished);
            tab->setDevice(BrowserDevice::phone);
            QVERIFY(reloaded.wait(20000));
            // Item widths are real numbers, so half a pixel is allowed: 389.6 passes, 389.4
            // doesn't.
            QVERIFY(screen.waitUntil([&] { return qAbs(page->item()->width() - 390) < 0.5; },
                                     QStringLiteral("the phone's width")));
            // The renderer learns the new size a moment after the view has it.
            QVERIFY(screen.waitUntil([&] { return value(*tab, QStringLiteral("return window.innerWidth")).toInt() == 390; },
                                     QStringLiteral("the page's own width")));
            QTest::qWait(300);
            QVERIFY(screen.render(QStringLiteral("browserpage"), QStringLiteral("phone")));
            tab->setDevice(BrowserDevice::desktop);
            QVERIFY(reloaded.wait(20000));
            // Each device change ended in a new load, so the marker is set again, with a different
            // number that can't be mistaken for the first.
            QCOMPARE(value(*tab, QStringLiteral("window.kept = 43; return window.kept")).toInt(), 43);
        }
        // Nobody drives it: no window, and idle.
        QVERIFY(!page->item()->window());
        QVERIFY(!tab->shown());
        // Idle needs both conditions, no screen and no agent. The checks further down show that
        // either one alone ends it.
        QVERIFY(page->idle());

        {
            ScreenTest screen;
            QVERIFY(screen.loadText(pageScreen(task.id, false), {900, 600}));
            QVERIFY(screen.waitUntil([&] { return page->item()->window() == screen.window(); },
                                     QStringLiteral("the page on the screen again")));
            QVERIFY(!page->idle());
            // The document outlived its time without a window, so being idle didn't by itself cost
            // the page its state.
            QCOMPARE(value(*tab, QStringLiteral("return window.kept")).toInt(), 43);
            tab->goBack();
            // The address moves when the way back begins; its document is
            // there once the load is over.
            [&] {
                QTRY_VERIFY_WITH_TIMEOUT(tab->url() == site.url(QStringLiteral("plain.html")) && !tab->isLoading(), 20000);
            }();
            QVERIFY(tab->canGoForward());
            // Set while the screen still exists, so that when the block ends the page already has
            // a driver and moves to the host instead of turning idle.
            tab->setAgentDriving(true);
        }
        // An agent drives it: into the hidden host at its device's size.
        QCOMPARE(page->item()->window(), page->hostWindow());
        // Without this, the comparison above would also pass with two null windows.
        QVERIFY(page->hostWindow());
        // The desktop size, as the device was set back earlier, and no longer the 900 by 600 of
        // the screen.
        QCOMPARE(page->item()->size(), QSizeF(1280, 800));
        QVERIFY(!page->idle());
        QCOMPARE(value(*tab, QStringLiteral("return document.title")).toString(), QStringLiteral("Plain"));
        tab->setAgentDriving(false);
    }

    void theCopySharesCookiesAtAPhonesWidth()
    {
        BrowserTab *tab = loaded(QStringLiteral("shop.html"));
        value(*tab, QStringLiteral("document.cookie = 'carrinho=3; path=/'; return 1"));
        // Read before the copy exists, as the value to compare with afterwards.
        const QString agent = value(*tab, QStringLiteral("return navigator.userAgent")).toString();
        tab->setSideBySide(true);
        ScreenTest screen;
        QVERIFY(screen.loadText(pageScreen(task.id, false), {1000, 700}));
        BrowserTab *copy = browsers->manager().companions().existing(tab->id());
        QVERIFY(copy);
        // The address comes first; the title once the page is there.
        QVERIFY(screen.waitUntil(
            [&] { return copy->url() == tab->url() && copy->title() == QStringLiteral("Loja") && !copy->isLoading(); },
            QStringLiteral("the copy on the tab's address"), 20000));
        QCOMPARE(webPage(copy)->item()->window(), screen.window());
        QCOMPARE(value(*copy, QStringLiteral("return window.innerWidth")).toInt(), 390);
        // document.cookie joins all the site's cookies into one string, so the check looks for
        // this one inside it.
        QVERIFY(value(*copy, QStringLiteral("return document.cookie")).toString().contains(QStringLiteral("carrinho=3")));
        // The tab beside it still tells sites what it told them.
        QSignalSpy reloaded(tab->page(), &BrowserPage::finished);
        // The reload makes a new document while the copy is there; the old one could simply repeat
        // what it had been given earlier.
        tab->reload();
        QVERIFY(reloaded.wait(20000));
        QCOMPARE(value(*tab, QStringLiteral("return navigator.userAgent")).toString(), agent);
        QTest::qWait(300);
        QVERIFY(screen.render(QStringLiteral("browserpage"), QStringLiteral("side-by-side")));

        // The copy's own link stays until the tab moves on.
        copy->load(site.url(QStringLiteral("plain.html")));
        [&] { QTRY_VERIFY_WITH_TIMEOUT(copy->url() == site.url(QStringLiteral("plain.html")), 20000); }();
        // The copy was on plain.html and nothing sends it to nav.html directly, so its arrival
        // there must come from the tab.
        tab->load(site.url(QStringLiteral("nav.html")));
        [&] { QTRY_VERIFY_WITH_TIMEOUT(copy->url() == site.url(QStringLiteral("nav.html")), 20000); }();
    }

    void nothingIsLeftWhenTheTabCloses()
    {
        BrowserTab *tab = loaded(QStringLiteral("plain.html"));
        tab->setSideBySide(true);
        // From the closing on, only these guarded pointers may be used; the plain tab pointer then
        // dangles.
        QPointer<BrowserTab> mainTab = tab;
        QPointer<QQuickItem> view = webPage(tab)->item();
        QPointer<BrowserTab> copy;
        QPointer<QQuickItem> copyView;
        {
            ScreenTest screen;
            QVERIFY(screen.loadText(pageScreen(task.id, false), {1000, 700}));
            copy = browsers->manager().companions().existing(tab->id());
            QVERIFY(copy);
            copyView = webPage(copy)->item();
            QVERIFY(screen.waitUntil([&] { return copy->url() == tab->url(); }, QStringLiteral("the copy"), 20000));
            // Archived while shown.
            browsers->closeBrowserTask(task.id);
            QTRY_VERIFY(!mainTab);
            // Checked without waiting, unlike the others: the copy has to be gone by the time the
            // main tab is.
            QVERIFY(!copy);
            QTRY_VERIFY(!view);
            QTRY_VERIFY(!copyView);
        }
        QCOMPARE(browsers->manager().companions().count(), 0);
        QVERIFY(!browsers->manager().existingTab(task.id));
    }

    void theBarAndConsoleOverRealPages()
    {
        BrowserTab *tab = loaded(QStringLiteral("shop.html"));
        ScreenTest screen;
        QVERIFY(screen.loadText(pageScreen(task.id, true), {1000, 720}));
        QQuickItem *field = screen.item(QStringLiteral("addressField"));
        QVERIFY(field);
        QCOMPARE(field->property("text").toString(), QStringLiteral("127.0.0.1:%1/shop.html").arg(site.port()));
        // The error can be reported after the load has finished, so it is waited for, and the
        // count must be exactly one.
        QVERIFY(screen.waitUntil([&] { return tab->errorCount() == 1; }, QStringLiteral("the page's error")));
        QTest::qWait(300);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("browserchrome"), QStringLiteral("loaded")));

        // Typed on the task's tab: a path of the local site shown.
        QVERIFY(screen.click(field));
        // Selects the old address so that typing replaces it; the newline at the end of the typed
        // text submits it.
        QVERIFY(screen.key(Qt::Key_A, Qt::ControlModifier));
        QVERIFY(screen.type(QStringLiteral("/hang\n")));
        QVERIFY(screen.waitUntil([&] { return tab->isLoading(); }, QStringLiteral("the load")));
        QVERIFY(screen.item(QStringLiteral("addressSpinner")));
        // The reload button doubles as the stop button during a load, so the click below ends this
        // load, and the last click of the case tries the failed one again.
        QCOMPARE(screen.item(QStringLiteral("browserReload"))->property("help").toString(), QStringLiteral("Parar"));
        QVERIFY(screen.render(QStringLiteral("browserchrome"), QStringLiteral("loading")));
        QVERIFY(screen.click(QStringLiteral("browserReload")));
        QVERIFY(screen.waitUntil([&] { return !tab->isLoading(); }, QStringLiteral("the stop")));

        tab->load(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(WebFixture::closedPort())));
        QVERIFY(screen.waitUntil([&] { return tab->lastError().has_value(); }, QStringLiteral("the failure"), 20000));
        QTest::qWait(300);
        QVERIFY(screen.render(QStringLiteral("browserchrome"), QStringLiteral("failed")));
        QVERIFY(screen.click(QStringLiteral("browserReload")));
        // Passes if the old error is already cleared, or if it is still set while the new load
        // runs.
        QVERIFY(!tab->lastError() || tab->isLoading());
    }
};

int main(int argc, char *argv[])
{
    // Comes before QApplication because Qt WebEngine depends on process-wide settings, such as
    // shared OpenGL contexts, that must be made before the application object exists.
    WebEngineSetup::prepare();
    QApplication app(argc, argv);
    SurfaceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_surface.moc"
