// The serial chain of main-thread jobs and the serial git queue: strict
// order with jobs that suspend, jobs queued from inside a job, failures that
// do not stop the chain, and results and errors handed back from the queue.

#include "store/StoreTestEnv.h"

#include "Git/Git.h"
#include "Git/GitError.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <atomic>
#include <vector>
#include <stdexcept>
#include <thread>

using namespace StoreTest;

namespace {

QCoro::Task<void> sleepMs(int ms)
{
    // The timer is a local of the coroutine, so it lives in the coroutine frame and survives the
    // suspension.
    QTimer timer;
    timer.setSingleShot(true);
    // Started before the await, because its timeout is what resumes the coroutine. The thread's
    // event loop keeps running meanwhile, so a job that wrongly started early would get its chance
    // to do so.
    timer.start(ms);
    co_await timer;
}

// Awaits work on another thread, like a job that waits for a child process.
QCoro::Task<void> offThread(int ms)
{
    // The sleep blocks a pool thread and leaves the main thread free. The capture is by value
    // because the lambda runs on that other thread.
    co_await QtConcurrent::run([ms] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
}

} // namespace

class JobChainTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }
    void init() { resetCase(); }

    void jobsRunOneAfterAnotherInOrder()
    {
        AppStore store;
        QStringList events;
        // A plain bool is enough here: the job bodies run on the main thread and can interleave
        // only where they suspend.
        bool inside = false;
        bool overlapped = false;
        auto job = [&](QString name, int waitMs, bool thread) -> JobChain::Job {
            // After the co_await the body reads name again from the closure, not from the
            // coroutine frame, so the chain has to keep the job object alive until its coroutine
            // ends.
            return [&, name, waitMs, thread]() -> QCoro::Task<void> {
                if (inside)
                    overlapped = true;
                inside = true;
                events.append(name + QStringLiteral(" start"));
                if (thread)
                    co_await offThread(waitMs);
                else
                    co_await sleepMs(waitMs);
                events.append(name + QStringLiteral(" end"));
                inside = false;
            };
        };
        // The waits shrink from 120 to 10 to 0 ms. Were the jobs started together, C would end
        // first and A last, so the expected order can only come from real waiting.
        store.enqueue(job(QStringLiteral("A"), 120, true));
        store.enqueue(job(QStringLiteral("B"), 10, false));
        store.enqueue(job(QStringLiteral("C"), 0, false));
        // Queuing returns before the first job has started.
        QVERIFY(events.isEmpty());
        QTRY_COMPARE(events.size(), 6);
        QVERIFY(!overlapped);
        QCOMPARE(events, (QStringList{QStringLiteral("A start"), QStringLiteral("A end"),
                                      QStringLiteral("B start"), QStringLiteral("B end"),
                                      QStringLiteral("C start"), QStringLiteral("C end")}));
    }

    void jobQueuedFromAJobRunsAfterIt()
    {
        AppStore store;
        QStringList events;
        store.enqueue([&]() -> QCoro::Task<void> {
            events.append(QStringLiteral("outer start"));
            // Queued while the outer job is still running. The 20 ms wait that follows gives the
            // inner job time to cut in, yet "inner" must come after "outer end".
            store.enqueue([&]() -> QCoro::Task<void> {
                events.append(QStringLiteral("inner"));
                co_return;
            });
            co_await sleepMs(20);
            events.append(QStringLiteral("outer end"));
        });
        QTRY_COMPARE(events.size(), 3);
        QCOMPARE(events, (QStringList{QStringLiteral("outer start"), QStringLiteral("outer end"),
                                      QStringLiteral("inner")}));
    }

    void failingJobDoesNotStopTheChain()
    {
        AppStore store;
        QStringList failures;
        connect(store.chain(), &JobChain::jobFailed, this, [&](const QString &w) { failures.append(w); });
        bool second = false;
        store.enqueue([]() -> QCoro::Task<void> {
            // Suspending first makes the exception leave a resumed coroutine, not the call that
            // started the job.
            co_await sleepMs(1);
            throw std::runtime_error("falhou");
        });
        store.enqueue([&]() -> QCoro::Task<void> {
            second = true;
            co_return;
        });
        QTRY_VERIFY(second);
        // The signal carries the what() text, and a single entry shows that the second job
        // reported no failure.
        QCOMPARE(failures, QStringList{QStringLiteral("falhou")});
    }

    // A chain that goes away (its store with it) while a job waits: the job
    // may still finish, but nothing of the chain runs after it.
    void chainGoneWhileAJobWaitsRunsNothingMore()
    {
        // Held by a raw pointer so that the test picks the moment of destruction, in the middle of
        // the first job's wait.
        auto *chain = new JobChain;
        bool started = false;
        bool ended = false;
        bool second = false;
        chain->enqueue([&]() -> QCoro::Task<void> {
            started = true;
            co_await sleepMs(30);
            ended = true;
        });
        chain->enqueue([&]() -> QCoro::Task<void> {
            second = true;
            co_return;
        });
        QTRY_VERIFY(started);
        delete chain;
        QTRY_VERIFY(ended);
        // Another 50 ms of event loop lets a wrongly started second job show itself; a check right
        // after the first job ended could come too soon.
        QTest::qWait(50);
        QVERIFY(!second);
    }

    void gitQueueRunsSeriallyAndHandsBackResultsAndErrors()
    {
        AppStore store;
        std::atomic<int> running{0};
        std::atomic<bool> overlapped{false};
        QList<int> results;
        QString error;
        bool done = false;

        auto work = [&](int n) {
            return [&, n] {
                // fetch_add returns the count before the addition: 0 for work running alone, 1 for
                // work that starts while another is inside. The 20 ms sleep widens the window for
                // such an overlap.
                if (running.fetch_add(1) != 0)
                    overlapped = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                running.fetch_sub(1);
                return n;
            };
        };
        auto driver = [&](AppStore *s) -> QCoro::Task<void> {
            std::vector<SerialQueue::Pending<int>> started;
            // All four are started before the first is awaited. Awaiting each one in turn would
            // make them serial whatever the queue did.
            for (int i = 0; i < 4; ++i)
                started.push_back(s->runGit(work(i)));
            for (auto &t : started)
                results.append(co_await t);
            try {
                co_await s->runGit([]() -> int { throw std::runtime_error("git falhou"); });
            } catch (const std::runtime_error &e) {
                error = QString::fromUtf8(e.what());
            }
            done = true;
        };
        auto task = driver(&store);
        QTRY_VERIFY(done);
        QVERIFY(!overlapped);
        QCOMPARE(results, (QList<int>{0, 1, 2, 3}));
        QCOMPARE(error, QStringLiteral("git falhou"));
    }

    void gitErrorsReachTheAwaitingCaller()
    {
        AppStore store;
        QTemporaryDir notARepo;
        const QString folder = notARepo.path();
        QString message;
        bool done = false;
        auto driver = [&](AppStore *s) -> QCoro::Task<void> {
            // The work is a named local: GCC 12 destroys a temporary passed
            // as an argument inside a co_await expression twice.
            auto work = [folder] {
                return Git::run({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, folder);
            };
            try {
                // An error of any other type would pass this catch and leave done false, so the
                // queue has to hand GitError back with its type intact.
                co_await s->runGit(std::move(work));
            } catch (const GitError &e) {
                message = e.message();
            }
            done = true;
        };
        auto task = driver(&store);
        QTRY_VERIFY(done);
        QVERIFY(!message.isEmpty());
    }
};

// The guiless main still creates a core application, whose event loop the timers and futures need.
QTEST_GUILESS_MAIN(JobChainTest)
#include "tst_jobchain.moc"
