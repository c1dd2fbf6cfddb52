// Team pipelines on a real repository: the first stage's task, the hand-over
// at the end of a stage's turn to a task that continues from the stage's
// work with its reply, once only (also across a restart), and failures that
// leave no copy or branch behind.

#include "steps/StepsTestEnv.h"
#include "support/ClaudeFolder.h"
#include "support/FakeStoreServices.h"
#include "support/FakeAgentSettings.h"
#include "support/FakeTerminals.h"
#include "support/FakeTurnEnds.h"

#include "Foundation/Paths.h"
#include "Lifecycle/StepJobs.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Team/PipelineAdvance.h"
#include "Team/TeamRecipe.h"
#include "Team/TeamStarts.h"
#include "Team/TeamTurnEnds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <stdexcept>

using namespace StepsTest;

namespace {

// Starts from the defaults of the kind and replaces just the name. Two profiles of one kind, such
// as planner and reviewer, are told apart by id and name.
AgentProfile agent(const QString &name, AgentKind kind)
{
    AgentProfile p = AgentProfile::ofKind(kind);
    p.name = name;
    return p;
}

// Builds by hand the pipeline a task would carry, for tests that call PipelineAdvance directly.
// Stage i of the recipe gets team.at(i), so the team needs at least as many agents as the recipe
// has stages, and the recipe id must exist because the result of byId is dereferenced unchecked.
Pipeline pipelineOf(const QString &recipe, const QList<AgentProfile> &team, qint64 index)
{
    Pipeline p;
    const TeamRecipe r = *TeamRecipe::byId(recipe);
    for (qsizetype i = 0; i < r.stages.size(); ++i)
        p.stages.append(PipelineStage{team.at(i).id, r.stages.at(i).role, r.stages.at(i).instruction});
    // Zero-based position of the stage this task works on. In "build-review", index 0 builds and
    // index 1 is the last stage, with nothing after it.
    p.index = index;
    p.request = QStringLiteral("Adicione busca na loja");
    return p;
}

} // namespace

