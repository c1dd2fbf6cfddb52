// The sync monitor over a fixture store with real repositories: which
// projects get a status, when a full refresh runs (start, activation after 60
// seconds, never two at once), pruning, and that only real changes are
// announced.

#include "Delivery/GitSyncMonitor.h"
#include "Store/Navigation.h"

#include "delivery/GitSyncRig.h"
#include "store/StoreTestEnv.h"

#include <QSignalSpy>
#include <QTimer>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace StoreTest;

class TestGitSyncMonitor : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    std::unique_ptr<GitSyncMonitor> monitor;
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);

    static Project projectAt(const QString &name, const QString &path)
    {
        Project project = makeProject(name);
        project.path = path;
        return project;
    }

    bool refreshed()
    {
        if (!monitor->isRefreshing())
            return true;
        QSignalSpy finished(monitor.get(), &GitSyncMonitor::refreshFinished);
        return finished.wait(60000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        TempGitRepo::isolateGitConfiguration();
    }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
        monitor = std::make_unique<GitSyncMonitor>(store.get());
        monitor->clock = [this] { return now; };
    }

    void cleanup()
    {
        monitor.reset();
        AppStore::setShared(nullptr);
        store.reset();
    }

    void whichProjectsGetAStatus()
    {
        SyncRig::Remote ahead, behind, demo, closed;
        ahead.commitHere(u"a.txt"_s);
        behind.commitThere(u"b.txt"_s);
        demo.commitHere(u"a.txt"_s);
        closed.commitHere(u"a.txt"_s);
        TempGitRepo solo; // no upstream
        Project pAhead = projectAt(u"loja"_s, ahead.project.path());
        Project pBehind = projectAt(u"blog"_s, behind.project.path());
        Project pDemo = projectAt(u"demo"_s, demo.project.path());
        pDemo.demo = true;
        Project pClosed = projectAt(u"antigo"_s, closed.project.path());
        pClosed.closed = true;
        Project pSolo = projectAt(u"solo"_s, solo.path());
        Project pGone = projectAt(u"sumiu"_s, u"/nao/existe"_s);
        store->catalog().setProjects({pAhead, pBehind, pDemo, pClosed, pSolo, pGone});

        auto *timer = monitor->findChild<QTimer *>(u"syncRefreshTimer"_s);
        QVERIFY(timer);
        QVERIFY(!timer->isActive());
        monitor->start();
        QVERIFY(monitor->isStarted());
        QCOMPARE(monitor->lastRefresh(), std::optional(now));
        // Then every five minutes.
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 300 * 1000);
        QVERIFY(refreshed());

        QCOMPARE(monitor->status(pAhead.id)->chip(), u"↑1"_s);
        // The colleague's commit is known only through the fetch.
        QCOMPARE(monitor->status(pBehind.id)->chip(), u"↓1"_s);
        QVERIFY(monitor->status(pClosed.id));
        QVERIFY(!monitor->status(pDemo.id));
        QVERIFY(!monitor->status(pSolo.id));
        QVERIFY(!monitor->status(pGone.id));
        QCOMPARE(monitor->statuses().size(), 3);

        // A second start does nothing.
        now = now.addSecs(120);
        monitor->start();
        QVERIFY(!monitor->isRefreshing());
        QCOMPARE(monitor->lastRefresh(), std::optional(now.addSecs(-120)));

        // A removed project keeps its status until the next full refresh.
        store->catalog().setProjects({pAhead, pDemo, pClosed, pSolo});
        QVERIFY(monitor->status(pBehind.id));
        monitor->refreshAll();
        QVERIFY(refreshed());
        QVERIFY(!monitor->status(pBehind.id));
        QVERIFY(monitor->status(pAhead.id));
    }

    void activationRefreshesAfterAMinute_data()
    {
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("refreshes");
        QTest::newRow("59 s") << 59 << false;
        QTest::newRow("60 s") << 60 << true;
        QTest::newRow("10 min") << 600 << true;
    }
    void activationRefreshesAfterAMinute()
    {
        QFETCH(int, after);
        QFETCH(bool, refreshes);
        SyncRig::Remote remote;
        store->catalog().setProjects({projectAt(u"loja"_s, remote.project.path())});
        monitor->start();
        const QDateTime began = now;
        QVERIFY(refreshed());

        now = began.addSecs(after);
        store->navigation().setAppActive(false);
        store->navigation().setAppActive(true); // the app becomes active again
        QCOMPARE(monitor->isRefreshing(), refreshes);
        QCOMPARE(monitor->lastRefresh(), std::optional(refreshes ? now : began));
        QVERIFY(refreshed());
    }

    void noProjectsRecordsNoRefresh()
    {
        SyncRig::Remote remote;
        Project demo = projectAt(u"demo"_s, remote.project.path());
        demo.demo = true;
        store->catalog().setProjects({demo});
        monitor->start();
        QVERIFY(!monitor->isRefreshing());
        QVERIFY(!monitor->lastRefresh());

        // So the next activation refreshes at once.
        Project loja = projectAt(u"loja"_s, remote.project.path());
        store->catalog().setProjects({demo, loja});
        now = now.addSecs(1);
        monitor->becameActive();
        QCOMPARE(monitor->lastRefresh(), std::optional(now));
        QVERIFY(refreshed());
        QVERIFY(monitor->status(loja.id));
    }

    // A remote that never answers holds the projects after it back only
    // until its fetch times out, and its own chip shows before the fetch.
    void silentRemoteHoldsTheOthersBackOnlyUntilItsTimeout()
    {
        SyncRig::SilentPort silent;
        SyncRig::Remote hanging, next;
        hanging.commitHere(u"a.txt"_s);
        hanging.project.git({u"remote"_s, u"set-url"_s, u"origin"_s, silent.url(u"loja.git"_s)});
        next.commitThere(u"b.txt"_s);
        Project first = projectAt(u"lenta"_s, hanging.project.path());
        Project second = projectAt(u"blog"_s, next.project.path());
        store->catalog().setProjects({first, second});
        monitor->fetchTimeout = 1;
        QSignalSpy changed(monitor.get(), &GitSyncMonitor::statusChanged);
        monitor->refreshAll();
        QVERIFY(changed.wait(60000));
        QCOMPARE(monitor->status(first.id)->ahead, 1); // before any network
        QVERIFY(monitor->isRefreshing());
        QVERIFY(refreshed());
        QCOMPARE(monitor->status(first.id)->ahead, 1);
        QCOMPARE(monitor->status(second.id)->behind, 1);
    }

    void onlyRealChangesAreAnnounced()
    {
        SyncRig::Remote remote;
        Project loja = projectAt(u"loja"_s, remote.project.path());
        store->catalog().setProjects({loja});
        QSignalSpy changed(monitor.get(), &GitSyncMonitor::statusChanged);
        monitor->refreshAll();
        const QDateTime first = now;
        // A request while one runs is dropped.
        now = now.addSecs(5);
        monitor->refreshAll();
        QCOMPARE(monitor->lastRefresh(), std::optional(first));
        QVERIFY(refreshed());
        QCOMPARE(changed.count(), 1);

        // Nothing changed: nobody is told.
        monitor->refreshAll();
        QVERIFY(refreshed());
        QCOMPARE(changed.count(), 1);

        // One project refreshed on its own, after a commit.
        remote.commitHere(u"a.txt"_s);
        QCoro::waitFor(monitor->refresh(loja, false));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(monitor->status(loja.id)->ahead, 1);
        QVERIFY(!monitor->isRefreshing());
    }
};

QTEST_GUILESS_MAIN(TestGitSyncMonitor)
#include "tst_gitsyncmonitor.moc"
