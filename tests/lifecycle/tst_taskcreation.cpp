// Making tasks from requests on a real repository: the record, the copy,
// the first request, plan-first, team settings, inherited issues, account
// choice and failures; and the Maestro hand-off and scheduled requests.

#include "steps/StepsTestEnv.h"
#include "support/FakeStoreServices.h"
#include "support/FakeAgentSettings.h"
#include "support/FakeTaskRequests.h"
#include "support/FakeTerminals.h"

#include "Lifecycle/Profiles.h"
#include "Lifecycle/Schedules.h"
#include "Lifecycle/TaskCreation.h"
#include "Git/GitError.h"
#include "Model/TextRules.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace StepsTest;

namespace {

// Bridges a coroutine to plain test code: the result, the error text and the end flag go to the
// caller's variables through raw pointers, which must stay valid until `done` turns true. `done`
// is set last on both paths, so whoever waits on it finds `out` or `error` already written.
QCoro::Task<void> collect(QCoro::Task<TaskItem> task, std::optional<TaskItem> *out, QString *error, bool *done)
{
    // On failure `out` keeps its empty optional and the exception becomes the same text `describe`
    // gives, so a test can compare messages without knowing the exception's type.
    try {
        *out = co_await std::move(task);
    } catch (...) {
        *error = TaskCreation::describe(std::current_exception());
    }
    *done = true;
}

} // namespace

// Each test starts from the fresh store, repository and project that `init` builds, then makes
// tasks in one of two ways. `make` awaits `makeTask` and hands back the task or its error;
// `createTask`, the hand-off and the schedules return at once, so those tests watch `creating` in
// the store instead. The fakes record what would have reached the agent's settings and terminal,
// and the assertions compare those records with the stored task.
class TaskCreationTest : public QObject
{
    Q_OBJECT

private:
    // Replaced in `init` and dropped in `cleanup`, so no task, profile or schedule passes from one
    // test or data row to the next.
    std::unique_ptr<AppStore> store;
    std::unique_ptr<TempGitRepo> repo;
    Project project;
    // One recorded write of agent settings. It is filled by position as `{folder, allow, team,
    // config}`, so the field order matters: swapping the two bools would still compile and quietly
    // exchange their meaning.
    struct Hooks
    {
        QString folder;
        bool allowCLI = false;
        bool team = false;
        std::optional<QString> config;
    };
    // In call order, so `last()` belongs to the newest task and an empty list means no settings
    // were written.
    QList<Hooks> hooks;
    FakeTerminals terminals;
    FakeAgentSettings agentSettings;
    FakeTaskRequests requests;