// Drives real git work through an AppStore while terminals, agent settings and turn ends are fakes
// that record or fail on demand. Each test gets a new store and a new repository from init. Work
// finishes asynchronously, so a test waits through the helpers below before it looks at tasks,
// branches or copies.
class PipelinesTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    std::unique_ptr<TempGitRepo> repo;
    Project project;
    // The fakes belong to the fixture and outlive a single test, so init has to empty them.
    FakeTerminals terminals;
    FakeAgentSettings agentSettings;
    FakeTurnEnds ends;
    std::unique_ptr<TeamTurnEnds> team;
    // Hand-over notices only, filtered by text in makeStore.
    QList<IslandFlash> flashes;
    // One entry for each finished turn, by task id. The same id appears again when a task ends
    // several turns, and endTurn relies on that.
    QList<QUuid> turnEnds;
    // The profiles are made once with the fixture, so their ids stay the same across tests and
    // across the restart inside a test.
    AgentProfile planner = agent(QStringLiteral("Claude"), AgentKind::claude);
    AgentProfile builder = agent(QStringLiteral("Codex"), AgentKind::codex);
    AgentProfile reviewer = agent(QStringLiteral("Revisor"), AgentKind::claude);

    // Puts a new store in place and ties the hooks to it. Tests also call it midway to play an app
    // restart, so everything that depends on the store has to be set here again.
    void makeStore()
    {
        // The new store is constructed before the assignment destroys the old one. On a restart
        // both exist for a moment, so the caller waits for the old one's writes first.
        store = std::make_unique<AppStore>();
        fakeAlerts(*store).notifyFlashed = [this](const IslandFlash &f, const std::optional<TaskItem> &,
                                                 const QString &, std::optional<QUuid>) {
            // A task entering review flashes too; only the hand-over's here.
            if (f.text.startsWith(QStringLiteral("Próxima etapa")))
                flashes.append(f);
        };
        // The team's race check and hand-over, with the turn ends recorded.
        team = std::make_unique<TeamTurnEnds>(*store);
        // The lambdas read the team member when they are called, so after a restart they reach the
        // new object and not the one it replaced.
        ends.onRaceCheck = [this](const QUuid &id) { team->raceCheck(id); };
        ends.onAdvancePipeline = [this](const QUuid &id) { team->advancePipeline(id); };
    }

    // Lists the branches under varnel/, which leaves out the repository's own main branch. Sorted,
    // so that lists taken at different times can be compared directly.
    QStringList branches() const
    {
        const QString out = repo->git({QStringLiteral("branch"), QStringLiteral("--list"),
                                       QStringLiteral("--format=%(refname:short)"), QStringLiteral("varnel/*")});
        QStringList list = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        list.sort();
        return list;
    }

    // Git's porcelain output starts each entry with a "worktree <path>" line, and the repository's
    // own folder is an entry too. So 1 means no copies, and 2 means one task's copy.
    int worktreeCount() const
    {
        return int(repo->git({QStringLiteral("worktree"), QStringLiteral("list"), QStringLiteral("--porcelain")})
                       .count(QStringLiteral("worktree ")));
    }

    // Starts a pipeline and returns a snapshot of its first task; later changes are read from the
    // store again. The helpers throw because a failed QVERIFY is by default a plain return, which
    // cannot leave a function with a result and would not stop the calling test.
    TaskItem startFirstStage(const QString &recipe, const QList<QUuid> &ids)
    {
        if (!TeamStarts::startPipeline(*store, project.id, QStringLiteral("Adicione busca na loja"),
                                       *TeamRecipe::byId(recipe), ids))
            throw std::runtime_error("the pipeline did not start");
        // A start that fails also clears creating(), so the end of this wait does not prove
        // success; the task count below does.
        if (!QTest::qWaitFor([&] { return !store->live().creating(); }, 120000))
            throw std::runtime_error("the first stage was never made");
        if (store->tasks().size() != 1)
            throw std::runtime_error("no first stage task");
        return store->tasks().first();
    }

    // Ends an agent turn the way the app does: a step of what the copy
    // holds, then the team's turn-end work.
    void endTurn(const TaskItem &task, const QString &file, const QString &reply)
    {
        // A file written into the copy gives the step a change to record.
        QFile out(task.worktree + QLatin1Char('/') + file);
        if (!out.open(QIODevice::WriteOnly) || out.write(reply.toUtf8() + "\n") < 0)
            throw std::runtime_error("cannot write into the copy");
        // QFile buffers its writes. Closing puts the bytes on disk before the step looks at the
        // copy.
        out.close();
        // Counted before the turn ends, since the same task may have ended turns already. On a
        // second turn the count is 1 here and the wait below ends at 2; checking only that the id
        // is present would return at once.
        const qsizetype before = turnEnds.count(task.id);
        // The reply is captured by value, so the function can still be called after the caller's
        // string is gone.
        Steps::finishAgentTurn(*store, task.id, QStringLiteral("pedido"), [reply] { return reply; });
        if (!QTest::qWaitFor([&] { return turnEnds.count(task.id) > before; }, 120000))
            throw std::runtime_error("the turn never ended");
    }

    // An error message also ends the wait, so a failed hand-over shows up at once and not after
    // two minutes. Callers must therefore check errorMessage() before they read the second task.
    void waitForTasks(qsizetype count)
    {
        if (!QTest::qWaitFor([&] { return store->tasks().size() >= count || store->navigation().errorMessage(); }, 120000))
            throw std::runtime_error("the next stage was never made");
    }

    // Lets the work queued so far run out: a job on the git queue behind
    // it, and the store's chain of jobs. A follow-up started by mistake
    // would have made its copy (and branch) by then.
    void settle()
    {
        bool done = false;
        auto probe = []() { return 0; };
        // The coroutine lambda captures nothing and takes its inputs as parameters. Parameters are
        // copied into the coroutine frame, while captures would live in this temporary lambda,
        // which is destroyed at the end of the statement, before the coroutine resumes.
        [](AppStore *s, bool *flag, decltype(probe) job) -> QCoro::Task<void> {
            co_await s->runGit(std::move(job));
            *flag = true;
        }(store.get(), &done, probe);
        // The flag covers just the git jobs queued earlier. A job in the store's chain may still
        // queue more, so the busy tasks and the chain must be idle as well.
        if (!QTest::qWaitFor([&] { return done && store->live().busy().isEmpty() && !store->chain()->busy(); }, 60000))
            throw std::runtime_error("the queues never ran out");
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    // Qt Test runs this before each test and also before each row of a data-driven one, so rows
    // cannot see each other's tasks or branches.
    void init()
    {
        // A failing test leaves a hook that throws and may refer to a local counter of that test,
        // which no longer exists.
        agentSettings.onWrite = {};
        ends.clear();
        terminals.clear();
        flashes.clear();
        turnEnds.clear();
        // Some tests count the folders in here exactly, so a copy left by an earlier test would
        // break them.
        QDir(Paths::worktrees()).removeRecursively();
        makeStore();
        // Set here and not in makeStore, so it stays in place over a restart and endTurn keeps
        // working with the new store.
        ends.onChildFinished = [this](const QUuid &id) { turnEnds.append(id); };
        repo = std::make_unique<TempGitRepo>();
        project = Project();
        // The failure tests look for copies in a folder of this name under Paths::worktrees().
        project.name = QStringLiteral("projeto");
        project.path = repo->path();
        store->catalog().setProjects({project});
        // Stages refer to agents by id, and an id that is not in this list counts as a removed
        // agent.
        store->catalog().setProfiles({planner, builder, reviewer});
    }

    // The store goes first, while the repository it works on still exists.
    void cleanup()
    {
        store.reset();
        repo.reset();
    }

    // With no earlier stage, the task begins at the repository's head and its prompt is built
    // without a previous reply. Starting also selects the project and the task.
    void firstStage()
    {
        const TaskItem t = startFirstStage(QStringLiteral("plan-build-review"), {planner.id, builder.id, reviewer.id});
        QCOMPARE(t.title, QStringLiteral("Adicione busca na loja · planeja"));
        QVERIFY(t.pipeline);
        QCOMPARE(t.pipeline->index, 0);
        QCOMPARE(t.pipeline->request, QStringLiteral("Adicione busca na loja"));
        QCOMPARE(t.pipeline->stages.size(), 3);
        QCOMPARE(t.pipeline->stages[1].profileID, builder.id);
        QVERIFY(!t.pipeline->advanced);
        QCOMPARE(t.profileID, std::optional<QUuid>(planner.id));
        QCOMPARE(t.baseCommit, repo->head());
        QCOMPARE(terminals.opened.size(), 1);
        // The expected text comes from stagePrompt itself, so this checks what reached the
        // terminal and does not fix the wording.
        QCOMPARE(terminals.opened[0].second, std::optional<QString>(TeamStarts::stagePrompt(*t.pipeline, std::nullopt)));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(t.id));
        QCOMPARE(store->catalog().selectedProjectID(), std::optional<QUuid>(project.id));
        QVERIFY(!store->navigation().errorMessage());
    }

    // The settings write throws while the stage is being made. What was created up to then has to
    // be taken back, and the user gets the message.
    void firstStageFailureLeavesNothing()
    {
        agentSettings.onWrite = [](const QString &, bool, bool, const std::optional<QString> &) {
            throw std::runtime_error("sem espaço no disco");
        };
        // The start is accepted even though the stage will fail: the work runs later, so the
        // failure arrives through errorMessage() and not through this result.
        QVERIFY(TeamStarts::startPipeline(*store, project.id, QStringLiteral("x"),
                                          *TeamRecipe::byId(QStringLiteral("build-tests")), {planner.id, reviewer.id}));
        QVERIFY(store->live().creating());
        QTRY_VERIFY_WITH_TIMEOUT(!store->live().creating(), 120000);
        QCOMPARE(store->navigation().errorMessage(),
                 std::optional<QString>(QStringLiteral("Não deu pra começar a equipe.\n\nsem espaço no disco")));
        QVERIFY(store->tasks().isEmpty());
        // The project is selected only when the stage was made.
        QVERIFY(!store->catalog().selectedProjectID());
        QVERIFY(branches().isEmpty());
        QCOMPARE(worktreeCount(), 1);
        // entryList gives an empty list for a missing folder too, so this holds whether or not the
        // project's folder was created.
        QVERIFY(QDir(Paths::worktrees() + QStringLiteral("/projeto"))
                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                    .isEmpty());
    }

    // Follows one hand-over from the turn end to the second task, then ends more turns on the
    // finished stage, before and after a restart, to show that the first hand-over was the last.
    void handOverFromTheStagesWork()
    {
        const TaskItem first =
            startFirstStage(QStringLiteral("plan-build-review"), {planner.id, builder.id, reviewer.id});
        endTurn(first, QStringLiteral("plano.md"), QStringLiteral("1. criar o campo de busca"));
        waitForTasks(2);
        QVERIFY2(!store->navigation().errorMessage(), qPrintable(store->navigation().errorMessage().value_or(QString())));

        // Read again from the store: "first" was copied before the turn and has neither the step
        // nor the advanced mark.
        const TaskItem done = *store->task(first.id);
        QCOMPARE(done.turns.size(), 1);
        QVERIFY(done.pipeline->advanced.value_or(false));
        const TaskItem next = store->tasks().at(1);
        QCOMPARE(next.title, QStringLiteral("Adicione busca na loja · implementa"));
        QCOMPARE(next.agent, AgentKind::codex);
        QCOMPARE(next.profileID, std::optional<QUuid>(builder.id));
        QCOMPARE(next.status, TaskStatus::running);
        // It continues from the stage's work: a fork of its last step.
        const Turn last = done.turns.last();
        // The fork's name comes from the branch and the step it starts at. With last.index 1, a
        // branch varnel/x gives varnel/x-fork-t1.
        QCOMPARE(next.branch, done.branch + QStringLiteral("-fork-t%1").arg(last.index));
        QCOMPARE(next.baseCommit, last.commit);
        QCOMPARE(repo->git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, next.worktree).trimmed(),
                 last.commit);
        QVERIFY(QFileInfo::exists(next.worktree + QStringLiteral("/plano.md")));
        // The fork carries the earlier stage's steps as history, while ownTurns() leaves them out,
        // so it is empty until the new agent finishes a turn.
        QCOMPARE(next.turns, done.turns);
        QVERIFY(next.ownTurns().isEmpty());
        QVERIFY(next.forkedFrom);
        QCOMPARE(next.forkedFrom->taskID, first.id);
        QCOMPARE(next.forkedFrom->turnIndex, last.index);
        QVERIFY(next.port);
        // These must start empty. previousReply reads the transcript and the last message, so
        // values taken over from the first stage could pass its reply on as this stage's own.
        QVERIFY(!next.raceID && !next.transcriptPath && !next.lastMessage);
        // Its pipeline is the next stage's copy.
        QVERIFY(next.pipeline);
        // One id runs through all stages of a pipeline. Only the index moves, from 0 to 1, and the
        // mark is unset so that this stage can hand over in its turn.
        QCOMPARE(next.pipeline->id, first.pipeline->id);
        QCOMPARE(next.pipeline->index, 1);
        QVERIFY(!next.pipeline->advanced);
        // Its first prompt carries the finished agent's reply.
        Pipeline expected = *first.pipeline;
        expected.index = 1;
        const QString prompt = TeamStarts::stagePrompt(expected, QStringLiteral("1. criar o campo de busca"));
        QVERIFY(prompt.contains(QStringLiteral("O que a etapa anterior (planeja) respondeu:\n1. criar o campo de busca")));
        QCOMPARE(terminals.opened.size(), 2);
        QCOMPARE(terminals.opened[1].first.id, next.id);
        QCOMPARE(terminals.opened[1].second, std::optional<QString>(prompt));
        QCOMPARE(next.initialPrompt, std::optional<QString>(prompt));
        QCOMPARE(store->eventOffset(next.id), 0u);
        // Told, and shown: the user was looking at the finished stage.
        QCOMPARE(flashes.size(), 1);
        QCOMPARE(flashes[0].taskID, next.id);
        // The text joins the next agent's name and the role of its stage.
        QCOMPARE(flashes[0].text, QStringLiteral("Próxima etapa: Codex implementa"));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(next.id));

        // More turns of the finished stage hand nothing over again.
        const QStringList made = branches();
        QCOMPARE(made.size(), 2);
        endTurn(*store->task(first.id), QStringLiteral("mais.md"), QStringLiteral("ajustei o plano"));
        // Nothing signals that a hand-over did not happen, so the queues must run dry before the
        // counts mean anything.
        settle();
        QCOMPARE(branches(), made);
        QCOMPARE(store->tasks().size(), 2);
        QCOMPARE(terminals.opened.size(), 2);

        // Nor after a restart.
        store->waitForWrites();
        // Nothing in memory carries over, so the advanced mark checked below can come only from
        // what the old store wrote.
        makeStore();
        store->load();
        QCOMPARE(store->tasks().size(), 2);
        QVERIFY(store->task(first.id)->pipeline->advanced.value_or(false));
        endTurn(*store->task(first.id), QStringLiteral("depois.md"), QStringLiteral("de novo"));
        settle();
        QCOMPARE(branches(), made);
        QCOMPARE(store->tasks().size(), 2);
        QCOMPARE(terminals.opened.size(), 2);
    }

    // A stage that ended without a step has no commit to fork from. The next task then starts from
    // the repository's head, with no history, but still gets the reply and the same parent.
    void stageWithoutStepsStartsFromTheHead()
    {
        // No task with this id exists. It is there to show that the parent is passed on to the
        // next stage.
        const QUuid parent = QUuid::createUuid();
        TaskItem done;
        done.id = QUuid::createUuid();
        done.projectID = project.id;
        done.title = QStringLiteral("Plano");
        done.branch = QStringLiteral("varnel/plano");
        done.status = TaskStatus::idle;
        done.parentID = parent;
        done.lastMessage = QStringLiteral("plano curto");
        // The reviewer takes the second stage, so the next task is a Claude one with the building
        // role, and the notice reads "Revisor implementa".
        done.pipeline = pipelineOf(QStringLiteral("plan-build-review"), {planner, reviewer, reviewer}, 0);
        store->setTasks({done});
        // The user is on the home screen.
        store->navigation().setSelectedTaskID(std::nullopt);

        // Called directly, because endTurn would write a file and record a step. The mark is set
        // before advance returns; the next task is made afterwards.
        PipelineAdvance::advance(*store, done.id);
        QVERIFY(store->task(done.id)->pipeline->advanced.value_or(false));
        // The mark is on disk before the next task exists: an app that quits
        // meanwhile does not hand this stage over again when it comes back.
        store->waitForWrites();
        QCOMPARE(store->tasks().size(), 1);
        {
            // A second store reads the same files while the first still runs, so it sees just what
            // has reached the disk.
            AppStore reread;
            reread.load();
            QVERIFY(reread.task(done.id));
            QVERIFY(reread.task(done.id)->pipeline->advanced.value_or(false));
        }
        waitForTasks(2);
        QVERIFY2(!store->navigation().errorMessage(), qPrintable(store->navigation().errorMessage().value_or(QString())));
        const TaskItem next = store->tasks().at(1);
        QCOMPARE(next.baseCommit, repo->head());
        QVERIFY(!next.forkedFrom);
        QVERIFY(next.turns.isEmpty());
        QCOMPARE(next.parentID, std::optional<QUuid>(parent));
        QCOMPARE(next.agent, AgentKind::claude);
        QCOMPARE(next.title, QStringLiteral("Adicione busca na loja · implementa"));
        QVERIFY(terminals.opened.last().second->contains(QStringLiteral("respondeu:\nplano curto")));
        QCOMPARE(flashes.size(), 1);
        QCOMPARE(flashes[0].text, QStringLiteral("Próxima etapa: Revisor implementa"));
        QVERIFY(!store->navigation().selectedTaskID()); // not moved
    }

    // A hand-over that fails midway removes its own copy and branch, leaves the first stage's
    // alone, and is not tried again.
    void failedHandOverLeavesNothing()
    {
        // Counts the attempts: one call proves the hand-over got as far as the settings, and a
        // second would mean a retry.
        int hookCalls = 0;
        agentSettings.onWrite = [&hookCalls](const QString &, bool, bool,
                                                          const std::optional<QString> &) {
            ++hookCalls;
            throw std::runtime_error("sem espaço no disco");
        };
        // A Codex first stage needs no hook settings; the Claude second does.
        const TaskItem first = startFirstStage(QStringLiteral("build-review"), {builder.id, reviewer.id});
        QCOMPARE(hookCalls, 0);
        // Holds the first stage's branch, which has to survive the failure.
        const QStringList before = branches();
        endTurn(first, QStringLiteral("codigo.txt"), QStringLiteral("implementei"));
        QTRY_VERIFY_WITH_TIMEOUT(store->navigation().errorMessage().has_value(), 120000);
        QCOMPARE(store->navigation().errorMessage(), std::optional<QString>(QStringLiteral(
                                            "Não deu pra passar pra próxima etapa.\n\nsem espaço no disco")));
        QCOMPARE(hookCalls, 1);
        QCOMPARE(store->tasks().size(), 1);
        QCOMPARE(branches(), before);
        // The repository's own folder and the first stage's copy.
        QCOMPARE(worktreeCount(), 2);
        QCOMPARE(QDir(Paths::worktrees() + QStringLiteral("/projeto")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
                 1);
        QVERIFY(flashes.isEmpty());

        // The stage stays handed over: no retry on the next turn end.
        QVERIFY(store->task(first.id)->pipeline->advanced.value_or(false));
        // Cleared so that the last check can tell a new error from this one.
        store->navigation().dismissError();
        endTurn(*store->task(first.id), QStringLiteral("outro.txt"), QStringLiteral("mais"));
        settle();
        QCOMPARE(branches(), before);
        QCOMPARE(hookCalls, 1);
        QVERIFY(!store->navigation().errorMessage());
    }

    // "marked" is whether the task carries the advanced mark afterwards, and "reported" whether
    // the user sees an error. A removed agent sets both: the stage counts as handed over although
    // no task follows, so the message is not repeated at the next turn end.
    void nothingToHandOver_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("reported");
        QTest::newRow("last stage") << "last" << false << false;
        QTest::newRow("already handed over") << "advanced" << true << false;
        QTest::newRow("no pipeline") << "none" << false << false;
        QTest::newRow("project removed") << "no project" << false << false;
        QTest::newRow("next agent removed") << "no profile" << true << true;
    }

    // Whatever the reason, no branch, task or terminal may appear. The task is built by hand, so
    // each row differs from a working hand-over in one respect.
    void nothingToHandOver()
    {
        QFETCH(QString, kind);
        QFETCH(bool, marked);
        QFETCH(bool, reported);
        TaskItem t;
        t.id = QUuid::createUuid();
        // A random id matches no project in the catalog, which is how a removed project looks to
        // the task.
        t.projectID = kind == QLatin1String("no project") ? QUuid::createUuid() : project.id;
        t.status = TaskStatus::review;
        // Not among the profiles set in init, so the stage's id finds no agent.
        const AgentProfile removed = agent(QStringLiteral("Sumiu"), AgentKind::codex);
        if (kind == QLatin1String("last")) {
            // Index 1 of two stages: the next would be 2, which is past the end.
            t.pipeline = pipelineOf(QStringLiteral("build-review"), {builder, reviewer}, 1);
        } else if (kind == QLatin1String("advanced")) {
            t.pipeline = pipelineOf(QStringLiteral("build-review"), {builder, reviewer}, 0);
            t.pipeline->advanced = true;
        } else if (kind == QLatin1String("no profile")) {
            t.pipeline = pipelineOf(QStringLiteral("build-review"), {builder, removed}, 0);
        } else if (kind != QLatin1String("none")) {
            // An otherwise valid pipeline for "no project", so the missing project is the only
            // thing that can stop it.
            t.pipeline = pipelineOf(QStringLiteral("build-review"), {builder, reviewer}, 0);
        }
        store->setTasks({t});
        PipelineAdvance::advance(*store, t.id);
        settle();
        QVERIFY(branches().isEmpty());
        QCOMPARE(store->tasks().size(), 1);
        QVERIFY(terminals.opened.isEmpty());
        const TaskItem after = *store->task(t.id);
        // A task without a pipeline counts as not marked.
        QCOMPARE(after.pipeline && after.pipeline->advanced.value_or(false), marked);
        QCOMPARE(store->navigation().errorMessage().has_value(), reported);
        if (reported)
            QVERIFY(store->navigation().errorMessage()->startsWith(
                QStringLiteral("Não deu pra passar pra próxima etapa.\n\nO agente da etapa \"revisa\" não existe mais.")));
        PipelineAdvance::advance(*store, QUuid::createUuid()); // unknown ids do nothing
    }

    // The sources are tried in order: transcript, last message, then the step's summary. Text of
    // nothing but white space counts as missing and passes the choice on to the next source.
    void previousReply_data()
    {
        QTest::addColumn<QString>("transcript"); // the assistant text in the transcript; "-" for no transcript
        QTest::addColumn<QString>("lastMessage");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("expected"); // "-" for none
        QTest::newRow("transcript first") << "do transcript" << "da mensagem" << "do passo" << "do transcript";
        QTest::newRow("blank transcript") << "  " << "da mensagem" << "do passo" << "da mensagem";
        QTest::newRow("no transcript") << "-" << "da mensagem" << "do passo" << "da mensagem";
        QTest::newRow("the step's summary") << "-" << "" << "do passo" << "do passo";
        QTest::newRow("nothing") << "-" << " \n " << "" << "-";
    }

    void previousReply()
    {
        QFETCH(QString, transcript);
        QFETCH(QString, lastMessage);
        QFETCH(QString, summary);
        QFETCH(QString, expected);
        TaskItem t;
        t.worktree = home() + QStringLiteral("/copia");
        // Stays in scope until previousReply has read the transcript written below.
        const ClaudeFolder claude;
        if (transcript != QLatin1String("-")) {
            const QString path = claude.transcriptFor(t.worktree);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const QJsonObject text{{"type", "text"}, {"text", transcript}};
            const QJsonObject entry{{"type", "assistant"},
                                    {"message", QJsonObject{{"role", "assistant"}, {"content", QJsonArray{text}}}}};
            // A transcript holds one JSON object per line, so the entry has to be compact and end
            // with a line break.
            f.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + "\n");
            f.close();
            t.transcriptPath = path;
        }
        // An empty column leaves the field unset, which is not the same as a message that is set
        // but blank.
        if (!lastMessage.isEmpty())
            t.lastMessage = lastMessage;
        Turn step;
        if (!summary.isEmpty())
            step.summary = summary;
        t.turns = {step};
        const std::optional<QString> got = PipelineAdvance::previousReply(t, std::nullopt);
        QCOMPARE(got.value_or(QStringLiteral("-")), expected);
    }

    // The reply is 2990 + 2010 = 5000 characters, and 2990 + 10 = 3000 remain. The letter changes
    // ten places before the limit, so the check fixes the exact cut and shows that the start is
    // kept, with nothing added after it.
    void longRepliesAreCut()
    {
        TaskItem t;
        t.lastMessage = QString(2990, QLatin1Char('a')) + QString(2010, QLatin1Char('b'));
        const QString prompt = TeamStarts::stagePrompt(
            pipelineOf(QStringLiteral("build-review"), {builder, reviewer}, 1), PipelineAdvance::previousReply(t, std::nullopt));
        QVERIFY(prompt.endsWith(QStringLiteral("respondeu:\n") + QString(2990, QLatin1Char('a'))
                                + QString(10, QLatin1Char('b'))));
    }
};

QTEST_GUILESS_MAIN(PipelinesTest)
#include "tst_pipelines.moc"
