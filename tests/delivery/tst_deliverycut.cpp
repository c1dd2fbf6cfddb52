// A delivery cut short while git merges, and the next start. The delivery
// runs in a child process (this program started again with --deliver) over
// the data folder of this one; the project's own pre-merge-commit hook
// holds the merge until this program lets it go. The child is then killed
// with SIGKILL, or quits normally, and a start (the store loaded again and
// the start's settling, as the app's entry runs it) must find the checkout
// either merged and recorded, or as it was before with the task still to be
// reviewed, and say which. Every wait is on a file or a process.

#include "steps/StepsTestEnv.h"

#include "Delivery/Deliver.h"
#include "Delivery/DeliveryJournal.h"
#include "Foundation/Paths.h"
#include "Git/Worktrees.h"
#include "Lifecycle/StepJobs.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <QCoroTask>

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char kDeliver[] = "--deliver";

// The child: the store on the shared data folder delivers the task by
// merge, archiving it; it quits when the file `quit` appears.
int deliverInChild(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VarnelTests"));
    QCoreApplication::setApplicationName(QStringLiteral("steps"));
    const QUuid task(QString::fromLocal8Bit(argv[2]));
    const QString scratch = QString::fromLocal8Bit(argv[3]);
    AppStore store;
    store.load();
    auto run = [&store, task]() -> QCoro::Task<> {
        co_await Deliver::deliver(&store, task, DeliverMode::merge, QStringLiteral("Notas"), true, false, false);
        QCoreApplication::quit();
    };
    QTimer::singleShot(0, &app, [&run] { run(); });
    QTimer quitWatch;
    QObject::connect(&quitWatch, &QTimer::timeout, &app, [scratch] {
        if (QFile::exists(scratch + QStringLiteral("/quit"))) {
            QFile(scratch + QStringLiteral("/quitting")).open(QIODevice::WriteOnly);
            QCoreApplication::quit();
        }
    });
    quitWatch.start(20);
    const int code = app.exec();
    store.waitForWrites();
    return code;
}

template<class F>
bool waitFor(F done, int ms = 120000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        QThread::usleep(500);
    }
    return true;
}

} // namespace

class DeliveryCutTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_scratch{QStringLiteral("/tmp/vdc-XXXXXX")};

    QString scratch(const QString &name) const { return m_scratch.filePath(name); }

    static void touch(const QString &path)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    // What the killed app left running (git, its hook) is reaped here: this
    // program is their subreaper.
    static bool reapAll()
    {
        return waitFor([] {
            int status = 0;
            const pid_t reaped = ::waitpid(-1, &status, WNOHANG);
            return reaped < 0 && errno == ECHILD;
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        StepsTest::isolateProcess();
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    }

    void cutShort_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("hookExit");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<QString>("said");
        // The hook lets git go after the kill: git commits the merge with
        // nobody left to read what it prints.
        QTest::newRow("killed, merge goes in") << u"kill"_qs << 0 << true << u"terminei a junção"_qs;
        // The start comes while git still waits in the hook.
        QTest::newRow("killed, start while git runs") << u"killEarlyStart"_qs << 0 << true << u"terminei a junção"_qs;
        // The hook refuses: the merge is left begun and never committed.
        QTest::newRow("killed, merge refused") << u"kill"_qs << 1 << false << u"desfiz o que ela tinha começado"_qs;
        // A normal quit while git waits in the hook.
        QTest::newRow("quit") << u"quit"_qs << 0 << true << u"terminei a junção"_qs;
    }

    void cutShort()
    {
        QFETCH(QString, end);
        QFETCH(int, hookExit);
        QFETCH(bool, delivered);
        QFETCH(QString, said);

        QDir(StepsTest::home()).removeRecursively();
        QDir().mkpath(StepsTest::home());
        for (const QString &name : {u"gitpid"_qs, u"go"_qs, u"quit"_qs, u"quitting"_qs})
            QFile::remove(scratch(name));
        TempGitRepo repo;
        Project project;
        project.name = QStringLiteral("loja");
        project.path = repo.path();

        // A task with one saved step, waiting for review, on disk.
        TaskItem task;
        {
            AppStore store;
            store.catalog().setProjects({project});
            const Worktrees::Created made = Worktrees::create(repo.path(), project.name, QStringLiteral("NOTAS"));
            task.projectID = project.id;
            task.title = QStringLiteral("NOTAS");
            task.agent = AgentKind::claude;
            task.branch = made.branch;
            task.worktree = made.path;
            task.baseCommit = made.base;
            store.editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
            QFile f(task.worktree + QStringLiteral("/notas.txt"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("notas\n");
            f.close();
            bool called = false;
            Steps::snapshot(store, task.id, TurnKind::agent, std::nullopt, std::nullopt, false,
                            [&](std::optional<Turn>) { called = true; });
            QVERIFY(waitFor([&] { return called; }));
            store.update(task.id, [](TaskItem &t) { t.status = TaskStatus::review; });
            store.save();
            store.waitForWrites();
            store.gitQueue().pool()->waitForDone();
        }
        const QString before = repo.git({"rev-parse", "HEAD"}).trimmed();

        // The project's hook: it says which git runs it, then holds the
        // merge until `go` appears.
        const QString hook = repo.path() + QStringLiteral("/.git/hooks/pre-merge-commit");
        QFile h(hook);
        QVERIFY(h.open(QIODevice::WriteOnly));
        h.write(QStringLiteral("#!/bin/sh\necho $PPID > '%1.tmp' && mv '%1.tmp' '%1'\n"
                               "while [ ! -e '%2' ]; do sleep 0.02; done\nexit %3\n")
                    .arg(scratch(u"gitpid"_qs), scratch(u"go"_qs))
                    .arg(hookExit)
                    .toUtf8());
        h.close();
        QVERIFY(QFile::setPermissions(hook, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QProcess app;
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.setStandardOutputFile(QProcess::nullDevice());
        app.start(QCoreApplication::applicationFilePath(),
                  {QString::fromLatin1(kDeliver), task.id.toString(QUuid::WithoutBraces), m_scratch.path()});
        QVERIFY(app.waitForStarted(30000));
        QVERIFY2(waitFor([&] { return QFile::exists(scratch(u"gitpid"_qs)) || app.state() != QProcess::Running; }),
                 "the merge never reached the hook");
        QVERIFY2(QFile::exists(scratch(u"gitpid"_qs)), "the delivery ended before the merge");

        if (end == u"quit"_qs) {
            touch(scratch(u"quit"_qs));
            // The app has left its event loop while git waits on the hook.
            QVERIFY(waitFor([&] { return QFile::exists(scratch(u"quitting"_qs)); }));
            touch(scratch(u"go"_qs));
            QVERIFY(app.waitForFinished(120000));
        } else {
            ::kill(pid_t(app.processId()), SIGKILL);
            QVERIFY(app.waitForFinished(30000));
            if (end == u"kill"_qs) {
                touch(scratch(u"go"_qs));
                QVERIFY(reapAll());
            }
        }

        // The start.
        AppStore store;
        store.load();
        bool settled = false;
        auto start = [&store, &settled]() -> QCoro::Task<> {
            co_await DeliveryJournal::settleAtStart(&store);
            settled = true;
        };
        start();
        if (end == u"killEarlyStart"_qs)
            touch(scratch(u"go"_qs));
        QVERIFY(waitFor([&] { return settled; }));
        QVERIFY(waitFor([] { return DeliveryJournal::all().isEmpty(); }));
        store.waitForWrites();
        QVERIFY(reapAll());

        QVERIFY2(!QFile::exists(repo.path() + QStringLiteral("/.git/MERGE_HEAD")), "a merge is left half done");
        const std::optional<TaskItem> now = store.task(task.id);
        QVERIFY(now);
        const QStringList head = repo.git({"rev-list", "--parents", "-n", "1", "HEAD"}).trimmed().split(u' ');
        if (delivered) {
            QCOMPARE(head.size(), 3);
            QCOMPARE(head.at(1), before);
            QCOMPARE(head.at(2), repo.git({"rev-parse", "refs/heads/" + task.branch}).trimmed());
            QVERIFY(now->deliveredAt);
            QVERIFY(now->archived);
        } else {
            QCOMPARE(head.at(0), before);
            QVERIFY(!now->deliveredAt);
            QVERIFY(!now->archived);
            QCOMPARE(now->status, TaskStatus::review);
            QCOMPARE(repo.git({"status", "--porcelain", "--untracked-files=no"}).trimmed(), QString());
        }
        const QString message = store.navigation().errorMessage().value_or(QString());
        QVERIFY2(message.contains(said), qPrintable(message));
        QVERIFY(message.contains(u"NOTAS"_qs));

        // A second start finds nothing left to do.
        AppStore again;
        again.load();
        QVERIFY(DeliveryJournal::all().isEmpty());
        QCOMPARE(again.task(task.id)->deliveredAt.has_value(), delivered);
    }
};

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], kDeliver) == 0)
        return deliverInChild(argc, argv);
    QCoreApplication app(argc, argv);
    DeliveryCutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_deliverycut.moc"
