// The preview of a task copy, run for real: the copy's command through the
// login shell in the copy, on its own port, probed until it answers, and
// stopped with every process it started (by the user, on archive, with all
// others), a restart that an old exit cannot undo, a taken port, the
// statuses that count as an answer, the store's start and stop with what it
// tells the user, and the wait for the site.

#include "PreviewFixture.h"
#include "support/Prerequisites.h"

#include "App/AppBrowsers.h"
#include "Browser/Browsers.h"
#include "Preview/StepPictures.h"
#include "Store/Navigation.h"

#include <QSignalSpy>
#include <QTcpServer>

#include <QCoroTask>

using namespace StoreTest;
using namespace PreviewTest;

namespace {

// A command that leaves children in every way a site's tools do: one in the
// background, one whose parent ended at once (a double fork), one in a
// session of its own, then the site itself.
const QString treeCommand = QStringLiteral(
    "sh -c 'sleep 300 & echo $! >> pids; (sleep 300 & echo $! >> pids); setsid sleep 300 & echo $! >> pids; "
    "exec python3 -m http.server $PORT'");

} // namespace

class PreviewManagerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    std::unique_ptr<PreviewManager> manager;
    std::unique_ptr<QTemporaryDir> folders;
    Project project;
    TaskItem task;
    const QString secretsService = QStringLiteral("dev.varnel.secrets.preview-%1").arg(QCoreApplication::applicationPid());

    QString copyFile(const QString &name) const { return QDir(task.worktree).filePath(name); }

    std::optional<QString> start(const QString &command)
    {
        return QCoro::waitFor(manager->start(task, command));
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        if (!prepareProcess())
            REQUIRE_PREREQUISITE(Prerequisites::missingProgram(QStringLiteral("python3")));
    }

    void init()
    {
        resetCase();
        folders = std::make_unique<QTemporaryDir>();
        store = std::make_unique<AppStore>();
        project = makeProject(QStringLiteral("loja"));
        project.path = folders->filePath(QStringLiteral("loja"));
        QDir().mkpath(project.path);
        task = makeTask(project.id, QStringLiteral("cupom"), TaskStatus::running);
        task.worktree = folders->filePath(QStringLiteral("cupom"));
        QDir().mkpath(task.worktree);
        store->catalog().setProjects({project});
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
        manager = std::make_unique<PreviewManager>(*store, SecretsStore(secretsService));
        TaskPreviews::install(manager.get());
    }

    void cleanup()
    {
        manager.reset();
        store.reset();
        folders.reset();
        qputenv("SHELL", "/bin/sh");
    }

    void becomesReadyOnItsPort()
    {
        task.port = PreviewManager::freePort();
        QSignalSpy changes(manager.get(), &PreviewManager::changed);
        QVERIFY(writeFile(copyFile(QStringLiteral("index.html")), "<h1>cupom</h1>"));
        QCOMPARE(start(QStringLiteral("python3 -m http.server $PORT")), std::nullopt);
        QVERIFY(manager->running(task.id));
        QCOMPARE(changes.count(), 1);
        QVERIFY(readyWithin(*manager, task.id));
        QCOMPARE(changes.count(), 2);
        const auto entry = manager->entry(task.id);
        QCOMPARE(entry->port, int(*task.port));
        QCOMPARE(entry->url(), QUrl(QStringLiteral("http://localhost:%1").arg(*task.port)));

        // A second start changes nothing, whatever its command.
        const qint64 pid = manager->running(task.id)->pid;
        QCOMPARE(start(QStringLiteral("false")), std::nullopt);
        QCOMPARE(manager->running(task.id)->pid, pid);
        QCOMPARE(changes.count(), 2);

        manager->stop(task.id);
        QVERIFY(!manager->entry(task.id));
        QVERIFY(allGone({pid}));
        // Stopping what is not running tells nobody.
        // The stopped process's own end tells once more.
        QVERIFY(QTest::qWaitFor([&] { return changes.count() == 4; }, 5000));
        manager->stop(task.id);
        QTest::qWait(50);
        QCOMPARE(changes.count(), 4);
    }

    // Stopping, archiving and stopping everything each end the whole tree.
    void stopsEndTheWholeTree_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("stop") << "stop";
        QTest::newRow("archive") << "archive";
        QTest::newRow("stop all") << "stopAll";
    }

    void stopsEndTheWholeTree()
    {
        QFETCH(QString, how);
        StepPictures pictures(*manager, {});
        Browsers pages(*store, {});
        AppBrowsers browsers(*store, *manager, pictures, pages);
        store->services().browsers.install(&browsers);

        QCOMPARE(start(treeCommand), std::nullopt);
        QVERIFY(readyWithin(*manager, task.id));
        QVERIFY(QTest::qWaitFor([&] { return pidsIn(copyFile(QStringLiteral("pids"))).size() == 3; }, 5000));
        QList<qint64> pids = pidsIn(copyFile(QStringLiteral("pids")));
        pids << manager->running(task.id)->pid;

        if (how == QLatin1String("stop"))
            manager->stop(task.id);
        else if (how == QLatin1String("archive"))
            store->archive(task.id);
        else {
            manager->stopAll();
            QVERIFY(manager->waitForStops());
        }
        QVERIFY(!manager->entry(task.id));
        QVERIFY2(allGone(pids), "a process of the preview outlived its stop");
        store->services().browsers.install(nullptr);
    }

    // Stopped and started again before the first process ended: that
    // process's late end leaves the new preview alone.
    void lateEndOfAnOldProcessKeepsTheNewOne()
    {
        // A site that takes a second and a half to end once told to.
        QVERIFY(writeFile(copyFile(QStringLiteral("slow.py")), R"(import http.server, os, signal, time
def late(*args):
    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, signal.SIG_IGN)
    time.sleep(1.5)
    os._exit(0)
signal.signal(signal.SIGTERM, late)
signal.signal(signal.SIGHUP, late)
http.server.HTTPServer(("127.0.0.1", int(os.environ["PORT"])), http.server.SimpleHTTPRequestHandler).serve_forever()
)"));
        const QString slowToEnd = QStringLiteral("python3 slow.py");
        QCOMPARE(start(slowToEnd), std::nullopt);
        QVERIFY(readyWithin(*manager, task.id));
        const PreviewManager::Running first = *manager->running(task.id);
        QPointer<QProcess> firstProcess = first.process;

        manager->stop(task.id);
        QCOMPARE(start(slowToEnd), std::nullopt);
        const auto second = manager->running(task.id);
        QVERIFY(second);
        QVERIFY(second->launch != first.launch);
        QVERIFY2(firstProcess, "the first process ended before the new start: nothing was raced");

        // The old process's end is heard (its handle goes) ...
        QVERIFY(QTest::qWaitFor([&] { return firstProcess.isNull(); }, 10000));
        // ... and the new preview stays, and answers.
        QVERIFY(manager->running(task.id));
        QCOMPARE(manager->running(task.id)->launch, second->launch);
        QVERIFY(readyWithin(*manager, task.id));
    }

    // A stored port bound by another program: the run takes a free one;
    // PORT names it while the copy's VARNEL_PORT keeps the stored one, which
    // the task record keeps too.
    void takenStoredPortMoves()
    {
        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::LocalHost, 0));
        const qint64 stored = other.serverPort();
        task.port = stored;
        store->update(task.id, [&](TaskItem &t) { t.port = stored; });

        QCOMPARE(start(QStringLiteral("sh -c 'echo \"$PORT $VARNEL_PORT $BROWSER ${VARNEL_HOME-gone}\" > env; "
                                      "exec python3 -m http.server $PORT'")),
                 std::nullopt);
        QVERIFY(readyWithin(*manager, task.id));
        const int port = manager->entry(task.id)->port;
        QVERIFY(port != stored);
        QCOMPARE(readFile(copyFile(QStringLiteral("env"))).trimmed(),
                 QStringLiteral("%1 %2 none gone").arg(port).arg(stored));
        QCOMPARE(store->task(task.id)->port, std::optional<qint64>(stored));
    }

    void secretsReachTheSite()
    {
        if (!SecretsStore::available())
            QSKIP("Nenhum chaveiro do sistema respondeu no barramento de sessão: rode com scripts/run-tests.sh.");
        SecretsStore secrets(secretsService);
        const QString projectID = project.id.toString(QUuid::WithoutBraces);
        secrets.set(projectID, QStringLiteral("API_KEY"), QStringLiteral("s3gredo"));
        secrets.set(projectID, QStringLiteral("BROWSER"), QStringLiteral("firefox"));
        auto forget = qScopeGuard([&] { secrets.removeAll(projectID); });

        QCOMPARE(start(QStringLiteral("sh -c 'echo \"$API_KEY $BROWSER\" > env; exec python3 -m http.server $PORT'")),
                 std::nullopt);
        QVERIFY(readyWithin(*manager, task.id));
        QCOMPARE(readFile(copyFile(QStringLiteral("env"))).trimmed(), QStringLiteral("s3gredo firefox"));
    }

    // Any answer below 500 means the site is up (a redirect is not
    // followed); 503 throughout leaves it starting.
    void statusesThatCount_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ready");
        QTest::newRow("404") << 404 << true;
        QTest::newRow("302") << 302 << true;
        QTest::newRow("200") << 200 << true;
        QTest::newRow("503") << 503 << false;
    }

    void statusesThatCount()
    {
        QFETCH(int, status);
        QFETCH(bool, ready);
        QVERIFY(writeFile(copyFile(QStringLiteral("server.py")), statusServer));
        QCOMPARE(start(QStringLiteral("python3 server.py %1").arg(status)), std::nullopt);
        if (ready) {
            QVERIFY(readyWithin(*manager, task.id));
            return;
        }
        // Several probes answered, and still starting.
        QVERIFY(QTest::qWaitFor([&] {
            return readFile(copyFile(QStringLiteral("requests"))).count(QLatin1Char('\n')) >= 3;
        }, 20000));
        QVERIFY(manager->running(task.id));
        QVERIFY(!manager->running(task.id)->ready);
    }

    // A command that fails at once shows as starting for a moment, then as
    // not running; a shell that cannot be launched reports why, with no entry.
    void failures()
    {
        QSignalSpy changes(manager.get(), &PreviewManager::changed);
        QCOMPARE(start(QStringLiteral("exit 3")), std::nullopt);
        QVERIFY(QTest::qWaitFor([&] { return !manager->entry(task.id) && changes.count() >= 1; }, 10000));

        // A copy folder that is gone: the cd fails.
        task.worktree = folders->filePath(QStringLiteral("sumiu"));
        QCOMPARE(start(QStringLiteral("python3 -m http.server $PORT")), std::nullopt);
        QVERIFY(QTest::qWaitFor([&] { return !manager->entry(task.id); }, 10000));

        qputenv("SHELL", folders->filePath(QStringLiteral("nenhum-shell")).toUtf8());
        const std::optional<QString> failure = start(QStringLiteral("python3 -m http.server $PORT"));
        QVERIFY(failure);
        QVERIFY(!failure->isEmpty());
        QVERIFY(!manager->entry(task.id));
    }

    // The store's toggle: a command of only spaces falls back to the guess
    // from the project folder; a second toggle stops it.
    void toggleStartsAndStops()
    {
        store->catalog().editProjects([](QList<Project> &projects) { projects[0].previewCommand = QStringLiteral("  \n"); });
        QVERIFY(writeFile(QDir(project.path).filePath(QStringLiteral("index.html")), "<h1>loja</h1>"));
        QVERIFY(writeFile(copyFile(QStringLiteral("index.html")), "<h1>cupom</h1>"));
        Previews::toggle(*store, task.id);
        QVERIFY(readyWithin(*manager, task.id));
        QVERIFY(!store->navigation().errorMessage());
        const qint64 pid = manager->running(task.id)->pid;
        Previews::toggle(*store, task.id);
        QVERIFY(!manager->entry(task.id));
        QVERIFY(allGone({pid}));
    }

    void toggleTellsWhatWentWrong()
    {
        // Nothing set and nothing to guess in the project folder.
        Previews::toggle(*store, task.id);
        QVERIFY(QTest::qWaitFor([&] { return store->navigation().errorMessage().has_value(); }, 5000));
        QCOMPARE(*store->navigation().errorMessage(),
                 QStringLiteral("Não achei como subir o site desse projeto. Diga o comando em Ajustes do projeto → Prévia ao vivo."));
        QVERIFY(!manager->entry(task.id));

        store->navigation().dismissError();
        store->catalog().editProjects([](QList<Project> &projects) { projects[0].previewCommand = QStringLiteral("python3 -m http.server $PORT"); });
        qputenv("SHELL", folders->filePath(QStringLiteral("nenhum-shell")).toUtf8());
        Previews::toggle(*store, task.id);
        QVERIFY(QTest::qWaitFor([&] { return store->navigation().errorMessage().has_value(); }, 5000));
        QVERIFY(store->navigation().errorMessage()->startsWith(QStringLiteral("Não deu pra subir a prévia.\n\n")));
        QVERIFY(store->navigation().errorMessage()->size() > QStringLiteral("Não deu pra subir a prévia.\n\n").size());
        QVERIFY(!manager->entry(task.id));

        // An unknown task or project: nothing at all.
        store->navigation().dismissError();
        Previews::toggle(*store, QUuid::createUuid());
        store->catalog().setProjects({});
        Previews::toggle(*store, task.id);
        QTest::qWait(100);
        QVERIFY(!store->navigation().errorMessage());
        QVERIFY(!manager->entry(task.id));
    }

    // Waiting for the copy's site: started with the activity line, its
    // address once it answers; none without a project.
    void ensurePreviewWaitsForTheSite()
    {
        store->catalog().editProjects([](QList<Project> &projects) { projects[0].previewCommand = QStringLiteral("python3 -m http.server $PORT"); });
        const std::optional<QUrl> url = QCoro::waitFor(Previews::ensure(*store, task));
        QVERIFY(url);
        QCOMPARE(*url, manager->entry(task.id)->url());
        QVERIFY(manager->entry(task.id)->ready);
        QCOMPARE(store->live().activity().value(task.id), QStringLiteral("Navegador: subindo o site da cópia"));

        // Ready already: the address at once, the activity line left alone.
        store->live().editActivity([&](IdTextMap &activity) { activity.remove(task.id); });
        QCOMPARE(QCoro::waitFor(Previews::ensure(*store, task)), url);
        QVERIFY(!store->live().activity().contains(task.id));

        TaskItem orphan = task;
        orphan.id = QUuid::createUuid();
        orphan.projectID = QUuid::createUuid();
        QCOMPARE(QCoro::waitFor(Previews::ensure(*store, orphan)), std::nullopt);

        // A command that ends at once: none, without waiting out the checks.
        TaskItem failing = task;
        failing.id = QUuid::createUuid();
        failing.worktree = folders->filePath(QStringLiteral("sumiu"));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(QCoro::waitFor(Previews::ensure(*store, failing)), std::nullopt);
        QVERIFY(clock.elapsed() < 20000);
    }

    // A second caller while the first one's start is still under way waits
    // for that start, instead of reading it as no site.
    void aStartUnderWayIsAwaited()
    {
        store->catalog().editProjects([](QList<Project> &projects) { projects[0].previewCommand = QStringLiteral("python3 -m http.server $PORT"); });
        std::optional<std::optional<QUrl>> first;
        std::optional<std::optional<QUrl>> second;
        const auto into = [](QCoro::Task<std::optional<QUrl>> running, std::optional<std::optional<QUrl>> *out) -> QCoro::Task<void> {
            *out = co_await std::move(running);
        };
        QCoro::Task<void> a = into(Previews::ensure(*store, task), &first);
        QTRY_VERIFY_WITH_TIMEOUT(manager->launching(task.id) || manager->entry(task.id), 20000);
        QCoro::Task<void> b = into(Previews::ensure(*store, task), &second);
        QTRY_VERIFY_WITH_TIMEOUT(first && second, 60000);
        QVERIFY(*first);
        QCOMPARE(*second, *first);
    }
};

QTEST_GUILESS_MAIN(PreviewManagerTest)
#include "tst_previewmanager.moc"