    // Runs `makeTask` to its end on the fixture's `project`, always with the title "Minha tarefa".
    // An empty result means creation failed; the reason is lost unless `error` is given.
    std::optional<TaskItem> make(AgentKind kind, const QString &prompt, std::optional<QUuid> parent = std::nullopt,
                                 bool planFirst = false, std::optional<AgentProfile> profile = std::nullopt,
                                 QString *error = nullptr)
    {
        std::optional<TaskItem> out;
        QString failure;
        bool done = false;
        // The returned coroutine object can be dropped: a QCoro task starts at once and keeps
        // running without it, reporting through the three pointers.
        collect(TaskCreation::makeTask(store.get(), project, QStringLiteral("Minha tarefa"), kind, profile, prompt,
                                       parent, std::nullopt, planFirst),
                &out, &failure, &done);
        // Waiting here runs the event loop, which the coroutine needs to go on. A timeout throws
        // instead of returning empty, or tests that expect a failure would take a hang for one.
        if (!QTest::qWaitFor([&] { return done; }, 60000))
            throw std::runtime_error("makeTask never ended");
        if (error)
            *error = failure;
        return out;
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    // Qt Test runs this before every test function and every data row. The fakes belong to the one
    // test object, so whatever an earlier test installed in them has to be undone here.
    void init()
    {
        hooks.clear();
        terminals.clear();
        requests.onResolveAccount = {};
        // One test installs a handler here that captures a local variable by reference; it must
        // not outlive that test into the next one.
        requests.onQueueUntilReset = {};
        agentSettings.onWrite = [this](const QString &folder, bool allow, bool team, const std::optional<QString> &config) {
            hooks.append({folder, allow, team, config});
        };
        // A short fixed suffix lets the data table spell out whole prompts: "faz" becomes
        // "faz\n\n(Plano primeiro)".
        requests.onPlanFirst = [](const QString &r, AgentKind) { return r + QStringLiteral("\n\n(Plano primeiro)"); };
        store = std::make_unique<AppStore>();
        repo = std::make_unique<TempGitRepo>();
        project = Project();
        project.name = QStringLiteral("projeto");
        project.path = repo->path();
        // Registered only once name and path are set. A test that changes `project` later has to
        // call `setProjects` again before using anything that finds the project by id.
        store->catalog().setProjects({project});
    }

    void cleanup() { store.reset(); }

    void claudeTaskWithARequest()
    {
        const std::optional<TaskItem> t = make(AgentKind::claude, QStringLiteral("Arruma o login"));
        QVERIFY(t);
        QCOMPARE(store->tasks().size(), 1);
        QCOMPARE(t->status, TaskStatus::running);
        // Only the start is compared, so anything after the part taken from the title is left
        // open.
        QVERIFY(t->branch.startsWith(QStringLiteral("varnel/minha-tarefa")));
        QVERIFY(QFileInfo(t->worktree + QStringLiteral("/README.md")).exists());
        QCOMPARE(t->baseCommit, repo->head());
        QCOMPARE(t->initialPrompt, std::optional<QString>(QStringLiteral("Arruma o login")));
        // Claude's request travels with the launch, so nothing is left pending to be delivered
        // afterwards.
        QVERIFY(!t->pendingPrompt);
        QVERIFY(t->port);
        QCOMPARE(store->eventOffset(t->id), 0u);
        QCOMPARE(hooks.size(), 1);
        QVERIFY(!hooks[0].team && !hooks[0].allowCLI);
        QCOMPARE(terminals.opened.size(), 1);
        QCOMPARE(terminals.opened[0].second, std::optional<QString>(QStringLiteral("Arruma o login")));
        // The main checkout is untouched.
        QCOMPARE(repo->git({QStringLiteral("status"), QStringLiteral("--porcelain")}), QString());
    }

    // The first three columns are input, the rest expected. An empty string stands for an unset
    // prompt. The rows separate three ways a request is kept: Claude as initial only, Codex as
    // both initial and pending, OpenCode and shell as pending only.
    void blankRequestsAndKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("planFirst");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<bool>("planFlag");
        // Blanks and a line break trim to nothing, so this task starts idle with neither prompt
        // set.
        QTest::newRow("blank claude") << int(AgentKind::claude) << "  \n" << false << "" << "" << false;
        QTest::newRow("codex request") << int(AgentKind::codex) << "faz" << false << "faz" << "faz" << false;
        QTest::newRow("opencode request") << int(AgentKind::opencode) << "faz" << false << "" << "faz" << false;
        // The replacement wording from `init` is applied to Claude too, and Claude is the one kind
        // here that also gets the plan flag.
        QTest::newRow("plan-first claude") << int(AgentKind::claude) << "faz" << true << "faz\n\n(Plano primeiro)" << ""
                                           << true;
        QTest::newRow("plan-first codex") << int(AgentKind::codex) << "faz" << true << "faz\n\n(Plano primeiro)"
                                          << "faz\n\n(Plano primeiro)" << false;
        // Asking a shell to plan changes nothing: the request stays "faz", without the suffix or
        // the flag.
        QTest::newRow("plan-first shell") << int(AgentKind::shell) << "faz" << true << "" << "faz" << false;
    }

