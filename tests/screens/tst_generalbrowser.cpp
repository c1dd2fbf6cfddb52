// The general browser screen over the browser's real general tabs on the
// test engine's pages: the cover over the page (start page, error of the
// last load, none), the address field's limit beside the island, the first
// and later openings (saved tabs once, a blank tab when there is none), a
// saved address loading only when its tab is first shown, the error view's
// retry; then the real screen, with tabs and the start page, pictured.

#include "store/StoreTestEnv.h"
#include "support/FakeBrowserPage.h"
#include "support/ScreenTest.h"

#include "Browser/BrowserManager.h"
#include "Browser/BrowserTab.h"
#include "Browser/Browsers.h"
#include "Foundation/IdText.h"
#include "GeneralBrowser/GeneralBrowserModel.h"

#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

// Each case drives either the model or the real QML screen over one shared browser, while the test
// itself decides when a fake page finishes or fails its load. State is changed from two sides:
// through `manager`, as the rest of the program would do it, and through the fake page behind a
// tab. `manager` points into `browsers` and owns nothing, so it is valid only between init and
// cleanup.
class GeneralBrowserTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBrowserEngine> engine;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<Browsers> browsers;
    BrowserManager *manager = nullptr;

    // The cast is unchecked: it holds because the tabs here get their pages from the fake engine.
    // A tab with another kind of page would make it undefined behaviour.
    static FakeBrowserPage *pageOf(BrowserTab *tab) { return static_cast<FakeBrowserPage *>(tab->page()); }
    // Loads on the page itself, not through BrowserTab::load, and ends the load at the same
    // address at once, so the tab has its address and title when this returns.
    static void finish(BrowserTab *tab, const QString &url, const QString &title)
    {
        pageOf(tab)->load(QUrl(url));
        pageOf(tab)->finishAt(QUrl(url), title);
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        // Settings outlast the objects rebuilt below. A list left by the saved-tabs case would
        // give a later first opening two tabs where it expects one blank one.
        QSettings().remove(QLatin1String(BrowserManager::kSavedKey));
        engine = std::make_unique<FakeBrowserEngine>();
        store = std::make_unique<AppStore>();
        // The shared store is a plain pointer and the unique_ptr stays the owner, which is why
        // cleanup clears it before freeing the store.
        AppStore::setShared(store.get());
        // Commands get the same fixed reply at once, so no case waits for an answer from outside
        // the test.
        browsers = std::make_unique<Browsers>(*store, [](QString, QJsonObject) -> QCoro::Task<CommandReply> {
            co_return CommandReply{false, QString()};
        });
        // The models and the QML screen are built without being handed a browser, so it has to be
        // installed before any of them is made.
        BrowserTabs::install(browsers.get());
        BrowserNotes::install(&browsers->notes());
        manager = &browsers->manager();
    }

    // Takes things down in the reverse order of init. `browsers` was given a reference to the
    // store and has to go before it, and the engine goes last because the pages come from it.
    void cleanup()
    {
        manager = nullptr;
        browsers.reset();
        AppStore::setShared(nullptr);
        store.reset();
        engine.reset();
    }

    // ---- The rules ----

    void overlay_data()
    {
        QTest::addColumn<bool>("address");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("overlay");
        QTest::newRow("blank tab") << false << false << false << false << "start";
        // A pending address counts as something to show even before its load starts; otherwise the
        // start page would flash over a tab about to load.
        QTest::newRow("a saved address loading") << false << true << false << false << "none";
        QTest::newRow("first load running") << false << false << true << false << "none";
        QTest::newRow("first load failed") << false << false << false << true << "error";
        QTest::newRow("a page") << true << false << false << false << "none";
        QTest::newRow("a page that failed") << true << false << false << true << "error";
        // Loading outranks the error: with both set the cover is none, so the old error does not
        // stay over a retry. Without loading, the row above gives the error even though there is
        // an address.
        QTest::newRow("retrying") << true << false << true << true << "none";
    }

    void overlay()
    {
        QFETCH(bool, address);
        QFETCH(bool, pending);
        QFETCH(bool, loading);
        QFETCH(bool, error);
        QFETCH(QString, overlay);
        QCOMPARE(GeneralBrowserRules::overlay(address, pending, loading, error), overlay);
    }

    void addressLimit_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("island");
        QTest::addColumn<double>("limit");
        QTest::newRow("first width") << 1100.0 << 300.0 << 270.0;
        // Half the width less half the island less 130 is 400 - 150 - 130 = 120, which is lifted
        // to the floor of 160.
        QTest::newRow("narrow: the floor") << 800.0 << 300.0 << 160.0;
        QTest::newRow("wide") << 1600.0 << 300.0 << 520.0;
        // With no island only the fixed 130 is taken off: 550 - 0 - 130 = 420.
        QTest::newRow("no island") << 1100.0 << 0.0 << 420.0;
    }

    void addressLimit()
    {
        QFETCH(double, width);
        QFETCH(double, island);
        QFETCH(double, limit);
        QCOMPARE(GeneralBrowserRules::addressMaxWidth(width, island), limit);
        // The same numbers again through the model, whose limit has to follow both setters and not
        // just the rule called directly.
        GeneralBrowserModel model;
        model.setIslandWidth(island);
        model.setWidth(width);
        QCOMPARE(model.addressMaxWidth(), limit);
    }

    // ---- The model over the browser ----

    void theFirstOpeningMakesOneBlankTab()
    {
        GeneralBrowserModel model;
        // Building the model makes no tab; appear does. Creating one in the constructor would
        // break this check.
        QVERIFY(!model.tab());
        model.appear();
        QCOMPARE(manager->general().size(), 1);
        QCOMPARE(model.tab(), manager->general().first());
        QCOMPARE(model.overlay(), QStringLiteral("start"));
        // A second opening in the run adds nothing.
        GeneralBrowserModel again;
        again.appear();
        QCOMPARE(manager->general().size(), 1);
        QCOMPARE(again.tab(), model.tab());
    }

    void savedTabsComeBackAndLoadWhenFirstShown()
    {
        // Written after init has already built the browser, so the list has to be read at the
        // opening, not when the browser is constructed.
        QSettings().setValue(QLatin1String(BrowserManager::kSavedKey),
                             QStringList{"https://a.example/", "https://b.example/"});
        GeneralBrowserModel model;
        model.appear();
        QCOMPARE(manager->general().size(), 2);
        BrowserTab *first = manager->general().at(0);
        BrowserTab *second = manager->general().at(1);
        QCOMPARE(model.tab(), first);
        // Shown now: the pending address is not the start page.
        QCOMPARE(model.overlay(), QStringLiteral("none"));
        // The load may start in a later turn of the event loop, hence the polling. Comparing the
        // whole list also catches the same address being loaded twice.
        QTRY_COMPARE(pageOf(first)->loads, QList<QUrl>{QUrl(QStringLiteral("https://a.example/"))});
        // Checked once the first tab has loaded, so an empty list here means the second was left
        // waiting for its turn.
        QVERIFY(pageOf(second)->loads.isEmpty());
        manager->setSelectedGeneral(second->id());
        QCOMPARE(model.tab(), second);
        QTRY_COMPARE(pageOf(second)->loads, QList<QUrl>{QUrl(QStringLiteral("https://b.example/"))});
        // Closing the screen's tab moves it to the one that takes its place.
        manager->closeGeneral(second->id());
        QTRY_COMPARE(model.tab(), first);
    }

    void aFailedFirstLoadShowsItsError()
    {
        GeneralBrowserModel model;
        model.appear();
        BrowserTab *tab = model.tab();
        tab->load(QUrl(QStringLiteral("https://fora.example/")));
        QCOMPARE(model.overlay(), QStringLiteral("none"));
        pageOf(tab)->failWith(-105, QStringLiteral("Name not resolved"));
        // A first load that fails leaves the tab without an address, so the cover has to come from
        // the error; judged by the address alone this tab would show the start page.
        QVERIFY(!tab->url());
        QCOMPARE(model.overlay(), QStringLiteral("error"));
        // Dereferencing is fine here because a failed overlay check above would already have
        // returned from the test.
        QCOMPARE(model.errorMessage(), *tab->lastError());
        model.retry();
        QVERIFY(!tab->lastError());
        // The retry goes through the page's reload, though the tab itself has no address to load
        // again.
        QCOMPARE(pageOf(tab)->reloads, 1);
    }

    // ---- On screen ----

    void theScreenWithTabs()
    {
        ScreenTest screen;
        // Loading the view is itself the opening: no model is made here, yet a tab exists right
        // after.
        QVERIFY(screen.load(QUrl(QStringLiteral("qrc:/Varnel/Screens/GeneralBrowser/GeneralBrowserView.qml")),
                            {1100, 700}));
        // A blank tab, and the start page over it.
        QCOMPARE(manager->general().size(), 1);
        // Kept for the whole test: the same item has to go away and come back, so the view may
        // hide it but not destroy it.
        QQuickItem *start = screen.window()->findChild<QQuickItem *>(QStringLiteral("generalStartPage"));
        QVERIFY(start);
        QVERIFY(screen.waitUntil([&] { return start->opacity() == 1; }, QStringLiteral("the start page")));
        QQuickItem *field = screen.item(QStringLiteral("generalAddressField"));
        QVERIFY(field);
        // Beside an island 300 wide: 550 - 150 - 130.
        QCOMPARE(field->width(), 270.0);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("generalbrowser"), QStringLiteral("startpage")));

        // Another tab with a page, selected from elsewhere (the sidebar).
        BrowserTab *shop = manager->newGeneralTab(std::nullopt, true);
        // The new tab is blank and selected at first; the start page goes only once this gives it
        // a page.
        finish(shop, QStringLiteral("https://loja.example/"), QStringLiteral("Loja"));
        // Waits for invisible rather than for faded out, since an item that is still visible could
        // take the clicks meant for the page's controls.
        QVERIFY(screen.waitUntil([&] { return !start->isVisible(); },
                                 QStringLiteral("the start page gone")));
        QQuickItem *address = screen.item(QStringLiteral("addressField"));
        QVERIFY(address);
        QCOMPARE(address->property("text").toString(), QStringLiteral("loja.example"));
        QVERIFY(screen.click(QStringLiteral("consoleButton")));
        QVERIFY(screen.item(QStringLiteral("generalConsole")));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("generalbrowser"), QStringLiteral("tabs")));

        // Back to the blank tab: its start page again, the console kept.
        manager->setSelectedGeneral(manager->general().first()->id());
        QVERIFY(screen.waitUntil([&] { return start->opacity() == 1; }, QStringLiteral("the start page again")));
        QVERIFY(screen.item(QStringLiteral("generalConsole")));
    }

    void theErrorViewOnScreen()
    {
        // The tab is made and fails before the screen exists, so the opening has to take this tab
        // as it is and show its error, with no load event left to react to.
        BrowserTab *tab = manager->newGeneralTab(std::nullopt, true);
        tab->load(QUrl(QStringLiteral("https://fora.example/")));
        pageOf(tab)->failWith(-105, QStringLiteral("Name not resolved"));
        ScreenTest screen;
        QVERIFY(screen.load(QUrl(QStringLiteral("qrc:/Varnel/Screens/GeneralBrowser/GeneralBrowserView.qml")),
                            {1100, 700}));
        QVERIFY(screen.item(QStringLiteral("generalBrowserError")));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("generalbrowser"), QStringLiteral("error")));
        QVERIFY(screen.click(QStringLiteral("retryButton")));
        QVERIFY(!tab->lastError());
        // Exactly one reload, on the same page that failed: the button reaches the selected tab
        // and fires once.
        QCOMPARE(pageOf(tab)->reloads, 1);
    }
};

// The macro runs the private slots through the meta-object, so the moc include below has to stay:
// the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(GeneralBrowserTest)
#include "tst_generalbrowser.moc"
