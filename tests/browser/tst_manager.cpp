// The browser's tabs: a task's tab made once and closed with its data on
// archive, the general tabs' selection rules, their saved list and its
// restore, the general browser screen, and the reload after a step.

#include "store/StoreTestEnv.h"

#include "Browser/BrowseApproval.h"
#include "Browser/BrowserManager.h"
#include "Browser/BrowserTab.h"
#include "Store/Navigation.h"
#include "support/FakeBrowserPage.h"

#include <QSettings>
#include <QtTest>

// Drives a real BrowserManager, with a real store and approval, over fake pages that record what
// they are told to load, reload or close. A case acts through the manager or plays the page's side
// with finishAt() and the page's signals, then compares the tab list, the selection, the page's
// counters and the addresses kept in QSettings. QtTest runs init() and cleanup() around each case
// and each data row, so the objects never carry over. Work that may end after the call returns is
// polled with QTRY_COMPARE, which keeps the event loop turning; something that must not happen is
// checked after a fixed wait.
class ManagerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBrowserEngine> engine;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<BrowseApproval> approval;
    // Declared last because members are destroyed in reverse order: the manager is built on
    // references to the store and the approval, so it has to go before them.
    std::unique_ptr<BrowserManager> manager;
    TaskItem task;

    // Opens QSettings anew for each read, so it sees what the manager has stored by then. A key
    // that was never written reads as an empty list.
    QStringList saved() const { return QSettings().value(BrowserManager::kSavedKey).toStringList(); }
    QList<BrowserTab *> tabs() const { return manager->general(); }
    // The cast is unchecked. It holds because the tabs' pages here are fakes; a tab with another
    // kind of page would make it undefined behaviour.
    FakeBrowserPage *pageOf(BrowserTab *tab) const { return static_cast<FakeBrowserPage *>(tab->page()); }