    void blankRequestsAndKinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, prompt);
        QFETCH(bool, planFirst);
        QFETCH(QString, initial);
        QFETCH(QString, pending);
        QFETCH(bool, planFlag);
        const std::optional<TaskItem> t = make(AgentKind(kind), prompt, std::nullopt, planFirst);
        QVERIFY(t);
        // `value_or` makes an unset prompt and an empty one compare equal, so these two checks
        // don't tell them apart.
        QCOMPARE(t->initialPrompt.value_or(QString()), initial);
        QCOMPARE(t->pendingPrompt.value_or(QString()), pending);
        QCOMPARE(t->planFirst.value_or(false), planFlag);
        // The status follows the trimmed request, not the way it is delivered: OpenCode's pending
        // "faz" already counts as running.
        QCOMPARE(t->status, TextRules::trimmed(prompt).isEmpty() ? TaskStatus::idle : TaskStatus::running);
        QCOMPARE(hooks.size(), AgentKind(kind) == AgentKind::claude ? 1 : 0);
        QCOMPARE(terminals.opened.size(), 1);
        // Whether the terminal gets a prompt value depends on the kind alone, so a blank Claude
        // request must agree with a filled one.
        QCOMPARE(terminals.opened[0].second.has_value(), acceptsInitialPrompt(AgentKind(kind)));
    }

    // Without a replacement the app's own plan-first wording is used: an
    // agent without a plan mode is told to plan and wait; Claude's request
    // stays as typed (its plan mode does the holding).
    void appPlanFirstInstruction()
    {
        // Removes the replacement set in `init`, which would otherwise hide the app's own wording.
        requests.onPlanFirst = {};
        agentSettings.onWrite = [this](const QString &folder, bool allow, bool team,
                                                    const std::optional<QString> &config) {
            hooks.append({folder, allow, team, config});
        };
        const std::optional<TaskItem> codex = make(AgentKind::codex, QStringLiteral("faz"), std::nullopt, true);
        QVERIFY(codex);
        QVERIFY(codex->initialPrompt.value_or(QString()).startsWith(
            QStringLiteral("faz\n\n(Plano primeiro: antes de mudar qualquer arquivo")));
        const std::optional<TaskItem> claude = make(AgentKind::claude, QStringLiteral("faz"), std::nullopt, true);
        QVERIFY(claude);
        QCOMPARE(claude->initialPrompt, std::optional<QString>(QStringLiteral("faz")));
        QCOMPARE(claude->planFirst, std::optional<bool>(true));
    }

    void teamMemberAndInheritedIssue()
    {
        TaskItem maestro;
        maestro.projectID = project.id;
        maestro.maestroFlag = true;
        IssueRef issue;
        issue.number = 42;
        maestro.issue = issue;
        // The parent must be in the store before the child is made, since the child names it only
        // by id.
        store->setTasks({maestro});
        store->settings().setTeamActsAlone(true);
        const std::optional<TaskItem> t = make(AgentKind::claude, QStringLiteral("sub"), maestro.id);
        QVERIFY(t);
        // Needs both the Maestro parent and the `teamActsAlone` setting; the task without a known
        // parent below has the same setting on and gets false.
        QVERIFY(hooks.last().team);
        QCOMPARE(t->issue->number, 42);
        QCOMPARE(t->parentID, std::optional<QUuid>(maestro.id));
        // A parent id that matches no task doesn't stop creation; the task just inherits no issue
        // and no team settings.
        const std::optional<TaskItem> orphan = make(AgentKind::claude, QStringLiteral("sub"), QUuid::createUuid());
        QVERIFY(!hooks.last().team);
        QVERIFY(!orphan->issue);
    }

    void failureAddsNothing()
    {
        TempGitRepo empty(TempGitRepo::Start::Empty);
        // Enough for `make`, which passes `project` itself. `createTask` takes only an id, so the
        // catalog is updated separately before it is called.
        project.path = empty.path();
        QString error;
        QVERIFY(!make(AgentKind::claude, QStringLiteral("x"), std::nullopt, false, std::nullopt, &error));
        QVERIFY(error.startsWith(QStringLiteral("git ")));
        QVERIFY(store->tasks().isEmpty());

        // Through createTask: the alert, and `creating` back to false.
        Project broken = project;
        store->catalog().setProjects({broken});
        TaskCreation::createTask(*store, broken.id, QStringLiteral("T"), std::nullopt, AgentKind::claude,
                                 QStringLiteral("x"), std::nullopt, false);
        // Checked before the event loop runs again: `creating` must already be true when
        // `createTask` returns, otherwise the wait below could pass before any work was done.
        QVERIFY(store->live().creating());
        QTRY_VERIFY_WITH_TIMEOUT(!store->live().creating(), 60000);
        QVERIFY(store->navigation().errorMessage()->startsWith(QStringLiteral("Não deu pra criar a tarefa.\n\ngit ")));
    }

    void claudeConfigFolders_data()
    {
        QTest::addColumn<QString>("configDir");
        QTest::addColumn<QString>("expected"); // empty: none
        const QString home = QDir::homePath();
        QTest::newRow("blank") << " \n\t" << "";
        QTest::newRow("tilde alone") << "~" << home;
        // Trimming comes before the home folder is put in: "~/.claude-b \n" loses its end blanks,
        // then "~" becomes the home path.
        QTest::newRow("tilde and a blank at the end") << "~/.claude-b \n" << home + "/.claude-b";
        QTest::newRow("plain path") << "  /opt/contas/b" << "/opt/contas/b";
        // As the agent is launched with it: only the user's own home.
        QTest::newRow("another account's form") << "~root/.claude" << "~root/.claude";
    }

    void claudeConfigFolders()
    {
        QFETCH(QString, configDir);
        QFETCH(QString, expected);
        AgentProfile p = AgentProfile::ofKind(AgentKind::claude);
        p.configDir = configDir;
        // An expected empty string matches a missing folder, as in the blank row.
        QCOMPARE(TaskCreation::claudeConfigDir(p).value_or(QString()), expected);
        QVERIFY(!TaskCreation::claudeConfigDir(std::nullopt));
    }

    // Pins the order of creation: git makes the branch and copy, then the settings are written,
    // and only then is the task stored and its terminal opened. A throw in the middle step
    // therefore leaves git's part alone. The Codex task at the end reuses the same title beside
    // that leftover and must still succeed.
    void hookFailureLeavesTheCopyButNoTask()
    {
        agentSettings.onWrite = [](const QString &, bool, bool, const std::optional<QString> &) {
            throw std::runtime_error("sem espaço no disco");
        };
        QString error;
        QVERIFY(!make(AgentKind::claude, QStringLiteral("x"), std::nullopt, false, std::nullopt, &error));
        QCOMPARE(error, QStringLiteral("sem espaço no disco"));
        QVERIFY(store->tasks().isEmpty());
        QVERIFY(terminals.opened.isEmpty());
        // What git already made stays for the leftover cleanup to find.
        const QString branches = repo->git({QStringLiteral("branch"), QStringLiteral("--list"), QStringLiteral("varnel/*")});
        QVERIFY(branches.contains(QStringLiteral("varnel/minha-tarefa")));
        const QString worktrees = repo->git({QStringLiteral("worktree"), QStringLiteral("list"), QStringLiteral("--porcelain")});
        // The porcelain list has one "worktree " line per copy: the main checkout plus the
        // leftover makes 2.
        QCOMPARE(worktrees.count(QStringLiteral("worktree ")), 2);

        // A codex task gets no hook settings, so it is made.
        QVERIFY(make(AgentKind::codex, QStringLiteral("x")));
    }

    void createTaskPicksTheProfilesKindAndOpensTheTask()
    {
        AgentProfile codex = AgentProfile::ofKind(AgentKind::codex);
        codex.configDir = QStringLiteral("~/conta ");
        // Profile and kind disagree on purpose: the Codex profile must win over the Claude
        // argument.
        TaskCreation::createTask(*store, project.id, QStringLiteral("T"), codex, AgentKind::claude,
                                 QStringLiteral("x"), std::nullopt, false);
        QTRY_VERIFY_WITH_TIMEOUT(!store->live().creating(), 60000);
        QCOMPARE(store->tasks().size(), 1);
        QCOMPARE(store->tasks()[0].agent, AgentKind::codex);
        QCOMPARE(store->tasks()[0].profileID, std::optional<QUuid>(codex.id));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(store->tasks()[0].id));
        QCOMPARE(TaskCreation::claudeConfigDir(codex), std::optional<QString>(QDir::homePath() + "/conta"));
        codex.configDir = QStringLiteral("   ");
        QVERIFY(!TaskCreation::claudeConfigDir(codex));

        // Every account over its limit: queued, no task, `creating` untouched.
        bool queued = false;
        // An empty first half means no account can take the request, which sends `createTask` to
        // the queue instead.
        requests.onResolveAccount = [](const AgentProfile &) {
            return std::make_pair(std::optional<AgentProfile>(), std::optional<QString>());
        };
        requests.onQueueUntilReset = [&](const QString &, const QUuid &, const AgentProfile &) {
            queued = true;
        };
        TaskCreation::createTask(*store, project.id, QStringLiteral("T"), codex, AgentKind::codex, QStringLiteral("y"),
                                 std::nullopt, false);
        // No wait is needed: queuing happens before `createTask` returns. The task count stays at
        // the 1 made above.
        QVERIFY(queued);
        QVERIFY(!store->live().creating());
        QCOMPARE(store->tasks().size(), 1);
    }

    // Walks through the refusals in order, each needing the state left by the one before: unknown
    // project, no profile chosen, a shell chosen, the chosen profile deleted. Only then does a
    // Codex Maestro get made.
    void maestroHandOff()
    {
        QVERIFY_THROWS_EXCEPTION(GitError, MaestroHandOff::ensureMaestro(*store, QUuid::createUuid()));
        try {
            MaestroHandOff::ensureMaestro(*store, project.id);
            QFAIL("no Maestro profile");
        } catch (const GitError &e) {
            QCOMPARE(e.message(), QStringLiteral("Escolha quem vai ser o maestro em Agentes e contas."));
        }
        AgentProfile shell = AgentProfile::ofKind(AgentKind::shell);
        Profiles::saveProfile(*store, shell);
        // Saving the first profile also chose it as Maestro, even though a shell is refused when
        // the hand-off is tried.
        QCOMPARE(store->catalog().maestroProfileID(), std::optional<QUuid>(shell.id));
        try {
            MaestroHandOff::ensureMaestro(*store, project.id);
            QFAIL("a shell cannot lead");
        } catch (const GitError &e) {
            QCOMPARE(e.message(), QStringLiteral("O maestro precisa ser uma IA (Claude, Codex, Gemini…)."));
        }
        AgentProfile codex = AgentProfile::ofKind(AgentKind::codex);
        Profiles::saveProfile(*store, codex);
        // Codex is still saved at this point, so the check below shows the choice is cleared
        // rather than passed on to a remaining profile.
        Profiles::deleteProfile(*store, shell.id);
        // The Maestro's profile went: none is chosen until the person picks one.
        QVERIFY(!store->catalog().maestroProfileID());
        try {
            MaestroHandOff::ensureMaestro(*store, project.id);
            QFAIL("no Maestro chosen");
        } catch (const GitError &e) {
            QCOMPARE(e.message(), QStringLiteral("Escolha quem vai ser o maestro em Agentes e contas."));
        }
        store->catalog().setMaestroProfileID(codex.id);

        fakeAccounts(*store).maestroBrief = [](const Project &, const QList<AgentProfile> &,
                                            const std::optional<AgentProfile> &) { return QStringLiteral("# Maestro"); };
        MaestroHandOff::sendToMaestro(*store, project.id, QStringLiteral("planeje"), std::nullopt);
        QVERIFY(store->live().creating());
        QTRY_VERIFY_WITH_TIMEOUT(!store->live().creating(), 10000);
        const std::optional<TaskItem> m = store->maestro(project.id);
        QVERIFY(m);
        QCOMPARE(m->title, QStringLiteral("Maestro"));
        QCOMPARE(m->status, TaskStatus::running);
        QVERIFY(QFileInfo(m->worktree + QStringLiteral("/.rpc")).isDir());
        // All three instruction files are expected although Codex leads here, so they don't depend
        // on the leader's kind.
        for (const char *name : {"CLAUDE.md", "AGENTS.md", "GEMINI.md"})
            QVERIFY(QFileInfo(m->worktree + QLatin1Char('/') + QLatin1String(name)).isFile());
        QVERIFY(hooks.isEmpty());
        QCOMPARE(terminals.opened.size(), 1);
        QCOMPARE(terminals.opened[0].second, std::optional<QString>(QStringLiteral("planeje")));
        // Asking again returns the existing Maestro instead of making a second one.
        QCOMPARE(MaestroHandOff::ensureMaestro(*store, project.id).id, m->id);
    }

    void schedules()
    {
        ScheduledRequest once;
        once.projectID = project.id;
        once.prompt = QStringLiteral("Roda depois");
        // Five seconds in the past makes this request due now; the other is an hour ahead and must
        // stay in the list.
        once.runAt = store->now().addSecs(-5);
        ScheduledRequest later = once;
        // The copy carries the first request's id, and `runScheduleNow` below picks by id, so it
        // needs its own.
        later.id = QUuid::createUuid();
        later.runAt = store->now().addSecs(3600);
        store->catalog().setScheduled({once, later});

        // While another task is being made, a due request is neither run nor lost: both stay
        // listed until a later call finds `creating` false.
        store->live().setCreating(true);
        Schedules::runDueSchedules(*store);
        QCOMPARE(store->catalog().scheduled().size(), 2);
        store->live().setCreating(false);
        Schedules::runDueSchedules(*store);
        // The due request leaves the list as soon as the call returns, before its task exists; the
        // wait below covers the task itself.
        QCOMPARE(store->catalog().scheduled().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!store->live().creating() && store->tasks().size() == 1, 60000);
        // The request set neither agent nor title: Claude is used and the title comes from the
        // prompt.
        QCOMPARE(store->tasks()[0].agent, AgentKind::claude);
        QCOMPARE(store->tasks()[0].title, QStringLiteral("Roda depois"));

        // Runs although its time is an hour away, and leaves the list just like a due one.
        Schedules::runScheduleNow(*store, later.id);
        QVERIFY(store->catalog().scheduled().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!store->live().creating() && store->tasks().size() == 2, 60000);
    }
};

// No window is needed, but the core application still supplies the event loop that the waits and
// coroutines depend on.
QTEST_GUILESS_MAIN(TaskCreationTest)
#include "tst_taskcreation.moc"
