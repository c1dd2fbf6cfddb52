// A browser tab on screen, over the test engine's pages: where the page sits
// for each device and layout, the surface that takes the page's view and
// gives it back, the phone-size copy, the console (its lines, count, clear
// and the send to the agent), the address field (what Return opens, what
// the field shows while the page moves) and the navigation buttons; then
// the real console, address field and buttons, clicked, typed and pictured.

#include "store/StoreTestEnv.h"
#include "support/FakeBrowserPage.h"
#include "support/ScreenTest.h"

#include "Browser/BrowserTab.h"
#include "Browser/Browsers.h"
#include "BrowserChrome/BrowserAddressModel.h"
#include "BrowserChrome/BrowserConsoleModel.h"
#include "BrowserChrome/BrowserNavModel.h"
#include "BrowserChrome/BrowserPageModel.h"
#include "BrowserChrome/BrowserSurface.h"
#include "BrowserChrome/CompanionModel.h"
#include "Foundation/IdText.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

namespace {

// The fixed opening of the message to the agent. The text of the error follows directly, hence the
// space at the end.
const QString kConsoleRequest = QStringLiteral("A página está com erros no console. Dá uma olhada e corrige: ");

} // namespace

// Each test builds a fresh engine, store and set of browsers. Tests act on the fake page or the
// tab on one side and read the model, surface or QML on the other, so a failure points at the link
// between them.
class BrowserChromeTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBrowserEngine> engine;
    // Browsers holds on to this store, so it is created first and destroyed after them.
    std::unique_ptr<AppStore> store;
    std::unique_ptr<Browsers> browsers;
    // One entry for each command the browsers send, with its name and arguments. It stands in for
    // the agent's side.
    QList<std::pair<QString, QJsonObject>> sent;
    // A copy of the store's single task, used mainly for its id.
    TaskItem task;

    // Asking creates the tab when the task has none yet, and later calls give the same one. Some
    // tests call this just to bring the tab into being.
    BrowserTab *taskTab() { return browsers->taskTab(task.id); }
    // The cast holds because the test engine supplies the page behind every tab here.
    FakeBrowserPage *pageOf(BrowserTab *tab) { return static_cast<FakeBrowserPage *>(tab->page()); }
    QString idOf(BrowserTab *tab) { return IdText::of(tab->id()); }

    // The tab's page shows `url`, finished.
    void finish(BrowserTab *tab, const QString &url)
    {
        // Drives the page itself, not the address field. The load is recorded in the page's list,
        // so tests that count loads must include the ones made here.
        pageOf(tab)->load(QUrl(url));
        pageOf(tab)->finishAt(QUrl(url), QStringLiteral("Loja"));
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        // In place before any tab exists, since tabs get their pages from it.
        engine = std::make_unique<FakeBrowserEngine>();
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
        const Project project = makeProject(QStringLiteral("loja"));
        task = makeTask(project.id, QStringLiteral("cupom"), TaskStatus::running);
        store->catalog().setProjects({project});
        store->setTasks({task});
        // Qt Test runs all the tests on one object, so entries from the previous test would still
        // be here.
        sent.clear();
        // Records the command as soon as it is called and answers with success. The arguments are
        // taken by value, so the coroutine's frame owns its copies.
        browsers = std::make_unique<Browsers>(*store, [this](QString command, QJsonObject args) -> QCoro::Task<CommandReply> {
            sent.append({command, args});
            co_return CommandReply{true, QStringLiteral("Mensagem enviada.")};
        });
        // The models and surfaces under test are given nothing but ids, so the tabs and notes have
        // to be reachable process-wide before any of them is built.
        BrowserTabs::install(browsers.get());
        BrowserNotes::install(&browsers->notes());
    }

    void cleanup()
    {
        // Goes down in the reverse order of init(): the browsers first, while the store and engine
        // they use still exist.
        browsers.reset();
        AppStore::setShared(nullptr);
        store.reset();
        engine.reset();
    }

    // ---- Where the page sits ----

    void frames_data()
    {
        // "available" is the width on offer. The rows named "task" use rounded corners and those
        // named "general" don't.
        QTest::addColumn<QString>("device");
        QTest::addColumn<double>("available");
        QTest::addColumn<bool>("rounded");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("framed");
        QTest::addColumn<double>("padding");
        // A phone is 390 wide. With 1000 on offer there is room around it, so the page gets a
        // frame, and 12 above and below since the layout isn't rounded.
        QTest::newRow("phone, wide, general") << "phone" << 1000.0 << false << 390.0 << true << 12.0;
        // With 350 on offer the page shrinks to fit and fills the width, so the frame and the
        // padding go.
        QTest::newRow("phone, narrow, general") << "phone" << 350.0 << false << 350.0 << false << 0.0;
        // The rounded layout keeps its frame even when the page fills the width, and it adds no
        // padding of its own.
        QTest::newRow("phone, narrow, task") << "phone" << 350.0 << true << 350.0 << true << 0.0;
        QTest::newRow("phone, wide, task") << "phone" << 1000.0 << true << 390.0 << true << 0.0;
        QTest::newRow("tablet, wide, general") << "tablet" << 1000.0 << false << 820.0 << true << 12.0;
        // The boundary: 820 on offer for an 820 page leaves no spare room, so it counts as filling
        // and not as framed.
        QTest::newRow("tablet, exactly its width") << "tablet" << 820.0 << false << 820.0 << false << 0.0;
        // Desktop has no width of its own and takes what there is.
        QTest::newRow("desktop, general") << "desktop" << 1000.0 << false << 1000.0 << false << 0.0;
        QTest::newRow("desktop, task") << "desktop" << 1000.0 << true << 1000.0 << true << 0.0;
    }

    void frames()
    {
        QFETCH(QString, device);
        QFETCH(double, available);
        QFETCH(bool, rounded);
        QFETCH(double, width);
        QFETCH(bool, framed);
        QFETCH(double, padding);
        // The optional is dereferenced directly, so each row's device must be a name that
        // fromRawValue() knows.
        const PageFrame frame = PageFrames::single(*BrowserDevices::fromRawValue(device), available, rounded);
        QCOMPARE(frame.width, width);
        QCOMPARE(frame.framed, framed);
        QCOMPARE(frame.verticalPadding, padding);
        // The radius follows from the frame, 10 with one and 0 without, so it needs no column.
        QCOMPARE(frame.cornerRadius, framed ? 10.0 : 0.0);
    }

    void thePageModelFollowsTheTab()
    {
        BrowserTab *tab = taskTab();
        BrowserPageModel model;
        model.setTabId(idOf(tab));
        model.setAvailableWidth(1000);
        // A new tab starts on desktop, which takes the whole width.
        QCOMPARE(model.pageWidth(), 1000.0);
        QCOMPARE(model.pairPadding(), 12.0);
        // Attached after the setup, so the count of 2 below covers just the device change and the
        // side-by-side change.
        QSignalSpy changed(&model, &BrowserPageModel::frameChanged);
        tab->setDevice(BrowserDevice::phone);
        QCOMPARE(model.pageWidth(), 390.0);
        QCOMPARE(model.device(), QStringLiteral("phone"));
        tab->setSideBySide(true);
        QVERIFY(model.sideBySide());
        QCOMPARE(changed.count(), 2);
        // The padding around the pair follows the same rule as a single page: 12 normally, 0 in
        // the rounded layout.
        model.setRounded(true);
        QCOMPARE(model.pairPadding(), 0.0);
    }

    // ---- The surface ----

    void aSurfaceTakesThePageAndGivesItBack()
    {
        BrowserTab *tab = taskTab();
        FakeBrowserPage *page = pageOf(tab);
        QList<bool> idles;
        {
            // The inner block ends the surface's life at a known point; its destructor is what
            // hands the page back.
            BrowserSurface surface;
            // The task id is enough for the surface to find the tab and take its page at once.
            surface.setTaskId(IdText::of(task.id));
            QVERIFY(surface.holding());
            QCOMPARE(page->container, &surface);
            QVERIFY(tab->shown());
            // A page on screen must not be idle, or it would stop running while the user looks at
            // it.
            QCOMPARE(page->idles.last(), false);
            // The same tab again moves nothing.
            surface.setTabId(idOf(tab));
            QCOMPARE(page->moves, QStringList{QStringLiteral("in")});
        }
        // Nobody drives it: no window, and the page goes idle.
        QCOMPARE(page->moves, (QStringList{QStringLiteral("in"), QStringLiteral("out")}));
        QVERIFY(!tab->shown());
        QCOMPARE(page->idles.last(), true);

        // Set before the second surface lives and dies, because who drives the tab decides at
        // release whether the page is parked or left without a window.
        tab->setAgentDriving(true);
        {
            BrowserSurface surface;
            surface.setTabId(idOf(tab));
        }
        // An agent drives it: back into the hidden host, still running.
        QCOMPARE(page->moves.last(), QStringLiteral("out-parked"));
        QCOMPARE(page->idles.last(), false);
    }

    void anotherTabTakesItsPlace()
    {
        BrowserTab *first = taskTab();
        BrowserTab *second = browsers->manager().newGeneralTab(std::nullopt, true);
        BrowserSurface surface;
        surface.setTabId(idOf(first));
        surface.setTabId(idOf(second));
        // One surface holds one page at a time, so the first is released when the second comes in.
        // It goes plainly out, not parked, as no agent drives it.
        QCOMPARE(pageOf(first)->moves, (QStringList{QStringLiteral("in"), QStringLiteral("out")}));
        QCOMPARE(pageOf(second)->container, &surface);
        QVERIFY(!first->shown());
        QVERIFY(second->shown());
    }

    // A page another screen took stays there, shown, when the first goes.
    void aPageTakenElsewhereStays()
    {
        BrowserTab *tab = taskTab();
        // Declared outside the block so that it outlives the first surface.
        BrowserSurface second;
        {
            BrowserSurface first;
            first.setTabId(idOf(tab));
            // Takes the page while the first surface still has the same tab id. When the first is
            // destroyed it has to notice that the page now sits elsewhere, or it would pull it off
            // the second.
            second.setTabId(idOf(tab));
        }
        QCOMPARE(pageOf(tab)->container, &second);
        QVERIFY(tab->shown());
    }

    // ---- The phone-size copy ----

    void theCopyFollowsTheTabsAddressOnly()
    {
        BrowserTab *tab = taskTab();
        // The tab has an address before the copy exists, so the copy must catch up with it when
        // created and not wait for the next change.
        finish(tab, QStringLiteral("http://localhost:3000/"));
        CompanionModel model;
        model.setTaskId(IdText::of(task.id));
        BrowserTab *copy = model.companion();
        QVERIFY(copy);
        QCOMPARE(copy->device(), BrowserDevice::phone);
        // The copy carries the task's id, and so does its page.
        QCOMPARE(copy->task(), std::optional<QUuid>(task.id));
        FakeBrowserPage *copyPage = pageOf(copy);
        QCOMPARE(copyPage->task, std::optional<QUuid>(task.id));
        // Exactly one load: following the tab must not open the same address twice.
        QCOMPARE(copyPage->loads, QList<QUrl>{QUrl(QStringLiteral("http://localhost:3000/"))});
        QVERIFY(!model.hintShown());
        copyPage->finishAt(QUrl(QStringLiteral("http://localhost:3000/")));

        // Its own link stays until the tab moves on.
        copyPage->navigate(QUrl(QStringLiteral("http://localhost:3000/sobre")));
        copyPage->finishAt(QUrl(QStringLiteral("http://localhost:3000/sobre")));
        // Changing the device alters the tab but not its address. The copy stays at two loads, the
        // first page and its own link.
        tab->setDevice(BrowserDevice::tablet);
        QCOMPARE(copyPage->loads.size(), 2);
        // A new address on the tab takes over from wherever the copy had wandered, as the third
        // load.
        finish(tab, QStringLiteral("http://localhost:3000/carrinho"));
        QCOMPARE(copyPage->loads.last(), QUrl(QStringLiteral("http://localhost:3000/carrinho")));
        QCOMPARE(copyPage->loads.size(), 3);

        // One copy per tab, kept when the side-by-side view goes.
        CompanionModel again;
        // Reached by tab id this time, where the first model used the task id. Both lead to the
        // same tab and so to the same copy.
        again.setTabId(idOf(tab));
        QCOMPARE(again.companion(), copy);
        QCOMPARE(browsers->manager().companions().count(), 1);
    }

    void theHintShowsUntilEitherHasAnAddress()
    {
        CompanionModel model;
        // Neither the tab nor its copy has opened anything yet.
        model.setTaskId(IdText::of(task.id));
        QVERIFY(model.hintShown());
        QCOMPARE(model.hint(), QStringLiteral("Abra uma página pra ver no celular"));
        QSignalSpy changed(&model, &CompanionModel::changed);
        // Only the copy gets an address here; the tab still has none, and that is enough to hide
        // the hint.
        pageOf(model.companion())->finishAt(QUrl(QStringLiteral("https://example.com/")));
        QVERIFY(!model.hintShown());
        // At least one signal is asked for, since finishing a page can change more than one thing
        // the model watches.
        QVERIFY(changed.count() >= 1);
    }

    void theCopyClosesWithItsTab()
    {
        BrowserTab *general = browsers->manager().newGeneralTab(std::nullopt, true);
        QVERIFY(browsers->companion(general->id()));
        // The newest page in the engine is the copy's just because nothing else was created in
        // between. The pointer is guarded, as the page is deleted later in the test.
        QPointer<FakeBrowserPage> copyPage = engine->pages.last();
        // Created before its copy is asked for, so that the last page read below is the copy's and
        // not the tab's.
        BrowserTab *mine = taskTab();
        QPointer<BrowserTab> taskCopy = browsers->companion(mine->id());
        QPointer<FakeBrowserPage> taskCopyPage = engine->pages.last();
        QCOMPARE(browsers->manager().companions().count(), 2);

        browsers->manager().closeGeneral(general->id());
        // Closing down is immediate, while the object itself still exists. Its deletion comes
        // later through the event loop, hence the retrying checks at the end.
        QVERIFY(copyPage && copyPage->closedDown);
        browsers->closeBrowserTask(task.id);
        QVERIFY(taskCopyPage && taskCopyPage->closedDown);
        QCOMPARE(browsers->manager().companions().count(), 0);
        QTRY_VERIFY(!taskCopy);
        QTRY_VERIFY(!copyPage);
        QTRY_VERIFY(!taskCopyPage);
    }

    // A tab that never showed its copy closes without one.
    void aTabWithoutCopyCloses()
    {
        // Called for its effect: the task needs a tab for there to be something to close.
        taskTab();
        // Counted with the tab's own page included. An unchanged number shows that closing doesn't
        // create a copy merely to close it.
        const int pages = int(engine->pages.size());
        browsers->closeBrowserTask(task.id);
        QCOMPARE(engine->pages.size(), pages);
        QCOMPARE(browsers->manager().companions().count(), 0);
    }

    // ---- The console ----

    void theConsoleListsCountsAndClears()
    {
        BrowserTab *tab = taskTab();
        BrowserConsoleModel model;
        // Checks the model's rows and signals on every change from here on, so a wrong insert or
        // remove fails the test even where no line below looks.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setTaskId(IdText::of(task.id));
        QVERIFY(model.empty());
        // Without an error there is nothing to send, even though the tab belongs to a task.
        QVERIFY(!model.canSend());
        QCOMPARE(model.errorText(), QString());
        QSignalSpy grew(&model, &BrowserConsoleModel::grew);

        tab->appendConsole(QStringLiteral("log"), QStringLiteral("pronto"));
        tab->appendConsole(QStringLiteral("warn"), QStringLiteral("devagar"));
        tab->appendConsole(QStringLiteral("error"), QStringLiteral("quebrou"));
        QCOMPARE(model.rowCount(), 3);
        // One signal for each line, whatever its kind; the count of errors is kept apart from it.
        QCOMPARE(grew.count(), 3);
        QCOMPARE(model.errorText(), QStringLiteral("1 erro"));
        QVERIFY(model.canSend());
        tab->appendConsole(QStringLiteral("error"), QStringLiteral("de novo"));
        // The second error also checks the plural: "1 erro" becomes "2 erros".
        QCOMPARE(model.errorText(), QStringLiteral("2 erros"));

        // Reads a cell as the view would, through the model's index and role.
        const auto at = [&](int row, int role) { return model.data(model.index(row), role).toString(); };
        QCOMPARE(at(0, BrowserConsoleModel::SymbolRole), QStringLiteral("chevron.right"));
        QCOMPARE(at(1, BrowserConsoleModel::SymbolRole), QStringLiteral("exclamationmark.triangle.fill"));
        QCOMPARE(at(1, BrowserConsoleModel::KindRole), QStringLiteral("warn"));
        QCOMPARE(at(2, BrowserConsoleModel::SymbolRole), QStringLiteral("xmark.octagon.fill"));
        QCOMPARE(at(2, BrowserConsoleModel::TextRole), QStringLiteral("quebrou"));
        // Kinds without a look of their own fall together under "other".
        QCOMPARE(BrowserConsoleModel::kind(QStringLiteral("debug")), QStringLiteral("other"));
        QCOMPARE(BrowserConsoleModel::kind(QStringLiteral("info")), QStringLiteral("other"));

        // At the limit the oldest go as new ones come.
        for (int i = 0; i < BrowserTab::kConsoleMax; ++i)
            tab->appendConsole(QStringLiteral("log"), QString::number(i));
        // Four lines were there before the loop. Adding kConsoleMax more pushes out exactly those
        // four, so the first row is the loop's "0" and the last is "399", which also ties the
        // limit to 400.
        QCOMPARE(model.rowCount(), BrowserTab::kConsoleMax);
        QCOMPARE(at(0, BrowserConsoleModel::TextRole), QStringLiteral("0"));
        QCOMPARE(at(BrowserTab::kConsoleMax - 1, BrowserConsoleModel::TextRole), QStringLiteral("399"));
        // Both errors were among the lines pushed out, so the count has to fall with them and not
        // just grow.
        QCOMPARE(model.errorCount(), 0);

        // Clearing goes through to the tab, which owns the lines; emptying the view alone would
        // bring them back in the next model.
        model.clear();
        QVERIFY(tab->console().isEmpty());
        QVERIFY(model.empty());
        QVERIFY(!model.canSend());
    }

    void aNewPageEmptiesIt()
    {
        BrowserTab *tab = taskTab();
        BrowserConsoleModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setTabId(idOf(tab));
        // Added before the page loads, so there is something for the new page to remove.
        tab->appendConsole(QStringLiteral("error"), QStringLiteral("quebrou"));
        finish(tab, QStringLiteral("http://localhost:3000/"));
        QVERIFY(model.empty());
    }

    void theErrorsGoToTheTasksAgent()
    {
        BrowserTab *tab = taskTab();
        finish(tab, QStringLiteral("http://localhost:3000/"));
        BrowserConsoleModel model;
        model.setTaskId(IdText::of(task.id));
        // An ordinary line comes before the error so that the check on the text's start can show
        // it is left out.
        tab->appendConsole(QStringLiteral("log"), QStringLiteral("pronto"));
        tab->appendConsole(QStringLiteral("error"), QStringLiteral("TypeError: x is undefined"));
        model.sendErrors();
        // The send finishes through the event loop, so the test retries until the command is
        // recorded.
        QTRY_COMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first, QStringLiteral("send"));
        QCOMPARE(IdText::from(sent.first().second.value(QStringLiteral("id")).toString()), task.id);
        const QString text = sent.first().second.value(QStringLiteral("text")).toString();
        // The error must come directly after the request and be followed by the browser's mark. If
        // "pronto" had been included, it would break this start.
        QVERIFY2(text.startsWith(kConsoleRequest + QStringLiteral("TypeError: x is undefined [Navegador do Varnel]")),
                 qPrintable(text));
        // The lines stay.
        QCOMPARE(model.rowCount(), 2);
    }

    // The general browser never sends.
    void aGeneralTabHasNoSend()
    {
        BrowserTab *tab = browsers->manager().newGeneralTab(std::nullopt, true);
        BrowserConsoleModel model;
        model.setTabId(idOf(tab));
        tab->appendConsole(QStringLiteral("error"), QStringLiteral("quebrou"));
        // The error is counted as in any tab, so the refusal below comes from the missing task and
        // not from an empty list.
        QCOMPARE(model.errorCount(), 1);
        QVERIFY(!model.canSend());
        // Called directly, past the state of any button, because the model itself has to refuse.
        model.sendErrors();
        // Gives a late send time to show up before the list is checked; without the wait an
        // asynchronous one could go unseen.
        QTest::qWait(20);
        QVERIFY(sent.isEmpty());
    }

    // ---- The address field ----

    void targets_data()
    {
        // Each row is a typed text, the kind of tab, the tab's current page, the task's preview
        // address and the address that should open.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taskTab");
        QTest::addColumn<QString>("current"); // "" none
        QTest::addColumn<QString>("preview"); // "" none
        QTest::addColumn<QString>("target");  // "" none

        const QString search = QStringLiteral("https://duckduckgo.com/search?q=");
        const QString home = QDir::homePath();
        // Read as a plain URL, "localhost:3000" would have "localhost" as its scheme, so a host
        // with a port is recognised first. The typed port wins over the current page's 5173.
        QTest::newRow("localhost with a port, task") << "localhost:3000" << true << "http://localhost:5173/a" << ""
                                                     << "http://localhost:3000";
        QTest::newRow("localhost with a port, general") << "localhost:3000" << false << "" << ""
                                                        << "http://localhost:3000";
        // The path replaces the current path and query and keeps host and port: /carrinho?x=1
        // gives way to /checkout on localhost:5173.
        QTest::newRow("a path on the local page") << "/checkout" << true << "http://localhost:5173/carrinho?x=1" << ""
                                                  << "http://localhost:5173/checkout";
        // The current page is remote, so it isn't used as the base and the preview takes its
        // place.
        QTest::newRow("a path on the preview") << "/checkout" << true << "https://example.com/" << "http://localhost:3000/"
                                               << "http://localhost:3000/checkout";
        QTest::newRow("a path with no base is a file") << "/checkout" << true << "" << "" << "file:///checkout";
        // A general tab has no project site, so even a local current page isn't used as the base.
        QTest::newRow("a path on a general tab is a file") << "/checkout" << false << "http://localhost:5173/" << ""
                                                           << "file:///checkout";
        // The expected value is built from the same home folder, so the row holds on any machine
        // and account.
        QTest::newRow("home path") << "~/site/index.html" << false << "" << ""
                                   << QUrl::fromLocalFile(home + "/site/index.html").toString();
        // In a task tab with a local page, a single word is a relative path: "carrinho" under
        // /loja/ becomes /loja/carrinho. The general row after it sends the same word to the
        // search.
        QTest::newRow("a bare word, task") << "carrinho" << true << "http://127.0.0.1:8000/loja/" << ""
                                           << "http://127.0.0.1:8000/loja/carrinho";
        QTest::newRow("a bare word, general") << "carrinho" << false << "" << "" << search + "carrinho";
        // A query on its own keeps the page's path, so /lista stays and gains ?page=2.
        QTest::newRow("a query, task") << "?page=2" << true << "http://localhost:3000/lista" << ""
                                       << "http://localhost:3000/lista?page=2";
        // A name that looks like a domain is taken as a site even when a local page is open, and
        // gets https.
        QTest::newRow("dotted name") << "example.com.br/a" << true << "http://localhost:3000/" << ""
                                     << "https://example.com.br/a";
        // Numeric addresses get http, with or without a port.
        QTest::newRow("IPv4 with a port") << "192.168.0.10:8080" << false << "" << "" << "http://192.168.0.10:8080";
        QTest::newRow("IPv4") << "10.0.0.1" << false << "" << "" << "http://10.0.0.1";
        // Spaces rule out an address or a path, so the text becomes a search even in a task tab
        // with a local page.
        QTest::newRow("words") << "como usar grid" << true << "http://localhost:3000/" << ""
                               << search + "como%20usar%20grid";
        // A dot alone doesn't make a domain: the last label needs more than one character and no
        // digit, so file names like this one go to the search.
        QTest::newRow("one-letter label") << "arquivo.c" << false << "" << "" << search + "arquivo.c";
        QTest::newRow("label with a digit") << "site.x1" << false << "" << "" << search + "site.x1";
        // The characters that have a meaning in a URL are escaped, so the whole text stays one
        // search term. A bare & would end it and a bare # would cut it off.
        QTest::newRow("encoded characters") << "a&b=c?d#e+f" << false << "" << "" << search + "a%26b%3Dc%3Fd%23e%2Bf";
        QTest::newRow("full address") << "https://exemplo.dev/x" << true << "http://localhost:3000/" << ""
                                      << "https://exemplo.dev/x";
        // Spaces alone give no address, even with a local page that could serve as the base.
        QTest::newRow("blank") << "   " << true << "http://localhost:3000/" << "" << "";
        QTest::newRow("empty") << "" << false << "" << "" << "";
        // Only a parsed loopback counts as the copy's site.
        QTest::newRow("a name that looks local") << "/x" << true << "http://127.evil.example/" << "" << "file:///x";
    }

    void targets()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taskTab);
        QFETCH(QString, current);
        QFETCH(QString, preview);
        QFETCH(QString, target);
        // The rows hold plain strings, so an empty one stands for no address at all and not for an
        // empty URL.
        const auto optionalUrl = [](const QString &text) {
            return text.isEmpty() ? std::nullopt : std::optional<QUrl>(QUrl(text));
        };
        const std::optional<QUrl> got
            = BrowserAddressModel::target(typed, taskTab, optionalUrl(current), optionalUrl(preview));
        // Compared fully encoded, since the default text form would turn %20 back into a space and
        // hide an escaping mistake. No target reads as an empty string, as in the rows.
        QCOMPARE(got ? got->toString(QUrl::FullyEncoded) : QString(), target);
    }

    void symbols_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("none") << "" << "magnifyingglass";
        QTest::newRow("file") << "file:///tmp/a.html" << "doc";
        QTest::newRow("local http") << "http://localhost:3000/" << "laptopcomputer";
        // Being local is decided before the scheme, so https on a loopback address shows the
        // laptop and not the lock.
        QTest::newRow("local https") << "https://127.0.0.1/" << "laptopcomputer";
        QTest::newRow("remote https") << "https://example.com/" << "lock.fill";
        QTest::newRow("remote http") << "http://example.com/" << "exclamationmark.triangle";
        // Whatever is neither a file, local nor https ends at the warning sign, about:blank
        // included.
        QTest::newRow("blank page") << "about:blank" << "exclamationmark.triangle";
    }

    void symbols()
    {
        QFETCH(QString, url);
        QFETCH(QString, symbol);
        QCOMPARE(BrowserAddressModel::symbolFor(url.isEmpty() ? std::nullopt : std::optional<QUrl>(QUrl(url))), symbol);
    }

    void theFieldKeepsWhatIsTyped()
    {
        BrowserTab *tab = taskTab();
        finish(tab, QStringLiteral("https://example.com/"));
        BrowserAddressModel model;
        model.setTaskId(IdText::of(task.id));
        // The scheme and the lone slash after the host are left out of the display.
        QCOMPARE(model.text(), QStringLiteral("example.com"));
        QCOMPARE(model.placeholder(), QStringLiteral("Endereço (ex.: localhost:3000 ou /checkout)"));

        // Marks the field as in use. From here the tab's own address changes must not overwrite
        // the text.
        model.setEditing(true);
        model.setText(QStringLiteral("/chec"));
        finish(tab, QStringLiteral("https://example.com/redirecionado/"));
        QCOMPARE(model.text(), QStringLiteral("/chec"));
        // Gives up the draft and takes the address the page has now, not the one it had when
        // typing began. The slash after a path stays, unlike the lone one after a host.
        model.revert();
        QVERIFY(!model.editing());
        QCOMPARE(model.text(), QStringLiteral("example.com/redirecionado/"));

        // Another tab shows its own address, even while typing.
        BrowserTab *general = browsers->manager().newGeneralTab(std::nullopt, true);
        finish(general, QStringLiteral("http://localhost:3000/"));
        model.setEditing(true);
        model.setText(QStringLiteral("algo"));
        // The task id is cleared before the tab id is set, leaving the model with just the general
        // tab to follow.
        model.setTaskId(QString());
        model.setTabId(idOf(general));
        // The draft "algo" belonged to the other tab and is dropped with the switch, although
        // editing was still on.
        QCOMPARE(model.text(), QStringLiteral("localhost:3000"));
        QCOMPARE(model.placeholder(), QStringLiteral("Pesquisar ou digitar endereço"));
    }

    void returnLoadsInTheTab()
    {
        BrowserTab *tab = taskTab();
        finish(tab, QStringLiteral("http://localhost:5173/"));
        BrowserAddressModel model;
        model.setTaskId(IdText::of(task.id));
        // This signal tells the field on screen to give up the keyboard.
        QSignalSpy released(&model, &BrowserAddressModel::released);
        model.setEditing(true);
        model.setText(QStringLiteral("/checkout"));
        // Resolves the text against the tab's page, so /checkout opens on localhost:5173, then
        // ends the editing and releases the field.
        model.go();
        QVERIFY(!model.editing());
        QCOMPARE(released.count(), 1);
        QCOMPARE(pageOf(tab)->loads.last(), QUrl(QStringLiteral("http://localhost:5173/checkout")));
        QVERIFY(model.loading());
        // The text stays as typed until the page's address changes.
        QCOMPARE(model.text(), QStringLiteral("/checkout"));

        // Taken before the blank entry, which must release the field a second time without loading
        // anything.
        const int loads = int(pageOf(tab)->loads.size());
        model.setText(QStringLiteral("  "));
        model.go();
        QCOMPARE(pageOf(tab)->loads.size(), loads);
        QCOMPARE(released.count(), 2);
    }

    // ---- The navigation buttons ----

    void theButtonsFollowTheTab()
    {
        BrowserTab *tab = taskTab();
        FakeBrowserPage *page = pageOf(tab);
        BrowserNavModel model;
        model.setTaskId(IdText::of(task.id));
        QVERIFY(!model.canGoBack());
        QVERIFY(!model.canGoForward());
        QCOMPARE(model.reloadSymbol(), QStringLiteral("arrow.clockwise"));
        QCOMPARE(model.reloadHelp(), QStringLiteral("Recarregar"));
        // With no history both calls must stop in the model; the sum of 0 shows that neither
        // reached the page.
        model.back();
        model.forward();
        QCOMPARE(page->backs + page->forwards, 0);

        // Loaded but not finished, so the tab stays in its loading state and the reload button
        // turns into a stop button.
        page->load(QUrl(QStringLiteral("http://localhost:3000/")));
        QCOMPARE(model.reloadSymbol(), QStringLiteral("xmark"));
        QCOMPARE(model.reloadHelp(), QStringLiteral("Parar"));
        model.reloadOrStop();
        QCOMPARE(page->stops, 1);
        // One button serves both actions, so stopping must not count as a reload too.
        QCOMPARE(page->reloads, 0);

        page->failWith(-102);
        QVERIFY(tab->lastError());
        // The history is announced by the page's signal; the model takes both flags from it.
        Q_EMIT page->historyChanged(true, true);
        QVERIFY(model.canGoBack());
        QVERIFY(model.canGoForward());
        model.back();
        model.forward();
        QCOMPARE(page->backs, 1);
        QCOMPARE(page->forwards, 1);
        // Back and forward leave the error alone; reload clears it.
        QVERIFY(tab->lastError());
        // The flag is changed before the signal goes out, so a listener that reads the page sees
        // the same state it was told. With loading off, the next call reloads instead of stopping.
        page->loading = false;
        Q_EMIT page->loadingChanged(false);
        model.reloadOrStop();
        QVERIFY(!tab->lastError());
        QCOMPARE(page->reloads, 1);
    }

    // ---- On screen ----

    void theConsoleOnScreen()
    {
        BrowserTab *tab = taskTab();
        finish(tab, QStringLiteral("http://localhost:3000/"));
        ScreenTest screen;
        // The task's id is written into the QML, so the console finds its tab by itself, as it
        // would in the app.
        QVERIFY(screen.loadText(QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                               "Rectangle { color: Theme.panel\n"
                                               "BrowserConsole { x: 12; y: 12; width: 596; taskId: \"%1\" } }")
                                    .arg(IdText::of(task.id)).toUtf8(),
                                {620, 194}));
        // The placeholder shows while there are no lines, and it has to come back after the clear
        // at the end.
        QVERIFY(screen.item(QStringLiteral("consolePlaceholder")));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("browserconsole"), QStringLiteral("empty")));

        tab->appendConsole(QStringLiteral("log"), QStringLiteral("[vite] connected."));
        tab->appendConsole(QStringLiteral("info"), QStringLiteral("carrinho carregado"));
        tab->appendConsole(QStringLiteral("warn"), QStringLiteral("Imagem sem largura definida"));
        // The text has two lines, so the picture also covers a row taller than the others.
        tab->appendConsole(QStringLiteral("error"),
                           QStringLiteral("TypeError: Cannot read properties of undefined (reading 'preco')\n"
                                          "    at Carrinho (carrinho.js:42:17)"));
        // Looked up after the lines are added, because the count matters only once there is an
        // error.
        QQuickItem *count = screen.item(QStringLiteral("consoleErrorCount"));
        QVERIFY(count);
        QCOMPARE(count->property("text").toString(), QStringLiteral("1 erro"));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("browserconsole"), QStringLiteral("lines")));

        QVERIFY(screen.click(QStringLiteral("consoleSendButton")));
        // The click just starts the send; the recorded command is what proves it went through.
        QVERIFY(screen.waitUntil([&] { return sent.size() == 1; }, QStringLiteral("the send")));

        // A new line scrolls the list to it.
        for (int i = 0; i < 30; ++i)
            tab->appendConsole(QStringLiteral("log"), QStringLiteral("linha %1").arg(i));
        QQuickItem *lines = screen.item(QStringLiteral("consoleLines"));
        QVERIFY(lines);
        // The scroll follows the layout of the new rows, so reaching the end is waited for.
        QVERIFY(screen.waitUntil([&] { return lines->property("atYEnd").toBool(); }, QStringLiteral("the newest line")));

        QVERIFY(screen.click(QStringLiteral("consoleClearButton")));
        // The button must empty the tab's own lines, not just the list on screen.
        QVERIFY(tab->console().isEmpty());
        QVERIFY(screen.item(QStringLiteral("consolePlaceholder")));
    }

    void theAddressBarOnScreen()
    {
        BrowserTab *tab = taskTab();
        FakeBrowserPage *page = pageOf(tab);
        finish(tab, QStringLiteral("http://localhost:5173/"));
        // History behind but none ahead, so one picture shows both an enabled and a disabled
        // button.
        Q_EMIT page->historyChanged(true, false);
        ScreenTest screen;
        // Both parts get the same task id and no link to each other; they stay in step through the
        // tab they share.
        QVERIFY(screen.loadText(QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                               "Rectangle { color: Theme.panel\n"
                                               "Row { x: 10; y: 8; spacing: 8\n"
                                               "BrowserNavButtons { taskId: \"%1\" }\n"
                                               "BrowserAddressField { width: 420; taskId: \"%1\"; glass: true } } }")
                                    .arg(IdText::of(task.id)).toUtf8(),
                                {560, 46}));
        QQuickItem *field = screen.item(QStringLiteral("addressField"));
        QVERIFY(field);
        QCOMPARE(field->property("text").toString(), QStringLiteral("localhost:5173"));
        QQuickItem *forward = screen.item(QStringLiteral("browserForward"));
        QVERIFY(forward);
        QVERIFY(!forward->isEnabled());
        // The dimming is checked apart from the enabled state, as it is what the user sees.
        QCOMPARE(forward->opacity(), 0.35);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("browseraddress"), QStringLiteral("local")));

        QVERIFY(screen.click(field));
        // Selects the whole address so that the typing replaces it; otherwise /checkout would be
        // added to the old text.
        QVERIFY(screen.key(Qt::Key_A, Qt::ControlModifier));
        // The line break at the end is the Return that opens the address.
        QVERIFY(screen.type(QStringLiteral("/checkout\n")));
        QCOMPARE(page->loads.last(), QUrl(QStringLiteral("http://localhost:5173/checkout")));
        // Opening an address hands the keyboard back, so later keys don't land in the field.
        QVERIFY(!field->hasActiveFocus());
        QCOMPARE(screen.item(QStringLiteral("browserReload"))->property("help").toString(), QStringLiteral("Parar"));
        // The fake page doesn't move forward by itself, so the test announces the progress, and
        // the load stays open for the picture.
        Q_EMIT page->progressChanged(0.4);
        QVERIFY(screen.item(QStringLiteral("addressSpinner")));
        QVERIFY(screen.render(QStringLiteral("browseraddress"), QStringLiteral("loading")));

        // Escape brings the page's address back.
        page->finishAt(QUrl(QStringLiteral("http://localhost:5173/checkout")));
        // The field lost the keyboard when the address was opened, so it needs a new click before
        // it takes any keys.
        QVERIFY(screen.click(field));
        QVERIFY(screen.type(QStringLiteral("xyz")));
        QVERIFY(screen.key(Qt::Key_Escape));
        // "xyz" is gone and the page's address is back, without its scheme and with the path it
        // has now.
        QCOMPARE(field->property("text").toString(), QStringLiteral("localhost:5173/checkout"));
        QVERIFY(!field->hasActiveFocus());

        // Enabled by the history announced at the start, so the click gets through to the page.
        QVERIFY(screen.click(QStringLiteral("browserBack")));
        QCOMPARE(page->backs, 1);
    }
};

QTEST_MAIN(BrowserChromeTest)
#include "tst_browserchrome.moc"