private Q_SLOTS:
    void initTestCase() { StoreTest::isolateProcess(); }

    // The order matters: the approval takes the store by reference and the manager takes both. The
    // task is in the store before the manager exists, and the member copy is what the cases pass
    // to tab().
    void init()
    {
        StoreTest::resetCase();
        engine = std::make_unique<FakeBrowserEngine>();
        store = std::make_unique<AppStore>();
        const Project project = StoreTest::makeProject("loja");
        task = StoreTest::makeTask(project.id, "rodape", TaskStatus::running);
        store->catalog().setProjects({project});
        store->setTasks({task});
        approval = std::make_unique<BrowseApproval>(*store);
        manager = std::make_unique<BrowserManager>(*store, *approval);
    }

    // Takes things down in the reverse order of init(). The manager goes first, as it refers to
    // the approval and the store, and the engine goes last, after the tabs and their pages.
    void cleanup()
    {
        manager.reset();
        approval.reset();
        store.reset();
        engine.reset();
    }

    void aTaskHasOneTabUntilItIsArchived()
    {
        QVERIFY(!manager->existingTab(task.id));
        BrowserTab *tab = manager->tab(task);
        // Asking again gives the same pointer, so callers may call tab() freely without making a
        // second page.
        QCOMPARE(manager->tab(task), tab);
        QCOMPARE(tab->task(), std::optional<QUuid>(task.id));
        QCOMPARE(tab->shotsDir(), task.worktree + "/.varnel/shots");
        QCOMPARE(manager->tabById(tab->id()), tab);
        FakeBrowserPage *page = pageOf(tab);
        QCOMPARE(page->task, std::optional<QUuid>(task.id));
        QVERIFY(page->loads.isEmpty());

        // The fake page is read right after this call, before the event loop runs again. The tab
        // is therefore gone from the manager at once, while the data's removal may come later and
        // is polled for.
        manager->closeTask(task.id);
        QVERIFY(!manager->existingTab(task.id));
        QVERIFY(page->closedDown);
        // Its data goes once its page is gone.
        QTRY_COMPARE(engine->removedData, QList<QUuid>{task.id});
    }

    void aTaskWithNoTabThisRunLosesItsDataOnArchive()
    {
        // The cookies and logins of an earlier run are on disk although
        // nothing opened the task's browser since the start.
        manager->closeTask(task.id);
        // Compared at once, not polled: with no page to wait for, the removal is already asked of
        // the engine when closeTask() returns. No page is made just to reach the data either.
        QCOMPARE(engine->removedData, QList<QUuid>{task.id});
        QVERIFY(!manager->existingTab(task.id));
        QVERIFY(engine->pages.isEmpty());
    }

    void closingTheOnlyGeneralTabLeavesAnEmptyOne()
    {
        // The second argument says whether the new tab becomes the selected one.
        BrowserTab *only = manager->newGeneralTab(QUrl("https://shop.example/"), true);
        // Plays the page arriving at its address, after which the manager has stored it without
        // being asked to save.
        pageOf(only)->finishAt(QUrl("https://shop.example/"));
        QCOMPARE(saved(), QStringList{"https://shop.example/"});
        manager->closeGeneral(only->id());
        QCOMPARE(tabs().size(), 1);
        QVERIFY(tabs().first() != only);
        QCOMPARE(manager->selectedGeneral(), std::optional<QUuid>(tabs().first()->id()));
        // The replacement tab has no address, so it adds nothing to the saved list.
        QCOMPARE(saved(), QStringList());
    }

    // The list starts as a, b, c with a selected. Closing c leaves a selected. Closing the
    // selected d, last in a, b, d, falls back to b, the new last one. Closing the selected a,
    // first in a, b, e, selects b, which takes over its place.
    void closingMovesTheSelectionOnlyWhenTheSelectedTabGoes()
    {
        BrowserTab *a = manager->newGeneralTab(std::nullopt, true);
        BrowserTab *b = manager->newGeneralTab(std::nullopt, false);
        BrowserTab *c = manager->newGeneralTab(std::nullopt, false);
        manager->closeGeneral(c->id());
        QCOMPARE(manager->selectedGeneralTab(), a);
        BrowserTab *d = manager->newGeneralTab(std::nullopt, true);
        manager->closeGeneral(d->id());
        QCOMPARE(manager->selectedGeneralTab(), b);
        BrowserTab *e = manager->newGeneralTab(std::nullopt, false);
        manager->setSelectedGeneral(a->id());
        manager->closeGeneral(a->id());
        QCOMPARE(manager->selectedGeneralTab(), b);
        QCOMPARE(tabs(), (QList<BrowserTab *>{b, e}));
        // A selection that names no tab counts as the first.
        manager->setSelectedGeneral(QUuid::createUuid());
        // The unknown id stands for b, the first tab, so closing b counts as closing the selected
        // one. Afterwards the stored selection is a real id again, that of e.
        manager->closeGeneral(b->id());
        QCOMPARE(manager->selectedGeneralTab(), e);
        QCOMPARE(manager->selectedGeneral(), std::optional<QUuid>(e->id()));
    }

    // With a, b, c and c selected, a step forward goes from index 2 to 3 and wraps to a; a step
    // back from index 0 wraps to c. A lone tab stays selected.
    void movingWraps()
    {
        BrowserTab *a = manager->newGeneralTab(std::nullopt, true);
        manager->moveGeneral(1);
        QCOMPARE(manager->selectedGeneralTab(), a);
        BrowserTab *b = manager->newGeneralTab(std::nullopt, false);
        BrowserTab *c = manager->newGeneralTab(std::nullopt, true);
        manager->moveGeneral(1);
        QCOMPARE(manager->selectedGeneralTab(), a);
        manager->moveGeneral(-1);
        QCOMPARE(manager->selectedGeneralTab(), c);
        manager->setSelectedGeneral(QUuid::createUuid());
        // The unknown selection counts as index 0, so one step forward lands on b.
        manager->moveGeneral(1);
        QCOMPARE(manager->selectedGeneralTab(), b);
    }

    void duplicatingPutsTheCopyRightAfter()
    {
        BrowserTab *a = manager->newGeneralTab(std::nullopt, true);
        BrowserTab *b = manager->newGeneralTab(QUrl("https://b.example/"), false);
        BrowserTab *c = manager->newGeneralTab(std::nullopt, false);
        pageOf(b)->finishAt(QUrl("https://b.example/"));
        // This tab has no address, so there is nothing to copy and the list stays at three.
        manager->duplicateGeneral(a->id());
        QCOMPARE(tabs().size(), 3);
        manager->duplicateGeneral(b->id());
        QCOMPARE(tabs().size(), 4);
        // The copy sits at index 2, between b and c, and is selected. Unlike a restored tab it
        // loads its address straight away, which is why it has nothing pending.
        BrowserTab *copy = tabs().at(2);
        QCOMPARE(tabs(), (QList<BrowserTab *>{a, b, copy, c}));
        QCOMPARE(manager->selectedGeneralTab(), copy);
        QCOMPARE(pageOf(copy)->loads, QList<QUrl>{QUrl("https://b.example/")});
        QVERIFY(!copy->pendingURL());
    }

    // An id that names no tab spares none. Unlike closeGeneral() on the last tab, this leaves the
    // list empty and the selection unset.
    void closingTheOthersOfNoTabClosesAll()
    {
        BrowserTab *a = manager->newGeneralTab(std::nullopt, true);
        manager->newGeneralTab(std::nullopt, false);
        manager->closeOtherGeneral(a->id());
        QCOMPARE(tabs(), QList<BrowserTab *>{a});
        manager->closeOtherGeneral(QUuid::createUuid());
        QVERIFY(tabs().isEmpty());
        QVERIFY(!manager->selectedGeneral());
    }

    void savedTabsComeBackPendingAtMostTwelve()
    {
        QStringList addresses;
        for (int i = 0; i < 15; ++i)
            addresses.append(QString("https://s%1.example/").arg(i));
        addresses[3] = "about:blank";
        // Not a usable address. It still takes its place in the list, as an empty tab at index 4,
        // instead of being skipped.
        addresses[4] = "::nada::";
        QSettings().setValue(BrowserManager::kSavedKey, addresses);

        // Takes s0 to s11 out of the fifteen entries. The addresses are only kept as pending: no
        // page has been told to load anything yet.
        manager->restoreGeneral();
        QCOMPARE(tabs().size(), 12);
        QCOMPARE(manager->selectedGeneralTab(), tabs().first());
        QCOMPARE(tabs().first()->pendingURL(), std::optional<QUrl>(QUrl("https://s0.example/")));
        QVERIFY(!tabs().at(4)->pendingURL());
        for (BrowserTab *tab : tabs())
            QVERIFY(pageOf(tab)->loads.isEmpty());
        manager->saveGeneral();
        // "about:blank" and the empty tab are left out.
        QCOMPARE(saved().size(), 10);
        QCOMPARE(saved().last(), QString("https://s11.example/"));

        // A second restore adds nothing while tabs exist, so the count stays at twelve.
        manager->restoreGeneral();
        QCOMPARE(tabs().size(), 12);
    }

    void restoringWhileTabsExistWaitsForAnEmptyList()
    {
        QSettings().setValue(BrowserManager::kSavedKey, QStringList{"https://a.example/", "https://b.example/"});
        BrowserTab *open = manager->newGeneralTab(std::nullopt, true);
        manager->restoreGeneral();
        QCOMPARE(tabs(), QList<BrowserTab *>{open});
        manager->closeOtherGeneral(QUuid::createUuid());
        // Stored again so that the second restore doesn't depend on what closing the tabs left
        // under the key.
        QSettings().setValue(BrowserManager::kSavedKey, QStringList{"https://a.example/", "https://b.example/"});
        manager->restoreGeneral();
        QCOMPARE(tabs().size(), 2);
    }

    void aWrongSavedValueReadsAsNothing()
    {
        QSettings().setValue(BrowserManager::kSavedKey, 42);
        // Showing the browser with no tabs has to end with one tab, even when the stored value is
        // a number and not a list.
        manager->showBrowser();
        QCOMPARE(tabs().size(), 1);
    }

    void showingTheBrowserLeavesTheTask()
    {
        Navigation &navigation = store->navigation();
        // Both are set beforehand so that the checks below show them being cleared, not merely
        // never set.
        navigation.setSelectedTaskID(task.id);
        navigation.setShowingAgents(true);
        manager->showBrowser();
        QVERIFY(!navigation.selectedTaskID());
        QVERIFY(!navigation.showingAgents());
        QVERIFY(navigation.showingBrowser());
        QCOMPARE(tabs().size(), 1);
        QCOMPARE(manager->selectedGeneralTab(), tabs().first());
    }

    // A reload needs both a local address (localhost, loopback or a file) and at least one changed
    // file: the last row has a local address but zero files.
    void aStepReloadsALocalPage_data()
    {
        QTest::addColumn<QString>("address"); // empty: no address
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("reloaded");
        QTest::newRow("localhost") << "http://localhost:3000/" << 1 << true;
        QTest::newRow("loopback") << "http://127.0.0.1:8080/" << 2 << true;
        QTest::newRow("file") << "file:///tmp/varnel-test/rodape/index.html" << 1 << true;
        QTest::newRow("remote") << "https://shop.example/" << 1 << false;
        QTest::newRow("blank") << "about:blank" << 1 << false;
        QTest::newRow("no address") << "" << 1 << false;
        QTest::newRow("no change") << "http://localhost:3000/" << 0 << false;
    }

    void aStepReloadsALocalPage()
    {
        QFETCH(QString, address);
        QFETCH(int, files);
        QFETCH(bool, reloaded);
        Turn turn = StoreTest::makeTurn(1, 3, 0);
        turn.files = files;
        manager->afterTurnDelayMs = 50;
        manager->afterTurn(task.id, turn); // no tab yet: none is made
        QVERIFY(!manager->existingTab(task.id));
        BrowserTab *tab = manager->tab(task);
        if (!address.isEmpty())
            pageOf(tab)->finishAt(QUrl(address));
        // Puts an error on the tab as a second witness: a reload clears it, and without a reload
        // it stays.
        Q_EMIT pageOf(tab)->failed(-102, QString());
        manager->afterTurn(task.id, turn);
        if (reloaded) {
            QTRY_COMPARE(pageOf(tab)->reloads, 1);
            QVERIFY(!tab->lastError());
        } else {
            // A reload that never comes can't be polled for, so this waits six times the 50 ms
            // delay before looking.
            QTest::qWait(300);
            QCOMPARE(pageOf(tab)->reloads, 0);
            QVERIFY(tab->lastError());
        }
    }

    // A step's reload waits for a flow replay (or an agent's command) that
    // holds the page, then comes once.
    void aStepsReloadWaitsForThePageToBeLetGo()
    {
        Turn turn = StoreTest::makeTurn(1, 3, 0);
        turn.files = 1;
        // With no delay of its own, the reload can be held back by nothing but the agent's drive.
        manager->afterTurnDelayMs = 0;
        BrowserTab *tab = manager->tab(task);
        pageOf(tab)->finishAt(QUrl(QStringLiteral("http://localhost:3000/")));
        tab->beginAgentDrive();
        manager->afterTurn(task.id, turn);
        // Two steps end while the page is held, yet they add up to one reload. The wait after the
        // first reload gives a second one time to show up.
        manager->afterTurn(task.id, turn);
        QTest::qWait(300);
        QCOMPARE(pageOf(tab)->reloads, 0);
        tab->endAgentDrive();
        QTRY_COMPARE(pageOf(tab)->reloads, 1);
        QTest::qWait(200);
        QCOMPARE(pageOf(tab)->reloads, 1);
    }
};

// No GUI application is needed, as the pages are fakes, but QTRY_COMPARE and qWait still need the
// core application's event loop.
QTEST_GUILESS_MAIN(ManagerTest)
#include "tst_manager.moc"
