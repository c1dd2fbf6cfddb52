// The app killed with SIGKILL after it took a request of the real `varnel`
// tool and before it answered, then started again: the tool, still waiting,
// gets one answer, and exactly one task exists for the request. The app runs
// as a child process (this program started again with --serve) with all its
// services against a temporary data folder and a real repository; every
// wait is on a file or a process, never on a fixed time.

#include "AppServices.h"
#include "Foundation/Paths.h"
#include "Foundation/PrivateFiles.h"
#include "Lifecycle/UnrecordedCopies.h"
#include "Store/AppStore.h"
#include "Store/PersistedState.h"
#include "Terminal/TerminalManager.h"
#include "support/BuildPaths.h"
#include "support/TempGitRepo.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <QCoroTask>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char kServe[] = "--serve";

void identify()
{
    QCoreApplication::setOrganizationName(QStringLiteral("VarnelTests"));
    QCoreApplication::setApplicationName(QStringLiteral("claimrestart"));
}

// The child: the whole app on the data folder of VARNEL_HOME; writes `ready`
// once its start is done.
int serve(int argc, char **argv, const QString &ready)
{
    QApplication app(argc, argv);
    identify();
    QSettings().setValue(QStringLiteral("varnel.terminals.persist"), false);
    AppStore store;
    TerminalManager terminals;
    AppServices services(store, terminals);
    store.start(true);
    UnrecordedCopies::settleAtStart(store);
    auto announce = [&store, ready]() -> QCoro::Task<> {
        co_await store.runGit([] {});
        PrivateFiles::writeAtomically(ready, QByteArrayLiteral("1"));
    };
    QTimer::singleShot(0, &app, [&announce] { announce(); });
    return app.exec();
}

// This program's children as the kernel lists them.
QList<pid_t> childProcesses()
{
    QList<pid_t> found;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(tid + QStringLiteral("/children")));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &word : file.readAll().split(' ')) {
            bool ok = false;
            const pid_t pid = pid_t(word.trimmed().toLongLong(&ok));
            if (ok)
                found.append(pid);
        }
    }
    return found;
}

template<class F>
bool waitUntil(F done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::usleep(200);
    }
    return true;
}

} // namespace

class ClaimRestartTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_scratch{QStringLiteral("/tmp/vcl-XXXXXX")};
    std::unique_ptr<TempGitRepo> m_repo;
    QProcess m_app;
    int m_starts = 0;

    QString home() const { return m_scratch.filePath(QStringLiteral("home")); }
    QString rpc() const { return QDir(home()).filePath(QStringLiteral("rpc")); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &key : env.keys()) {
            if (key.startsWith(QLatin1String("VARNEL_")))
                env.remove(key);
        }
        env.insert(QStringLiteral("VARNEL_HOME"), home());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_scratch.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    bool startApp()
    {
        const QString ready = m_scratch.filePath(QStringLiteral("ready-%1").arg(++m_starts));
        m_app.setProcessEnvironment(environment());
        m_app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_app.setStandardOutputFile(QProcess::nullDevice());
        m_app.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kServe), ready});
        if (!m_app.waitForStarted(30000))
            return false;
        return waitUntil([&] { return QFile::exists(ready) || m_app.state() != QProcess::Running; }, 120000)
            && QFile::exists(ready);
    }

    // SIGKILL to the app alone; what it started (git) runs on to its end and,
    // this program being their subreaper, is reaped here before the app
    // starts again. The waiting tool is left alone.
    void killApp(qint64 tool)
    {
        ::kill(pid_t(m_app.processId()), SIGKILL);
        m_app.waitForFinished(30000);
        waitUntil(
            [tool] {
                bool others = false;
                for (const pid_t pid : childProcesses()) {
                    if (pid == pid_t(tool))
                        continue;
                    others = true;
                    int status = 0;
                    ::waitpid(pid, &status, WNOHANG);
                }
                return !others;
            },
            120000);
    }

    QList<TaskItem> savedTasks() const
    {
        QFile file(Paths::state());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const std::optional<PersistedState> state = PersistedState::read(file);
        return state ? state->tasks : QList<TaskItem>();
    }

    int tasksTitled(const QString &title) const
    {
        int count = 0;
        for (const TaskItem &task : savedTasks())
            count += task.title == title ? 1 : 0;
        return count;
    }

    bool hasFileEnding(const char *suffix) const
    {
        for (const QString &name : QDir(rpc()).entryList(QDir::Files)) {
            if (name.endsWith(QLatin1String(suffix)))
                return true;
        }
        return false;
    }

    int copies() const
    {
        return QDir(QDir(Paths::worktrees()).filePath(QStringLiteral("loja")))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
            .size();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_scratch.isValid());
        QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        qputenv("VARNEL_HOME", home().toUtf8());
        Paths::ensure();
        m_repo = std::make_unique<TempGitRepo>();

        PersistedState doc;
        Project loja;
        loja.id = QUuid::createUuid();
        loja.name = QStringLiteral("Loja");
        loja.path = m_repo->path();
        doc.projects = {loja};
        doc.selectedProjectID = loja.id;
        AgentProfile helper = AgentProfile::ofKind(AgentKind::custom);
        helper.name = QStringLiteral("Ajudante");
        helper.command = QStringLiteral("cat");
        helper.maxParallel = 100;
        doc.profiles = {helper};
        QVERIFY(PrivateFiles::writeAtomically(Paths::state(), doc.encode()));
    }

    void cleanup()
    {
        if (m_app.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_app.processId()), SIGKILL);
            m_app.waitForFinished(30000);
        }
    }

    // Killed at the claim (before anything is made), while the task copy is
    // made, and once the task is on disk (the answer may be out by then:
    // the outcome must be the same).
    void killedAfterTheClaim_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::newRow("right after the claim") << "claim";
        QTest::newRow("while the copy is made") << "copy";
        QTest::newRow("once the task is saved") << "saved";
    }

    void killedAfterTheClaim()
    {
        QFETCH(QString, moment);
        const QString prompt = QStringLiteral("Pedido morto %1").arg(moment);
        QVERIFY2(startApp(), "the app did not start");
        const int copiesBefore = copies();

        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.start(BuildPaths::cliProgram(), {"new", "--project", "loja", "--agent", "Ajudante", prompt});
        QVERIFY(tool.waitForStarted(30000));

        bool seen = false;
        if (moment == QLatin1String("claim")) {
            // The claim is kept as "<id>.work" until the answer is out; a
            // claim that is not kept is seen as the copy it makes.
            seen = waitUntil([&] { return hasFileEnding(".work") || copies() > copiesBefore; }, 120000);
        } else if (moment == QLatin1String("copy")) {
            seen = waitUntil([&] { return copies() > copiesBefore; }, 120000);
        } else {
            seen = waitUntil([&] { return tasksTitled(prompt) > 0; }, 120000);
        }
        QVERIFY2(seen, "the awaited moment never came");
        killApp(tool.processId());
        if (moment == QLatin1String("claim"))
            QVERIFY2(hasFileEnding(".work") && !hasFileEnding(".req"), "the claim was not kept");

        QVERIFY2(startApp(), "the app did not start again");
        QVERIFY(tool.waitForFinished(200000));
        const QByteArray out = tool.readAllStandardOutput();
        const QByteArray err = tool.readAllStandardError();
        QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0, err.constData());
        QCOMPARE(out, QByteArray("Criei a tarefa com Ajudante em Loja.\n"));
        QCOMPARE(err, QByteArray());

        // One task for the one request, and no request or claim is left. (An
        // app killed after its answer was taken and before its claim went
        // answers once more; that reply waits for the sweep.)
        QTRY_VERIFY_WITH_TIMEOUT(!hasFileEnding(".req") && !hasFileEnding(".work"), 30000);
        QCOMPARE(tasksTitled(prompt), 1);
        cleanup();
        QCOMPARE(tasksTitled(prompt), 1);
    }
};

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], kServe) == 0)
        return serve(argc, argv, QString::fromLocal8Bit(argv[2]));
    QApplication app(argc, argv);
    identify();
    ClaimRestartTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_claimrestart.moc"
