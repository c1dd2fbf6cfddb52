// End to end with the real Claude Code, driven offline by the scripted
// model: its real hooks move a task through running, waiting on a
// permission request answered through the app, and review. Skipped (failed
// where CI is set) when Claude Code is not installed
// (scripts/install-claude-code.sh).

#include "store/StoreTestEnv.h"
#include "support/BuildPaths.h"
#include "support/FakeTerminals.h"
#include "support/FakeTurnSteps.h"
#include "support/Prerequisites.h"
#include "support/RealClaude.h"

#include "Attention/DecisionAnswering.h"
#include "Attention/HookEvents.h"
#include "Attention/ScreenReading.h"
#include "Attention/TerminalWatch.h"
#include "Channels/AgentChannels.h"
#include "Channels/ApprovalPost.h"
#include "Channels/HookInstaller.h"
#include "Foundation/AppLock.h"
#include "Foundation/Paths.h"
#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalManager.h"
#include "Terminal/TerminalSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

using namespace StoreTest;

class RealAgentTest : public QObject
{
    Q_OBJECT

    RealClaude claude;
    std::unique_ptr<TerminalSession> session;
    // The checks reach the agent's terminal as the task's.
    FakeTerminals terminals;
    FakeTurnSteps steps;

    void startModel(const QByteArray &rules) { QVERIFY(claude.startModel(scratch().path(), rules)); }

    // Starts Claude Code in a real terminal on the task folder, with a home
    // of its own: onboarding done, key approved, the folder trusted or not.
    void startAgent(const QUuid &task, const QString &folder, bool trusted, const QStringList &arguments)
    {
        const QString claudeHome = scratch().filePath(QStringLiteral("claude-home"));
        QDir(claudeHome).removeRecursively();
        QVERIFY(RealClaude::writeHome(claudeHome, trusted ? QStringList{folder} : QStringList()));
        const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
        const QStringList env = QStringList{
            QStringLiteral("PATH=") + system.value(QStringLiteral("PATH")),
            QStringLiteral("HOME=") + claudeHome,
            QStringLiteral("TERM=xterm-256color"),
            QStringLiteral("LANG=C.UTF-8"),
            QStringLiteral("VARNEL_TASK=") + task.toString(QUuid::WithoutBraces).toUpper(),
            QStringLiteral("VARNEL_HOME=") + home(),
        } + claude.environment();
        session = std::make_unique<TerminalSession>(40, 120);
        QString error;
        // The permission mode of a task terminal: each tool asks.
        QVERIFY2(session->start(RealClaude::program(), QStringList{QStringLiteral("--permission-mode"), QStringLiteral("default")} + arguments,
                                env, folder, &error),
                 qPrintable(error));
        terminals.clear();
        terminals.run(task, session->engine());
    }

    QString screen(int lines = 40) const
    {
        return session->engine()->screenTail(lines);
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        REQUIRE_PREREQUISITE(RealClaude::missing());
    }

    void init() { resetCase(); }

