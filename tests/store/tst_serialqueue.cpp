// The store's one git queue with real processes: a git command that hangs
// (in a hook of the repository) is ended by its time-out and the jobs
// behind it run; a command stopped by the time-out is never taken for a
// success; jobs of every result shape come back on the main thread, in the
// order they were queued, behind blocks queued without waiting.

#include "store/StoreTestEnv.h"
#include "support/ProcessGone.h"
#include "support/TempGitRepo.h"

#include "Git/Git.h"
#include "Git/GitError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <optional>

using namespace StoreTest;

namespace {

// Drives the store's git queue and Git::run with real processes and threads. Small shell scripts
// written here serve as a repository hook or as the git program itself, and a hook reports back
// through a file. The queue cases start a coroutine that queues its jobs and awaits them, while
// the test thread processes events until a flag is set; without those events the coroutine would
// not resume. The time-out and the program outlast a case, so cleanup puts them back.
void writeScript(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    // Closing writes the text out, and it must come before the script is run: a system can refuse
    // to execute a file that is still open for writing.
    file.close();
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

// A missing file reads as empty, which toLongLong turns into 0; the check that the hook's id is
// above 0 catches that. Trimming removes the newline that echo adds.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

constexpr int kWaitMs = 120000; // a loaded machine, never the measure of anything

} // namespace

class SerialQueueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        TempGitRepo::isolateGitConfiguration();
    }
    void init() { resetCase(); }
    // QtTest runs this after a failed case too, so the one-second limit or the fake program does
    // not carry over into the next one.
    void cleanup()
    {
        Git::setTimeout(0);
        Git::setProgram(QString());
    }

    void aHungGitHookIsEndedAndTheQueueMovesOn()
    {
        TempGitRepo repo;
        const QString pidFile = repo.filePath(".git/hook.pid");
        // Git runs this hook from the top of the work tree, so the relative path in the script is
        // the pidFile above. The sleep of 600 seconds outlasts both the limit of 1 second and the
        // wait of 120, so the hook can't end by itself in time.
        writeScript(repo.filePath(".git/hooks/pre-commit"),
                    "#!/bin/sh\necho $$ > .git/hook.pid\nsleep 600\n");
        Git::setTimeout(1);
        AppStore store;

        QString failure;
        int behind = 0;
        QStringList order;
        bool done = false;
        // The captures live in the lambda object and not in the coroutine's frame, so driver has
        // to stay alive until the coroutine is done.
        auto driver = [&](AppStore *s) -> QCoro::Task<void> {
            auto commit = [path = repo.path(), &order] {
                order << QStringLiteral("commit start");
                try {
                    // Hooks run only where the app acts for the person.
                    Git::run({QStringLiteral("commit"), QStringLiteral("--allow-empty"), QStringLiteral("-m"),
                              QStringLiteral("x")},
                             path, {}, Git::Hooks::person);
                } catch (...) {
                    // Noted only when the command throws, then passed on so that the co_await
                    // below receives the error. A commit that went through would leave this entry
                    // out and fail the order check.
                    order << QStringLiteral("commit end");
                    throw;
                }
            };
            auto next = [&order] {
                order << QStringLiteral("next");
                return 42;
            };
            // Both jobs are queued before either is awaited, so the second really waits behind the
            // hanging commit.
            auto first = s->runGit(std::move(commit));
            auto second = s->runGit(std::move(next));
            try {
                co_await first;
            } catch (const GitError &e) {
                failure = e.message();
            }
            behind = co_await second;
            done = true;
        };
        auto task = driver(&store);
        QTRY_VERIFY_WITH_TIMEOUT(done, kWaitMs);

        QCOMPARE(behind, 42);
        QCOMPARE(order, (QStringList{"commit start", "commit end", "next"}));
        QVERIFY2(failure.startsWith(QStringLiteral("git commit: passou de 1 segundos sem terminar")), qPrintable(failure));
        // The hook went with the command.
        const qint64 hook = readAll(pidFile).toLongLong();
        QVERIFY(hook > 0);
        ProcessGone watch({hook});
        QTRY_VERIFY_WITH_TIMEOUT(watch.gone(hook), kWaitMs);
    }

    void aCommandStoppedByTheTimeOutIsNoSuccess()
    {
        // Exits cleanly when told to stop, after printing half an answer.
        QTemporaryDir dir;
        const QString fake = dir.filePath("git");
        // The shell sleeps in the background and waits, because a trap runs only once a foreground
        // command has ended, while wait is interrupted at once. The result is exit code 0 with
        // "parcial" printed, so neither the code nor the output tells that the command was
        // stopped.
        writeScript(fake, "#!/bin/sh\necho parcial\ntrap 'exit 0' TERM\nsleep 600 &\nwait\n");
        Git::setProgram(fake);
        Git::setTimeout(1);

        QString failure;
        try {
            const QString out = Git::run({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, dir.path());
            QFAIL(qPrintable(QStringLiteral("taken for an answer: ") + out));
        } catch (const GitError &e) {
            failure = e.message();
        }
        QVERIFY2(failure.startsWith(QStringLiteral("git rev-parse: passou de 1 segundos sem terminar e foi "
                                                   "interrompido.")),
                 qPrintable(failure));
    }

    void everyResultShapeComesBackOnTheMainThreadInOrder()
    {
        AppStore store;
        QThread *const main = QThread::currentThread();
        std::atomic<bool> gate{false};
        QStringList order;
        QList<bool> onWorker;
        QList<bool> resumedOnMain;
        // Starts with a value, so the final comparison with an empty optional proves that the
        // job's empty result was assigned.
        std::optional<int> empty = 7;
        QString text;
        QString error;
        bool done = false;

        // A block nobody waits for is queued first and holds the queue until
        // the gate opens: every job behind it waits its turn.
        store.gitQueue().pool()->start([&] {
            while (!gate.load())
                QThread::msleep(5);
            order << QStringLiteral("direct");
        });
        auto driver = [&](AppStore *s) -> QCoro::Task<void> {
            auto nothing = [&] {
                onWorker << (QThread::currentThread() != main);
                order << QStringLiteral("void");
            };
            auto none = [&]() -> std::optional<int> {
                order << QStringLiteral("optional");
                return std::nullopt;
            };
            auto word = [&] {
                order << QStringLiteral("text");
                return QStringLiteral("pronto");
            };
            auto fails = [&]() -> int {
                order << QStringLiteral("throws");
                throw GitError(QStringLiteral("git status: não é um repositório."));
            };
            auto a = s->runGit(std::move(nothing));
            auto b = s->runGit(std::move(none));
            auto c = s->runGit(std::move(word));
            auto d = s->runGit(std::move(fails));
            // Opened after the four jobs are queued behind the blocked one. A job that bypassed
            // the queue could get into the list ahead of "direct".
            gate = true;
            co_await a;
            resumedOnMain << (QThread::currentThread() == main);
            empty = co_await b;
            resumedOnMain << (QThread::currentThread() == main);
            text = co_await c;
            try {
                co_await d;
            } catch (const GitError &e) {
                error = e.message();
            }
            // Reached after the catch, so this covers resuming with an exception as well as with a
            // result.
            resumedOnMain << (QThread::currentThread() == main);
            done = true;
        };
        auto task = driver(&store);
        QTRY_VERIFY_WITH_TIMEOUT(done, kWaitMs);

        QCOMPARE(order, (QStringList{"direct", "void", "optional", "text", "throws"}));
        QCOMPARE(onWorker, QList<bool>{true});
        QCOMPARE(resumedOnMain, (QList<bool>{true, true, true}));
        QCOMPARE(empty, std::optional<int>());
        QCOMPARE(text, QStringLiteral("pronto"));
        QCOMPARE(error, QStringLiteral("git status: não é um repositório."));
    }

    void aJobOutlivesTheCallerThatStoppedWaiting()
    {
        AppStore store;
        std::atomic<bool> gate{false};
        std::atomic<bool> ran{false};
        bool resumed = false;
        auto driver = [&](AppStore *s) -> QCoro::Task<void> {
            auto work = [&] {
                while (!gate.load())
                    QThread::msleep(5);
                ran = true;
            };
            co_await s->runGit(std::move(work));
            resumed = true;
        };
        {
            // The coroutine runs up to its first co_await during this call, so its job is already
            // queued when the handle goes. The gate is still closed then, so the job can't have
            // finished.
            auto task = driver(&store);
        } // the caller's handle is gone while its job waits
        gate = true;
        QTRY_VERIFY_WITH_TIMEOUT(ran.load(), kWaitMs);
        // Waiting for both flags also keeps the locals alive for as long as the job and the
        // coroutine refer to them.
        QTRY_VERIFY_WITH_TIMEOUT(resumed, kWaitMs);
    }
};

QTEST_GUILESS_MAIN(SerialQueueTest)
#include "tst_serialqueue.moc"
