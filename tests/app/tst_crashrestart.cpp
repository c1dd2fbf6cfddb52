// The app killed with SIGKILL while it serves the tool's `new` requests, then
// started again, over and over: every request that was answered has its task
// in the state file, and no task copy or branch without a task is left once
// the app is up again. The app runs as a child process (this program started
// again with --serve) with all its services against a temporary data folder
// and a real repository. The kill moments come from a seeded random choice of
// file events (a request answered, a request claimed, a task copy appearing),
// and every wait is on a file or a process, never on a fixed time.

#include "AppServices.h"
#include "Foundation/Paths.h"
#include "Foundation/PrivateFiles.h"
#include "Lifecycle/Cleanup.h"
#include "Lifecycle/UnrecordedCopies.h"
#include "Store/AppStore.h"
#include "Store/PersistedState.h"
#include "Terminal/TerminalManager.h"
#include "support/TempGitRepo.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QtTest>

#include <QCoroTask>

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

const char kServe[] = "--serve";

void identify()
{
    QCoreApplication::setOrganizationName(QStringLiteral("VarnelTests"));
    QCoreApplication::setApplicationName(QStringLiteral("crashrestart"));
}

// The child: the whole app on the data folder of VARNEL_HOME. Once its start
// is done and the git work it queued at start has run, it writes `ready`.
int serve(int argc, char **argv, const QString &ready)
{
    QApplication app(argc, argv);
    identify();
    QSettings().setValue(QStringLiteral("varnel.terminals.persist"), false);
    AppStore store;
    TerminalManager terminals;
    AppServices services(store, terminals);
    store.start(true);
    UnrecordedCopies::settleAtStart(store); // as the app's entry does
    auto announce = [&store, ready]() -> QCoro::Task<> {
        co_await store.runGit([] {});
        PrivateFiles::writeAtomically(ready, QByteArrayLiteral("1"));
    };
    QTimer::singleShot(0, &app, [&announce] { announce(); });
    return app.exec();
}

} // namespace

class CrashRestartTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_scratch{QStringLiteral("/tmp/vcr-XXXXXX")};
    std::unique_ptr<TempGitRepo> m_repo;
    QProcess m_app;
    int m_starts = 0;

    QString home() const { return m_scratch.filePath(QStringLiteral("home")); }

    // Starts the app and waits for it to be ready.
    bool startApp()
    {
        const QString ready = m_scratch.filePath(QStringLiteral("ready-%1").arg(++m_starts));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VARNEL_HOME"), home());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_scratch.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("VARNEL_TASK"));
        env.remove(QStringLiteral("VARNEL_DEMO"));
        m_app.setProcessEnvironment(env);
        m_app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_app.setStandardOutputFile(QProcess::nullDevice());
        m_app.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kServe), ready});
        if (!m_app.waitForStarted(30000))
            return false;
        return waitUntil([&] { return QFile::exists(ready) || m_app.state() != QProcess::Running; }, 120000)
            && QFile::exists(ready);
    }

    // SIGKILL to the app alone, as a crash or `kill -9` does; what it
    // started (git, each in a session of its own) runs on to its end. This
    // program is the subreaper of what the app leaves running, so those
    // processes become its own children: they are waited for and reaped
    // before the app starts again (nothing else of this program runs then).
    void killApp()
    {
        ::kill(pid_t(m_app.processId()), SIGKILL);
        m_app.waitForFinished(30000);
        waitUntil(
            [] {
                int status = 0;
                const pid_t reaped = ::waitpid(-1, &status, WNOHANG);
                return reaped < 0 && errno == ECHILD;
            },
            120000);
    }

    // Polls a condition about files, closely, so an event is seen at once.
    template<class F>
    static bool waitUntil(F done, int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QThread::usleep(200);
        }
        return true;
    }

    QString rpc() const { return QDir(home()).filePath(QStringLiteral("rpc")); }

    void sendNew(const QString &id, const QString &prompt) const
    {
        const QJsonObject args{{"prompt", prompt}, {"project", "loja"}, {"agent", "Ajudante"}};
        const QJsonObject request{{"cmd", "new"}, {"args", args}, {"caller", ""}};
        const QString path = QDir(rpc()).filePath(id + QStringLiteral(".req"));
        QVERIFY(PrivateFiles::writeAtomically(path, QJsonDocument(request).toJson(QJsonDocument::Compact)));
    }

    // The prompts of the requests answered with success, read from the
    // answers on disk; every file of the exchange is then removed, as the
    // tool (or its time-out) would.
    QSet<QString> collectAnswers(const QHash<QString, QString> &prompts) const
    {
        QSet<QString> acknowledged;
        QDir dir(rpc());
        for (const QString &name : dir.entryList(QDir::Files)) {
            const QString id = name.section(QLatin1Char('.'), 0, 0);
            if (name.endsWith(QStringLiteral(".res"))) {
                QFile file(dir.filePath(name));
                if (file.open(QIODevice::ReadOnly)) {
                    const QJsonObject reply = QJsonDocument::fromJson(file.readAll()).object();
                    if (reply.value(QStringLiteral("ok")).toBool() && prompts.contains(id))
                        acknowledged.insert(prompts.value(id));
                }
            }
            dir.remove(name);
        }
        return acknowledged;
    }

    // The state as the app left it on disk.
    std::optional<PersistedState> savedState() const
    {
        QFile file(Paths::state());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return PersistedState::read(file);
    }

    // Every acknowledged request has its task, and every task copy and task
    // branch in the repository belongs to a task of the state.
    void checkState(const QSet<QString> &acknowledged, int round)
    {
        const std::optional<PersistedState> state = savedState();
        QVERIFY(state);
        QSet<QString> titles, worktrees, branches;
        for (const TaskItem &t : state->tasks) {
            titles.insert(t.title);
            worktrees.insert(Cleanup::normalised(t.worktree));
            branches.insert(t.branch);
        }
        for (const QString &prompt : acknowledged)
            QVERIFY2(titles.contains(prompt), qPrintable(QStringLiteral("round %1: answered, not saved: %2").arg(round).arg(prompt)));

        const QString copies = Cleanup::normalised(Paths::worktrees());
        for (const QString &line : m_repo->git({"worktree", "list", "--porcelain"}).split(QLatin1Char('\n'))) {
            if (!line.startsWith(QStringLiteral("worktree ")))
                continue;
            const QString path = Cleanup::normalised(line.mid(9));
            if (path.startsWith(copies + QLatin1Char('/')))
                QVERIFY2(worktrees.contains(path), qPrintable(QStringLiteral("round %1: copy without a task: %2").arg(round).arg(path)));
        }
        const QStringList listed = m_repo->git({"for-each-ref", "--format=%(refname:short)", "refs/heads/varnel/"})
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &branch : listed)
            QVERIFY2(branches.contains(branch), qPrintable(QStringLiteral("round %1: branch without a task: %2").arg(round).arg(branch)));
        // Nothing is left in the copies folder that no task names.
        QDir projects(Paths::worktrees());
        for (const QString &project : projects.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QDir folder(projects.filePath(project));
            for (const QString &entry : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                QVERIFY2(worktrees.contains(Cleanup::normalised(folder.filePath(entry))),
                         qPrintable(QStringLiteral("round %1: folder without a task: %2").arg(round).arg(entry)));
        }
    }

    int copiesNow() const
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

    void cleanupTestCase()
    {
        if (m_app.state() != QProcess::NotRunning)
            killApp();
    }

    void answeredRequestsSurviveKills()
    {
        // A fixed seed: every run picks the same kill moments.
        QRandomGenerator random(20240611);
        constexpr int rounds = 14;
        constexpr int perRound = 3;
        QSet<QString> acknowledged;
        int killsWithWorkInFlight = 0;

        for (int round = 0; round < rounds; ++round) {
            QVERIFY2(startApp(), "the app did not start");
            checkState(acknowledged, round);
            if (QTest::currentTestFailed())
                return;

            QHash<QString, QString> prompts;
            QStringList ids;
            const int copiesBefore = copiesNow();
            for (int i = 0; i < perRound; ++i) {
                const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
                const QString prompt = QStringLiteral("Pedido %1 %2").arg(round).arg(i);
                prompts.insert(id, prompt);
                ids.append(id);
                sendNew(id, prompt);
            }

            // When to kill: right after an answer appears, right after a
            // request is claimed, or right after a new task copy appears.
            const int which = int(random.bounded(perRound));
            const QString target = ids.at(which);
            const QDir dir(rpc());
            bool seen = false;
            switch (random.bounded(3)) {
            case 0:
                seen = waitUntil([&] { return dir.exists(target + QStringLiteral(".res")); }, 120000);
                break;
            case 1:
                seen = waitUntil([&] { return !dir.exists(target + QStringLiteral(".req")); }, 120000);
                break;
            default:
                seen = waitUntil([&] { return copiesNow() > copiesBefore + which; }, 120000);
                break;
            }
            QVERIFY2(seen, qPrintable(QStringLiteral("round %1: the awaited event never came").arg(round)));
            killApp();
            const QSet<QString> answered = collectAnswers(prompts);
            if (answered.size() < perRound)
                ++killsWithWorkInFlight;
            acknowledged.unite(answered);
        }

        QVERIFY2(startApp(), "the app did not start");
        checkState(acknowledged, rounds);
        killApp();
        QVERIFY(!acknowledged.isEmpty());
        QVERIFY(killsWithWorkInFlight > 0);
    }
};

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], kServe) == 0)
        return serve(argc, argv, QString::fromLocal8Bit(argv[2]));
    QApplication app(argc, argv);
    identify();
    CrashRestartTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashrestart.moc"