    void runningWaitingReview()
    {
        const QString folder = scratch().filePath(QStringLiteral("copy"));
        QDir().mkpath(folder);
        HookScript::AnswerChannel channel = HookScript::channelFor(home());
        channel.tool = BuildPaths::cliProgram();
        QVERIFY(HookInstaller::writeScript(home(), channel, HookScript::kAnswerTries));
        HookInstaller::install(folder, false, false, std::nullopt, home());
        // The hooks take answers only from the folder's running app: this program.
        AppLock appLock;
        QVERIFY(appLock.acquire(home()));

        // The scripted model: write a file (asks permission), then finish.
        const QString created = QDir(folder).filePath(QStringLiteral("ola.txt"));
        QFile::remove(created);
        startModel(QStringLiteral("{\"rules\": ["
                                  "{\"first_user\": \"CRIE\", \"after_tool\": false, \"times\": 1, \"reply\": ["
                                  "{\"text\": \"Vou criar.\"},"
                                  "{\"tool_use\": {\"name\": \"Write\", \"input\": {\"file_path\": \"%1\", \"content\": \"ola\\n\"}}}]},"
                                  "{\"first_user\": \"CRIE\", \"after_tool\": true, \"reply\": [{\"text\": \"Pronto, arquivo criado.\"}]}"
                                  "]}")
                       .arg(created)
                       .toUtf8());

        AppStore store;
        Recorder rec;
        rec.install(store);
        TaskItem task = makeTask(QUuid::createUuid(), QStringLiteral("Criar arquivo"), TaskStatus::idle);
        task.agent = AgentKind::claude;
        task.worktree = folder;
        store.setTasks({task});

        AgentChannels channels(store, Paths::rpc(), Paths::approvals());
        ApprovalOwner::install(&channels);
        ApprovalPost post(Paths::approvals());
        QVERIFY(post.listen());
        steps.onFinish = [&](const QUuid &id, std::optional<QString>, std::function<std::optional<QString>()>) {
            store.update(id, [](TaskItem &t) { t.status = TaskStatus::review; });
        };

        QList<TaskStatus> seen;
        connect(&store, &AppStore::tasksChanged, this, [&] {
            const TaskStatus now = store.task(task.id)->status;
            if (seen.isEmpty() || seen.last() != now)
                seen.append(now);
        });

        // The tick and the bridge poll, as the store runs them.
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&] { HookEvents::readEvents(store, task.id); });
        tick.start(1000);
        QTimer poll;
        connect(&poll, &QTimer::timeout, &channels, &AgentChannels::pollBridge);
        poll.start(250);

        startAgent(task.id, folder, true, {QStringLiteral("CRIE o arquivo ola.txt")});

        auto approvalPending = [&] {
            for (const Decision &d : store.live().decisions())
                if (d.kind == Decision::Kind::approval)
                    return true;
            return false;
        };
        // The request reaches the bridge poll (every 0.25 s) before the tick
        // (every second) has read the prompt event of the turn; the question
        // stays while the agent's hook waits on it.
        QTRY_VERIFY2_WITH_TIMEOUT(approvalPending() && store.task(task.id)->launched, qPrintable(screen()), 90000);
        QCOMPARE(store.task(task.id)->status, TaskStatus::waiting);
        QVERIFY(!QFile::exists(created));

        DecisionAnswering::answer(store, store.live().decisions().first(), true, false);
        QTRY_VERIFY2_WITH_TIMEOUT(store.task(task.id)->status == TaskStatus::review, qPrintable(screen()), 90000);
        QVERIFY(QFile::exists(created));
        QVERIFY(seen.contains(TaskStatus::running));
        QVERIFY(seen.indexOf(TaskStatus::waiting) < seen.lastIndexOf(TaskStatus::running));
        QCOMPARE(seen.last(), TaskStatus::review);
    }

    void trustPromptOnTheRealScreen()
    {
        const QString folder = scratch().filePath(QStringLiteral("untrusted"));
        QDir().mkpath(folder);
        startModel("{\"rules\": []}");

        AppStore store;
        Recorder rec;
        rec.install(store);
        TaskItem task = makeTask(QUuid::createUuid(), QStringLiteral("Pasta nova"), TaskStatus::idle);
        task.agent = AgentKind::claude;
        task.worktree = folder;
        store.setTasks({task});

        startAgent(task.id, folder, false, {});
        auto check = [&] {
            TerminalWatch::checkTrustPrompt(store, *store.task(task.id));
            return !store.live().decisions().isEmpty();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(check(), qPrintable(screen()), 60000);
        const Decision d = store.live().decisions().first();
        QCOMPARE(d.kind, Decision::Kind::trust);
        QCOMPARE(store.task(task.id)->status, TaskStatus::waiting);

        DecisionAnswering::answer(store, d, true, false);
        QTRY_VERIFY2_WITH_TIMEOUT(!ScreenReading::isTrustPrompt(screen()), qPrintable(screen()), 30000);
        // Claude Code remembers the folder as trusted.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QFile f(scratch().filePath(QStringLiteral("claude-home/.claude.json")));
                return f.open(QIODevice::ReadOnly) && f.readAll().contains("\"hasTrustDialogAccepted\": true");
            }(),
            30000);
        TerminalWatch::checkTrustPrompt(store, *store.task(task.id));
        QVERIFY(store.live().decisions().isEmpty());
    }

    // The agent and the model server end whatever the test's outcome.
    void cleanup()
    {
        steps.clear();
        terminals.clear();
        if (session && session->pid() > 0)
            TerminalManager::killTree(session->pid());
        session.reset();
        claude.stopModel();
    }
};

QTEST_MAIN(RealAgentTest)
#include "tst_realagent.moc"
