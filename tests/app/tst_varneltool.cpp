#include <QtTest>

#include "support/BuildPaths.h"
#include "AppServices.h"
#include "Foundation/AppLock.h"
#include "Foundation/Paths.h"
#include "Store/AppStore.h"
#include "Terminal/TerminalManager.h"
#include "Channels/AgentChannels.h"
#include "support/TempGitRepo.h"

// The `varnel` tool as an agent runs it, against the app's own bridge: list
// the team and the tasks, spawn a task in a real repository, message it
// and note a convention in the project's memory from inside its own copy.
class VarnelToolTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home{QStringLiteral("/tmp/vtl-XXXXXX")};

    struct Run
    {
        int code = -1;
        QString out;
        QString err;
    };

    // Runs the tool while the event loop keeps serving the bridge.
    Run varnel(const QStringList &args, const QMap<QString, QString> &extra)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("VARNEL_TASK"));
        env.insert(QStringLiteral("VARNEL_HOME"), m_home.path());
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        QSignalSpy done(&p, &QProcess::finished);
        p.start(BuildPaths::cliProgram(), args);
        if (!done.wait(60000))
            p.kill();
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("VARNEL_HOME", m_home.path().toUtf8());
        // No persistent sessions here: the terminals run their shells directly.
        QSettings().setValue(QStringLiteral("varnel.terminals.persist"), false);
        Paths::ensure();
        // The store is used without its start-up: hold the lock that tells the
        // tool an app is running, as start-up would.
        QVERIFY(AppLock::holdForProcess(Paths::root()));
    }

    void agentListsSpawnsAndMessages()
    {
        TempGitRepo repo;
        QVERIFY(repo.isValid());
        AppStore store;
        TerminalManager terminals;
        AppServices services(store, terminals);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &store, [&] { services.channels().pollBridge(); });
        poll.start(50);

        Project project;
        project.name = QStringLiteral("Loja");
        project.path = repo.path();
        AgentProfile shell = AgentProfile::ofKind(AgentKind::custom);
        shell.name = QStringLiteral("Ajudante");
        shell.command = QStringLiteral("cat");
        store.catalog().setProjects({project});
        store.catalog().setSelectedProjectID(project.id);
        store.catalog().setProfiles({shell});

        const QMap<QString, QString> shared{{QStringLiteral("VARNEL_RPC"), Paths::rpc()}};
        Run r = varnel({QStringLiteral("agents")}, shared);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("Ajudante")), qPrintable(r.out + r.err));

        r = varnel({QStringLiteral("tasks")}, shared);
        QCOMPARE(r.code, 0);

        r = varnel({QStringLiteral("spawn"), QStringLiteral("--agent"), QStringLiteral("Ajudante"), QStringLiteral("--title"),
                    QStringLiteral("Arrumar o rodapé"), QStringLiteral("Deixe o rodapé com o ano certo.")},
                   shared);
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        QCOMPARE(store.tasks().size(), 1);
        const TaskItem task = store.tasks().first();
        QCOMPARE(task.title, QStringLiteral("Arrumar o rodapé"));
        QVERIFY(task.branch.startsWith(QStringLiteral("varnel/")));
        QVERIFY(QFileInfo(task.worktree).isDir());

        // From inside its own copy, the task's agent sees itself in the list
        // and can send a message into its own terminal.
        const QString shortId = task.id.toString(QUuid::WithoutBraces).left(6).toLower();
        const QMap<QString, QString> own{{QStringLiteral("VARNEL_RPC"), task.worktree + QStringLiteral("/.varnel/rpc")},
                                         {QStringLiteral("VARNEL_TASK"), task.id.toString(QUuid::WithoutBraces).toUpper()}};
        r = varnel({QStringLiteral("tasks")}, shared);
        QVERIFY2(r.out.contains(shortId), qPrintable(r.out + r.err));
        r = varnel({QStringLiteral("send"), shortId, QStringLiteral("olá da equipe")}, own);
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        QTRY_VERIFY_WITH_TIMEOUT(terminals.tail(task.id, 20).value_or(QString()).contains(QStringLiteral("olá da equipe")), 15000);

        // The task's agent notes a convention in its project's memory; the
        // shared folder, which no task owns, reaches no project's memory.
        r = varnel({QStringLiteral("memory"), QStringLiteral("add"), QStringLiteral("usamos pnpm")}, own);
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        QCOMPARE(store.project(project.id)->memory, std::optional<QString>(QStringLiteral("- usamos pnpm")));
        r = varnel({QStringLiteral("memory")}, own);
        QVERIFY2(r.code == 0 && r.out.contains(QStringLiteral("- usamos pnpm")), qPrintable(r.out + r.err));
        r = varnel({QStringLiteral("memory")}, shared);
        QVERIFY2(r.code != 0 && !r.out.contains(QStringLiteral("pnpm")), qPrintable(r.out + r.err));

        terminals.close(task.id);
        store.waitForWrites();
    }
};

QTEST_MAIN(VarnelToolTest)
#include "tst_varneltool.moc"
