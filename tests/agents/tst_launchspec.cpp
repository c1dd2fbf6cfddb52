#include <QtTest>

#include "App/LaunchSpec.h"
#include "Foundation/Paths.h"
#include "Secrets/SecretsStore.h"
#include "Store/AppStore.h"
#include "support/TempGitRepo.h"

#include <QSemaphore>

// What a task terminal gets when its agent starts: the Maestro's tools and
// brief, the hints of other Claude tasks, and the environment layers in
// their order (launch variables, project lines, secrets that do not clash).
class LaunchSpecTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    SecretsStore m_secrets{QStringLiteral("dev.varnel.secrets.launch-%1").arg(QCoreApplication::applicationPid())};
    Project m_project;

    TaskItem taskOf(AgentKind kind) const
    {
        TaskItem t;
        t.projectID = m_project.id;
        t.agent = kind;
        t.worktree = m_home.filePath(QStringLiteral("copia"));
        t.port = 4101;
        return t;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("VARNEL_HOME", m_home.path().toUtf8());
        Paths::ensure();
        m_project.name = QStringLiteral("Loja");
        m_project.path = m_home.filePath(QStringLiteral("it's mine"));
        m_project.memory = QStringLiteral("- usamos pnpm");
        m_project.envLines = QStringLiteral("VARNEL_TASK=do-projeto\nAPI_KEY=da-linha\nURL=http://localhost:{porta}");
    }

    void cleanupTestCase()
    {
        if (SecretsStore::available())
            m_secrets.removeAll(m_project.id.toString());
    }

    void demoTaskGetsNothing()
    {
        AppStore store;
        store.catalog().setProjects({m_project});
        TaskItem t = taskOf(AgentKind::claude);
        t.demo = true;
        const LaunchSpec spec = LaunchSpec::forTask(store, t, QStringLiteral("oi"), m_secrets);
        QVERIFY(!spec.command);
        QVERIFY(spec.env.isEmpty());
    }

    void maestroGetsItsToolsAndNoProjectLayers()
    {
        AppStore store;
        store.catalog().setProjects({m_project});
        TaskItem t = taskOf(AgentKind::claude);
        t.maestroFlag = true; // the team acts alone by default, so edits need no approval
        const LaunchSpec spec = LaunchSpec::forTask(store, t, std::nullopt, m_secrets);
        const QString tool = Paths::bin() + QStringLiteral("/varnel");
        QVERIFY(spec.command);
        QVERIFY2(spec.command->startsWith(QStringLiteral("claude --permission-mode acceptEdits --tools Bash Read Glob Grep --append-system-prompt '")), qPrintable(*spec.command));
        QVERIFY(spec.command->contains(LaunchSpec::maestroSystemPrompt(tool)));
        QVERIFY(spec.command->endsWith(QStringLiteral(" --add-dir '") + m_home.path() + QStringLiteral("/it'\\''s mine'")));
        QCOMPARE(spec.env.value(QStringLiteral("VARNEL_RPC")), t.worktree + QStringLiteral("/.rpc"));
        QVERIFY(!spec.env.contains(QStringLiteral("COMPOSE_PROJECT_NAME")));
        QVERIFY(!spec.env.contains(QStringLiteral("API_KEY")));

        t.agent = AgentKind::codex;
        const LaunchSpec codex = LaunchSpec::forTask(store, t, std::nullopt, m_secrets);
        QCOMPARE(codex.command.value_or(QString()), QStringLiteral("codex -c check_for_update_on_startup=false --approve-for-me"));
    }

    void otherTasksGetHintsAndLayers()
    {
        if (!SecretsStore::available())
            QSKIP("Nenhum chaveiro do sistema respondeu: rode os testes com scripts/run-tests.sh.");
        m_secrets.set(m_project.id.toString(), QStringLiteral("API_KEY"), QStringLiteral("segredo-da-api"));
        m_secrets.set(m_project.id.toString(), QStringLiteral("STRIPE_KEY"), QStringLiteral("sk_test_123"));

        AppStore store;
        store.catalog().setProjects({m_project});
        const TaskItem t = taskOf(AgentKind::claude);
        const LaunchSpec spec = LaunchSpec::forTask(store, t, QStringLiteral("faça"), m_secrets);
        QVERIFY(spec.command);
        QVERIFY2(spec.command->contains(QStringLiteral("--append-system-prompt 'Convenções e decisões deste projeto (memória do Varnel; siga sempre):\n- usamos pnpm\n\nSegredos deste projeto")), qPrintable(*spec.command));
        QVERIFY(spec.command->endsWith(QStringLiteral(" -- 'faça'")));
        // Project lines replace launch variables; secrets never replace a line.
        QCOMPARE(spec.env.value(QStringLiteral("VARNEL_TASK")), QStringLiteral("do-projeto"));
        QCOMPARE(spec.env.value(QStringLiteral("API_KEY")), QStringLiteral("da-linha"));
        QCOMPARE(spec.env.value(QStringLiteral("STRIPE_KEY")), QStringLiteral("sk_test_123"));
        QCOMPARE(spec.env.value(QStringLiteral("URL")), QStringLiteral("http://localhost:4101"));
        QCOMPARE(spec.env.value(QStringLiteral("VARNEL_PORT")), QStringLiteral("4101"));
        // No request folder in the copy: the shared one.
        QCOMPARE(spec.env.value(QStringLiteral("VARNEL_RPC")), Paths::rpc());
    }

    // A profile's secret variables come from the keychain under its id; its
    // extra lines keep only their names, and its other lines still count.
    void profileSecretsComeFromTheKeychain()
    {
        if (!SecretsStore::available())
            QSKIP("Nenhum chaveiro do sistema respondeu: rode os testes com scripts/run-tests.sh.");
        AgentProfile profile = AgentProfile::ofKind(AgentKind::claude);
        profile.extraEnv = QStringLiteral("OPENAI_API_KEY=\nMODO=rapido");
        const QString owner = profile.id.toString(QUuid::WithoutBraces).toUpper();
        m_secrets.set(owner, QStringLiteral("OPENAI_API_KEY"), QStringLiteral("sk-do-chaveiro"));

        AppStore store;
        store.catalog().setProjects({m_project});
        store.catalog().setProfiles({profile});
        TaskItem t = taskOf(AgentKind::claude);
        t.profileID = profile.id;
        const LaunchSpec spec = LaunchSpec::forTask(store, t, std::nullopt, m_secrets);
        QCOMPARE(spec.env.value(QStringLiteral("OPENAI_API_KEY")), QStringLiteral("sk-do-chaveiro"));
        QCOMPARE(spec.env.value(QStringLiteral("MODO")), QStringLiteral("rapido"));
        // A name the profile's lines no longer hold is not handed out.
        profile.extraEnv = QStringLiteral("MODO=rapido");
        store.catalog().setProfiles({profile});
        const LaunchSpec without = LaunchSpec::forTask(store, t, std::nullopt, m_secrets);
        m_secrets.removeAll(owner);
        QVERIFY(!without.env.contains(QStringLiteral("OPENAI_API_KEY")));
    }

    // An older copy gets its request folder back at launch: the folder is
    // there before the agent starts, while the git work (keeping it out of
    // git) runs on the store's git queue, never in the caller's thread.
    void olderCopyGetsItsFolderWithGitOffTheCallersThread()
    {
        TempGitRepo copy;
        QSemaphore release; // outlives the store, whose queue waits on it
        AppStore store;
        store.catalog().setProjects({m_project});
        TaskItem t = taskOf(AgentKind::claude);
        t.worktree = copy.path();
        const QString exclude = copy.filePath(QStringLiteral(".git/info/exclude"));
        const auto excluded = [&exclude] {
            QFile file(exclude);
            return file.open(QIODevice::ReadOnly) && file.readAll().split('\n').contains("/.varnel");
        };
        QVERIFY(!excluded());

        // The queue is held busy: git work handed to it cannot have run yet.
        auto hold = [&release] { release.acquire(); };
        store.runGit(std::move(hold));

        const LaunchSpec spec = LaunchSpec::forTask(store, t, std::nullopt, m_secrets);
        const bool excludedInline = excluded();
        release.release();
        QVERIFY2(!excludedInline, "git ran in the launching thread");

        QCOMPARE(spec.env.value(QStringLiteral("VARNEL_RPC")), copy.filePath(QStringLiteral(".varnel/rpc")));
        QVERIFY(QFileInfo(copy.filePath(QStringLiteral(".varnel/rpc"))).isDir());
        // Waiting on the pool, not on one piece of work: a wait on work not
        // yet started would run it in this thread, ahead of its turn.
        store.gitQueue().pool()->waitForDone();
        QVERIFY(excluded());
        QCOMPARE(copy.git({QStringLiteral("status"), QStringLiteral("--porcelain"), QStringLiteral("--untracked-files=all")}),
                 QString());
    }
};

QTEST_GUILESS_MAIN(LaunchSpecTest)
#include "tst_launchspec.moc"
