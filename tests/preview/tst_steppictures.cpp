// The pictures of a task copy's running site after each saved step, with a
// shooter that stands in for the web engine: taken one at a time after the
// wait, only of a ready preview that is still the same process on the same
// port, never of an error page or a failed load, written whole or not at
// all.

#include "PreviewFixture.h"
#include "support/Prerequisites.h"

#include "App/AppBrowsers.h"
#include "Browser/Browsers.h"
#include "Foundation/Paths.h"
#include "Preview/PreviewShooter.h"
#include "Preview/StepPictures.h"
#include "Preview/StepShots.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>

using namespace StoreTest;
using namespace PreviewTest;

namespace {

class FakeShooter final : public PreviewShooter
{
public:
    struct Shot
    {
        QUrl url;
        qint64 at = 0; // ms since the clock started
    };

    FakeShooter() { install(this); }

    QElapsedTimer clock;
    QList<Shot> shots;
    int inFlight = 0;
    int mostInFlight = 0;
    int takesMs = 150;
    bool fails = false;
    // Runs while the page "loads".
    std::function<void()> during;

    QCoro::Task<std::optional<QImage>> capture(QUrl url) override
    {
        shots.append({url, clock.elapsed()});
        mostInFlight = std::max(mostInFlight, ++inFlight);
        if (during)
            during();
        co_await QCoro::sleepFor(std::chrono::milliseconds(takesMs));
        --inFlight;
        if (fails)
            co_return std::nullopt;
        QImage image(64, 40, QImage::Format_RGB32);
        image.fill(QColor(QStringLiteral("#3366cc")));
        co_return image;
    }
};

// A site whose first answer (the preview's probe) comes at once and every
// later one only after three seconds, as a server rebuilding after a step.
const char *slowServer = R"(import http.server, os, time
class Handler(http.server.BaseHTTPRequestHandler):
    served = 0
    def do_GET(self):
        Handler.served += 1
        if Handler.served > 1:
            time.sleep(3)
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()
    def log_message(self, *args):
        pass
http.server.HTTPServer(("127.0.0.1", int(os.environ["PORT"])), Handler).serve_forever()
)";

Turn step(qint64 index, qint64 files)
{
    Turn turn = makeTurn(index, 3, 1);
    turn.files = files;
    return turn;
}

} // namespace

class StepPicturesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    std::unique_ptr<PreviewManager> manager;
    std::unique_ptr<StepPictures> pictures;
    std::unique_ptr<FakeShooter> shooter;
    std::unique_ptr<QTemporaryDir> folders;
    Project project;
    int taken = 0;

    TaskItem addTask(const QString &title)
    {
        TaskItem t = makeTask(project.id, title, TaskStatus::running);
        t.worktree = folders->filePath(title);
        QDir().mkpath(t.worktree);
        writeFile(QDir(t.worktree).filePath(QStringLiteral("index.html")), "<h1>" + title.toUtf8() + "</h1>");
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(t); });
        return t;
    }

    bool startReady(const TaskItem &t)
    {
        if (QCoro::waitFor(manager->start(t, QStringLiteral("python3 -m http.server $PORT"))))
            return false;
        return readyWithin(*manager, t.id);
    }

    // Every picture asked for was dealt with (`count` since the test began).
    bool settle(int count = 1)
    {
        return QTest::qWaitFor([&] { return settled->count() >= count && pictures->pending() == 0; }, 20000);
    }
    std::unique_ptr<QSignalSpy> settled;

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
        taken = 0;
        folders = std::make_unique<QTemporaryDir>();
        store = std::make_unique<AppStore>();
        project = makeProject(QStringLiteral("loja"));
        store->catalog().setProjects({project});
        manager = std::make_unique<PreviewManager>(*store);
        pictures = std::make_unique<StepPictures>(*manager, [this] { ++taken; });
        pictures->waitMs = 300;
        settled = std::make_unique<QSignalSpy>(pictures.get(), &StepPictures::settled);
        shooter = std::make_unique<FakeShooter>();
        shooter->clock.start();
    }

    void cleanup()
    {
        shooter.reset();
        settled.reset();
        pictures.reset();
        manager.reset();
        store.reset();
        folders.reset();
    }

    void waitsThenWritesTheStepsPicture()
    {
        QCOMPARE(StepPictures(*manager, {}).waitMs, 2500);
        const TaskItem t = addTask(QStringLiteral("cupom"));
        QVERIFY(startReady(t));
        // Through what the store calls after a step.
        StepPictures &queue = *pictures;
        Browsers pages(*store, {});
        AppBrowsers browsers(*store, *manager, queue, pages);
        const qint64 asked = shooter->clock.elapsed();
        browsers.previewAfter(t.id, step(4, 2));
        QVERIFY(settle());
        QCOMPARE(shooter->shots.size(), 1);
        QVERIFY(shooter->shots[0].at - asked >= pictures->waitMs * 95 / 100);
        QCOMPARE(shooter->shots[0].url, manager->entry(t.id)->url());
        const QString path = StepShots::shot(t.id, 4);
        QVERIFY(path.startsWith(Paths::root()));
        const QImage written = StepShots::load(t.id, 4);
        QCOMPARE(written.size(), QSize(64, 40));
        QCOMPARE(taken, 1);
    }

    // No picture for a step without changed files, without a preview, or
    // with one still starting.
    void nothingToPhotograph()
    {
        const TaskItem t = addTask(QStringLiteral("cupom"));
        pictures->after(t.id, step(1, 1)); // no preview
        QVERIFY(writeFile(QDir(t.worktree).filePath(QStringLiteral("server.py")), statusServer));
        QCOMPARE(QCoro::waitFor(manager->start(t, QStringLiteral("python3 server.py 503"))), std::nullopt);
        pictures->after(t.id, step(2, 1)); // starting
        manager->stop(t.id);
        QVERIFY(startReady(t));
        pictures->after(t.id, step(3, 0)); // no files changed
        // Nothing was queued, so nothing can come later.
        QCOMPARE(pictures->pending(), 0);
        QVERIFY(shooter->shots.isEmpty());
        QCOMPARE(taken, 0);
    }

    // Steps of two tasks close together: one picture at a time, in order,
    // each of its own task's site.
    void oneAtATime()
    {
        const TaskItem a = addTask(QStringLiteral("cupom"));
        const TaskItem b = addTask(QStringLiteral("frete"));
        QVERIFY(startReady(a));
        QVERIFY(startReady(b));
        shooter->takesMs = 400;
        pictures->after(a.id, step(1, 1));
        pictures->after(b.id, step(1, 3));
        pictures->after(a.id, step(2, 1));
        QCOMPARE(pictures->pending(), 3);
        QVERIFY(settle(3));
        QCOMPARE(shooter->mostInFlight, 1);
        QCOMPARE(shooter->shots.size(), 3);
        QCOMPARE(shooter->shots[0].url, manager->entry(a.id)->url());
        QCOMPARE(shooter->shots[1].url, manager->entry(b.id)->url());
        QCOMPARE(shooter->shots[2].url, manager->entry(a.id)->url());
        // Each waited its own time after the one before (Qt's coarse timers
        // may fire up to 5 % early).
        QVERIFY(shooter->shots[1].at - shooter->shots[0].at >= (shooter->takesMs + pictures->waitMs) * 95 / 100);
        QVERIFY(StepShots::readable(a.id, 1) && StepShots::readable(b.id, 1) && StepShots::readable(a.id, 2));
        QCOMPARE(taken, 3);
    }

    // The preview stopped, or stopped and started again, while the picture
    // waited or loaded: no picture (it could show another site).
    void skippedWhenThePreviewChanged_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("stopped during the wait") << "stop-wait";
        QTest::newRow("restarted during the wait") << "restart-wait";
        QTest::newRow("stopped while loading") << "stop-load";
    }

    void skippedWhenThePreviewChanged()
    {
        QFETCH(QString, when);
        const TaskItem t = addTask(QStringLiteral("cupom"));
        QVERIFY(startReady(t));
        if (when == QLatin1String("stop-load"))
            shooter->during = [&] { manager->stop(t.id); };
        pictures->after(t.id, step(5, 1));
        if (when == QLatin1String("stop-wait")) {
            manager->stop(t.id);
        } else if (when == QLatin1String("restart-wait")) {
            manager->stop(t.id);
            QVERIFY(startReady(t));
        }
        QVERIFY(settle());
        QCOMPARE(shooter->shots.size(), when == QLatin1String("stop-load") ? 1 : 0);
        QVERIFY(!QFileInfo::exists(StepShots::shot(t.id, 5)));
        QCOMPARE(taken, 0);
    }

    // A site that is up but answers with an error (a missing page, a
    // failing server) is never photographed.
    void noPictureOfAnErrorPage()
    {
        const TaskItem t = addTask(QStringLiteral("cupom"));
        QVERIFY(writeFile(QDir(t.worktree).filePath(QStringLiteral("server.py")), statusServer));
        QCOMPARE(QCoro::waitFor(manager->start(t, QStringLiteral("python3 server.py 404"))), std::nullopt);
        QVERIFY(readyWithin(*manager, t.id));
        pictures->after(t.id, step(3, 1));
        QVERIFY(settle());
        QVERIFY(shooter->shots.isEmpty());
        QVERIFY(!QFileInfo::exists(StepShots::shot(t.id, 3)));
        QCOMPARE(taken, 0);
    }

    // A site slow to answer after the step still gets its picture.
    void aSlowPageIsStillPhotographed()
    {
        const TaskItem t = addTask(QStringLiteral("cupom"));
        QVERIFY(writeFile(QDir(t.worktree).filePath(QStringLiteral("server.py")), slowServer));
        QCOMPARE(QCoro::waitFor(manager->start(t, QStringLiteral("python3 server.py"))), std::nullopt);
        QVERIFY(readyWithin(*manager, t.id));
        pictures->after(t.id, step(8, 1));
        QVERIFY(settle());
        QCOMPARE(shooter->shots.size(), 1);
        QVERIFY(StepShots::readable(t.id, 8));
        QCOMPARE(taken, 1);
    }

    // A page that failed leaves no picture, and an earlier one of the same
    // step as it was.
    void failedCaptureLeavesNoPicture()
    {
        const TaskItem t = addTask(QStringLiteral("cupom"));
        QVERIFY(startReady(t));
        shooter->fails = true;
        pictures->after(t.id, step(6, 1));
        QVERIFY(settle());
        QCOMPARE(shooter->shots.size(), 1);
        QVERIFY(!QFileInfo::exists(StepShots::shot(t.id, 6)));

        QVERIFY(QDir().mkpath(QFileInfo(StepShots::shot(t.id, 7)).absolutePath()));
        QVERIFY(writeFile(StepShots::shot(t.id, 7), "earlier"));
        pictures->after(t.id, step(7, 1));
        QVERIFY(settle(2));
        QCOMPARE(readFile(StepShots::shot(t.id, 7)), QStringLiteral("earlier"));
        QCOMPARE(taken, 0);
    }

    // The write is whole or nothing: a picture that cannot be written (a
    // null image, a folder that cannot be made) changes no file.
    void writeIsAllOrNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a/b/1.png"));
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(StepPictures::write(image, path));
        QCOMPARE(QImage(path).size(), QSize(10, 10));

        QVERIFY(!StepPictures::write(QImage(), path));
        QCOMPARE(QImage(path).size(), QSize(10, 10));

        QVERIFY(writeFile(dir.filePath(QStringLiteral("file")), "x"));
        QVERIFY(!StepPictures::write(image, dir.filePath(QStringLiteral("file/1.png"))));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("file")});
    }
};

QTEST_GUILESS_MAIN(StepPicturesTest)
#include "tst_steppictures.moc"
