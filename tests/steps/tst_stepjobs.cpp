// The store's step operations on real task copies: saving steps through
// the job chain, ending an agent turn, rewinding, forking, step diffs and
// the comparison of two tasks.

#include "steps/StepsTestEnv.h"
#include "support/FakeAgentSettings.h"
#include "support/FakeTerminals.h"
#include "support/FakeTurnEnds.h"

#include "Attention/HookEvents.h"
#include "Delivery/Deliver.h"
#include "Steps/Snapshots.h"
#include "Steps/StepDiffs.h"
#include "Lifecycle/StepJobs.h"
#include "Git/Worktrees.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QCoroTask>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

using namespace StepsTest;

namespace {

// Puts the result of a coroutine where ordinary code can reach it. The flag is set last, so
// whoever sees it set also finds the result.
template<class T>
QCoro::Task<void> collect(QCoro::Task<T> task, std::optional<T> *result, bool *done)
{
    *result = co_await std::move(task);
    *done = true;
}

// Lets a test slot, which is no coroutine, wait for a coroutine's result.
template<class T>
T await(QCoro::Task<T> task)
{
    std::optional<T> result;
    bool done = false;
    // A QCoro task starts at once and runs up to its first wait within this call. The returned
    // task is dropped; the coroutine carries on from the event loop.
    collect(std::move(task), &result, &done);
    // qWaitFor keeps the event loop running while it waits, which the coroutine needs in order to
    // finish.
    if (!QTest::qWaitFor([&] { return done; }, 60000))
        throw std::runtime_error("the task never finished");
    return std::move(*result);
}

ForkInfo forkInfo(const QUuid &source, qint64 index)
{
    ForkInfo f;
    f.taskID = source;
    f.turnIndex = index;
    return f;
}

} // namespace

// Drives the store's step operations from the call to the last after-step hook, with real git
// repositories and fakes for terminals, agent settings and turn ends. addCopy puts a task into the
// store, a Steps function starts a job for its id, and the test waits until idle() before it looks
// at the result. Jobs update the task inside the store; the c.task a test holds stays as it was
// made, so results are read through store->task(id). init() gives every test a new store and
// cleared fakes.
class StepJobsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Project project;
    FakeTerminals terminals;
    FakeAgentSettings agentSettings;
    FakeTurnEnds ends;
    // Ids of the tasks whose agent turn has ended, collected by the hook that init() sets. A test
    // that sets its own onChildFinished leaves this list empty.
    QList<QUuid> finished;

    // Makes a copy on disk and registers its task and project. The store gets its own copy of the
    // task, so a later change to c.task does not reach it; use store->update for that.
    TaskCopy addCopy(AgentKind agent = AgentKind::claude)
    {
        TaskCopy c = TaskCopy::make();
        project.path = c.repo->path();
        project.name = QStringLiteral("projeto");
        // Replaces the project list. A second call in the same test would move the one project to
        // the new copy's repository, which is why the tests add further tasks to the list by hand.
        store->catalog().setProjects({project});
        c.task.projectID = project.id;
        c.task.agent = agent;
        QList<TaskItem> tasks = store->tasks();
        tasks.append(c.task);
        store->setTasks(tasks);
        return c;
    }

    // Both parts are needed: no task marked busy, and no job left in the chain. A step can already
    // be on the task while its after-step work is still to run, so most waits combine a count with
    // this.
    bool idle() const { return store->live().busy().isEmpty() && !store->chain()->busy(); }

    // Runs a snapshot job and waits for its answer. An empty result can mean that nothing changed,
    // that git failed or that the task is unknown; the separate flag tells all of these from no
    // answer at all.
    std::optional<Turn> snapshotNow(const QUuid &id, TurnKind kind, bool force)
    {
        bool called = false;
        std::optional<Turn> got;
        Steps::snapshot(*store, id, kind, std::nullopt, std::nullopt, force, [&](std::optional<Turn> t) {
            got = t;
            called = true;
        });
        if (!QTest::qWaitFor([&] { return called; }, 60000))
            throw std::runtime_error("snapshot never answered");
        return got;
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        // One fork test sets a function here that throws; left in place, it would make later forks
        // fail.
        agentSettings.onWrite = {};
        // Hooks set by a test refer to its local variables, so they have to be gone before the
        // next test starts. The hook below is therefore set after the clearing.
        ends.clear();
        terminals.clear();
        finished.clear();
        ends.onChildFinished = [this](const QUuid &id) { finished.append(id); };
        store = std::make_unique<AppStore>();
        project = Project();
    }

    // Runs after each test, also after a failed one, so a store does not outlive the test it was
    // made for.
    void cleanup() { store.reset(); }

    void snapshotJobAppendsAndAnswers()
    {
        TaskCopy c = addCopy();
        c.write(QStringLiteral("a.txt"), "1\n2\n");
        // Neither manual nor forced: the changed file alone is the reason for the step, and an
        // automatic step also moves the task to review.
        const std::optional<Turn> t = snapshotNow(c.task.id, TurnKind::auto_, false);
        QVERIFY(t);
        QCOMPARE(store->task(c.task.id)->turns.size(), 1);
        QCOMPARE(store->task(c.task.id)->status, TaskStatus::review);
        QVERIFY(idle());
        // Nothing changed since: no step, and `then` still answers.
        QVERIFY(!snapshotNow(c.task.id, TurnKind::manual, false));
        QCOMPARE(store->task(c.task.id)->turns.size(), 1);
        // An unknown task answers too.
        QVERIFY(!snapshotNow(QUuid::createUuid(), TurnKind::manual, true));
    }

    void snapshotFailureShowsGitsSentenceAndKeepsTheTask()
    {
        TaskCopy c = addCopy();
        // No such commit exists, so git fails as soon as the step needs its base.
        store->update(c.task.id, [](TaskItem &t) { t.baseCommit = QStringLiteral("naoexiste"); });
        // Forced, so the job cannot end early because nothing changed and has to reach the failing
        // command.
        QVERIFY(!snapshotNow(c.task.id, TurnKind::manual, true));
        QVERIFY(store->navigation().errorMessage());
        QVERIFY(store->navigation().errorMessage()->startsWith(QStringLiteral("git ")));
        QVERIFY(store->task(c.task.id)->turns.isEmpty());
        QVERIFY(idle());
    }

    // The word a task's status shows after what happened to it: every agent
    // turn ends in review when its own step changed files and idle when it
    // changed none (also after earlier steps with changes); a delivery
    // leaves the task idle, or archived and out of its project's list.
    // "change" and "same" are turns ending with or without a changed file,
    // "prompt" a request reaching the agent (a chat message, comments sent
    // from the review), "deliver" and "deliverArchive" a finished delivery.
    void statusWordsFollowWhatHappened_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("listed"); // still in its project's task list

        QTest::newRow("new task") << QStringList{} << QStringLiteral("Parado") << true;
        // The words are the labels shown to the user. They are compared as text, so a change of
        // wording in statusLabel has to be repeated here.
        QTest::newRow("a turn with changes") << QStringList{"change"} << QStringLiteral("Pronto pra revisar") << true;
        QTest::newRow("a turn without changes") << QStringList{"same"} << QStringLiteral("Parado") << true;
        QTest::newRow("a chat message on its way") << QStringList{"change", "prompt"} << QStringLiteral("Trabalhando") << true;
        QTest::newRow("a chat turn that changed nothing after changes")
            << QStringList{"change", "prompt", "same"} << QStringLiteral("Parado") << true;
        QTest::newRow("review comments answered with a change")
            << QStringList{"change", "prompt", "change"} << QStringLiteral("Pronto pra revisar") << true;
        QTest::newRow("a turn with changes after one without")
            << QStringList{"same", "prompt", "change"} << QStringLiteral("Pronto pra revisar") << true;
        QTest::newRow("delivered and kept") << QStringList{"change", "deliver"} << QStringLiteral("Parado") << true;
        // Archiving keeps the status; the task is shown nowhere any more.
        QTest::newRow("delivered and archived")
            << QStringList{"change", "deliverArchive"} << QStringLiteral("Pronto pra revisar") << false;
        QTest::newRow("a turn with changes after a delivery")
            << QStringList{"change", "deliver", "prompt", "change"} << QStringLiteral("Pronto pra revisar") << true;
    }

    void statusWordsFollowWhatHappened()
    {
        QFETCH(QStringList, events);
        QFETCH(QString, word);
        QFETCH(bool, listed);
        TaskCopy c = addCopy();
        const QUuid id = c.task.id;
        // Counts the agent turns so far. It is both the number of steps to wait for and the
        // content of the next change: "change", "prompt", "change" writes "0\n" and then "1\n", so
        // the second turn really differs.
        int turns = 0;
        for (const QString &event : events) {
            if (event == u"change" || event == u"same") {
                if (event == u"change")
                    c.write(QStringLiteral("f.txt"), QByteArray::number(turns) + "\n");
                Steps::finishAgentTurn(*store, id, std::nullopt, [] { return std::optional<QString>(); });
                ++turns;
                // The next event starts from the state this turn leaves, so its step has to be
                // complete first. A turn without changes makes a step too, so the count grows in
                // both cases.
                QTRY_VERIFY_WITH_TIMEOUT(idle() && store->task(id)->turns.size() == turns, 60000);
            } else if (event == u"prompt") {
                // The event the agent's hook reports when a request reaches it. It moves the task
                // to running without adding a step, so the counter stays.
                HookEvents::handle(*store, QStringLiteral("prompt"),
                                   QJsonObject{{QStringLiteral("prompt"), QStringLiteral("E agora?")}}, id);
            } else {
                Deliver::finishDelivery(*store, id, event == u"deliverArchive");
            }
        }
        // Covers events that do not wait inside the loop, such as a delivery at the end.
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 60000);
        const TaskItem t = *store->task(id);
        QCOMPARE(statusLabel(t.status), word);
        // The project holds this one task, so an empty list means that the task was taken out of
        // it.
        QCOMPARE(!store->flattenedTasks(project.id).isEmpty(), listed);
    }

    void agentTurnEndsInAStepWithTheSummary()
    {
        TaskCopy c = addCopy();
        store->update(c.task.id, [](TaskItem &t) { t.status = TaskStatus::running; });
        // The third argument is the request that started the turn. The function at the end is
        // asked for the agent's closing message, which becomes lastMessage.
        Steps::finishAgentTurn(*store, c.task.id, QStringLiteral("Sem mudar nada"),
                               [] { return std::optional<QString>(QStringLiteral("Nada a fazer.")); });
        QTRY_VERIFY_WITH_TIMEOUT(idle() && !store->task(c.task.id)->turns.isEmpty(), 60000);
        TaskItem t = *store->task(c.task.id);
        // An agent turn leaves a step even when it changed no file. The step then has 0 files and
        // the task goes to idle instead of review.
        QCOMPARE(t.turns.last().files, 0);
        QCOMPARE(t.status, TaskStatus::idle);
        QCOMPARE(t.lastMessage, std::optional<QString>(QStringLiteral("Nada a fazer.")));
        // Reported once for this turn.
        QCOMPARE(finished, QList<QUuid>{c.task.id});

        c.write(QStringLiteral("b.txt"), "novo\n");
        Steps::finishAgentTurn(*store, c.task.id, std::nullopt, [] { return std::optional<QString>(); });
        QTRY_VERIFY_WITH_TIMEOUT(idle() && store->task(c.task.id)->turns.size() == 2, 60000);
        t = *store->task(c.task.id);
        QCOMPARE(t.status, TaskStatus::review);
        // The second turn had no closing message to offer, so the earlier one stays.
        QCOMPARE(t.lastMessage, std::optional<QString>(QStringLiteral("Nada a fazer.")));
        QCOMPARE(t.turns.last().index, 2);
    }

    void restoreSavesFirstThenGoesBack_data()
    {
        QTest::addColumn<int>("agent");
        // The kind travels through the table as an int and is cast back in the test.
        QTest::newRow("claude") << int(AgentKind::claude);
        QTest::newRow("shell") << int(AgentKind::shell);
    }

    // Goes back from unsaved work after step 2 to step 1 and follows the four steps this leaves:
    // the two made here, a safety step with the unsaved work, and the restore.
    void restoreSavesFirstThenGoesBack()
    {
        QFETCH(int, agent);
        TaskCopy c = addCopy(AgentKind(agent));
        c.write(QStringLiteral("a.txt"), "v1\n");
        QVERIFY(snapshotNow(c.task.id, TurnKind::manual, false));
        c.write(QStringLiteral("a.txt"), "v2\n");
        QVERIFY(snapshotNow(c.task.id, TurnKind::manual, false));
        c.write(QStringLiteral("a.txt"), "não salvo\n");
        // The task has to be the selected one for the check further down that the selection moves
        // to the new step.
        store->navigation().setSelectedTaskID(c.task.id);
        // Marks the task's terminal as running, so there is an agent that can be told about the
        // rewind.
        terminals.run(c.task.id);

        Steps::restore(*store, c.task.id, 1);
        // The rewind is recorded within the call, before any git work has run. It goes from 2 to
        // 1: the start is the last step at the time of the call, not the safety step that comes
        // later.
        QVERIFY(store->live().rewinds().contains(c.task.id));
        QCOMPARE(store->live().rewinds().value(c.task.id).from, 2);
        QCOMPARE(store->live().rewinds().value(c.task.id).to, 1);
        QTRY_VERIFY_WITH_TIMEOUT(idle() && store->task(c.task.id)->turns.size() == 4, 60000);

        const TaskItem t = *store->task(c.task.id);
        QCOMPARE(t.turns[2].kind, TurnKind::manual);
        // The safety step carries this summary, which sets it apart from a step the user saved by
        // hand.
        QCOMPARE(t.turns[2].summary, std::optional<QString>(QStringLiteral("Estado antes de voltar")));
        QCOMPARE(t.turns[3].kind, TurnKind::restore);
        QCOMPARE(t.turns[3].restoredFrom, std::optional<qint64>(1));
        // The view moves on to the restore step, number 4, not back to step 1.
        QCOMPARE(store->navigation().selectedTurnIndex(), std::optional<int>(4));
        QCOMPARE(c.read(QStringLiteral("a.txt")), QByteArray("v1\n"));
        // The notice is a sentence meant for an agent. A shell would take it for a command, so
        // nothing is typed there.
        if (AgentKind(agent) == AgentKind::shell) {
            QVERIFY(terminals.typed.isEmpty());
        } else {
            QCOMPARE(terminals.typed.size(), 1);
            QCOMPARE(terminals.typed[0].first, Steps::rewindNotice(1));
            QVERIFY(terminals.typed[0].first.endsWith(QStringLiteral("continuar.")));
        }
    }

    // A restore that cannot bring the files back says why and takes its
    // rewind back, so the dock's sweep stops; the copy stays as it was.
    void failedRestoreDropsItsRewind()
    {
        TaskCopy c = addCopy();
        c.write(QStringLiteral("a.txt"), "v1\n");
        QVERIFY(snapshotNow(c.task.id, TurnKind::manual, false));
        c.write(QStringLiteral("a.txt"), "v2\n");
        QVERIFY(snapshotNow(c.task.id, TurnKind::manual, false));
        // Breaks just the target. Step 2 stays intact, so the job gets as far as bringing back
        // step 1 and fails there.
        store->update(c.task.id, [](TaskItem &t) { t.turns[0].commit = QStringLiteral("0123456789abcdef0123456789abcdef01234567"); });

        Steps::restore(*store, c.task.id, 1);
        // Set right away, as for a restore that works; the failure becomes known later, when the
        // job runs.
        QVERIFY(store->live().rewinds().contains(c.task.id));
        QTRY_VERIFY_WITH_TIMEOUT(idle() && store->navigation().errorMessage().has_value(), 60000);
        QVERIFY(store->navigation().errorMessage()->startsWith(QStringLiteral("Não deu pra voltar pro passo 1")));
        QVERIFY(!store->live().rewinds().contains(c.task.id));
        // Still the content of step 2, so the failed restore left this file alone.
        QCOMPARE(c.read(QStringLiteral("a.txt")), QByteArray("v2\n"));
    }

    void restoreToTheLastStepRecordsNoJumpButStillASTep()
    {
        TaskCopy c = addCopy();
        c.write(QStringLiteral("a.txt"), "v1\n");
        QVERIFY(snapshotNow(c.task.id, TurnKind::manual, false));
        Steps::restore(*store, c.task.id, 1);
        // Source and target are both step 1, so there is no movement to show.
        QVERIFY(!store->live().rewinds().contains(c.task.id));
        // One step from before and one for the restore. The copy matched its last step, so no
        // safety step was needed.
        QTRY_VERIFY_WITH_TIMEOUT(idle() && store->task(c.task.id)->turns.size() == 2, 60000);
        QCOMPARE(store->task(c.task.id)->turns.last().files, 0);
        // An index the task does not have does nothing.
        Steps::restore(*store, c.task.id, 9);
        // There is nothing to wait for when nothing should happen, so this gives a job started by
        // mistake a moment to show itself.
        QTest::qWait(200);
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 60000);
        QCOMPARE(store->task(c.task.id)->turns.size(), 2);
    }

    // Follows one fork through its life: four agent turns in the source, a fork at step 2, a
    // further step in the fork, a second fork of the same step, then the diffs and comparisons
    // that depend on the fork point.
    void forkStartsANewTaskAtAStep()
    {
        TaskCopy c = addCopy();
        for (int i = 1; i <= 4; ++i) {
            // f.txt holds the number of the step, so its content in a copy tells which step the
            // copy was made from.
            c.write(QStringLiteral("f.txt"), QByteArray::number(i) + "\n");
            bool called = false;
            Steps::finishAgentTurn(*store, c.task.id, QStringLiteral("Pedido %1\ndetalhe").arg(i),
                                   [] { return std::optional<QString>(); });
            QTRY_VERIFY_WITH_TIMEOUT(idle() && store->task(c.task.id)->turns.size() == i, 60000);
            Q_UNUSED(called);
        }
        // Copied before the fork so that the checks below have the source's values at hand; the
        // source itself gets no new steps in this test.
        const TaskItem source = *store->task(c.task.id);
        Steps::fork(*store, c.task.id, 2);
        QTRY_VERIFY_WITH_TIMEOUT(idle() && store->tasks().size() == 2, 60000);

        const TaskItem f = store->tasks().last();
        QCOMPARE(f.title, source.title + QStringLiteral(" · derivada do passo 2"));
        // The fork inherits steps 1 and 2 with their commits, and its base is the commit of step
        // 2. Work done in the fork is measured from there, not from the start of the source.
        QCOMPARE(f.turns.size(), 2);
        QCOMPARE(f.turns[1].commit, source.turns[1].commit);
        QCOMPARE(f.baseCommit, source.turns[1].commit);
        QCOMPARE(f.status, TaskStatus::idle);
        QVERIFY(f.forkedFrom);
        QCOMPARE(f.forkedFrom->turnIndex, 2);
        QVERIFY(f.branch.startsWith(source.branch + QStringLiteral("-fork-t2")));
        QVERIFY(f.port);
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(f.id));
        QFile copy(f.worktree + QStringLiteral("/f.txt"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The state of step 2, although the source has moved on to "4\n".
        QCOMPARE(copy.readAll(), QByteArray("2\n"));
        QCOMPARE(terminals.opened.size(), 1);
        QVERIFY(terminals.opened[0].second);
        // The first lines of the requests up to the fork point; requests 3 and 4 came later and
        // are left out. The agent gets this as its first request.
        QVERIFY(terminals.opened[0].second->contains(QStringLiteral("\"Pedido 1\"; \"Pedido 2\".")));
        QVERIFY(!terminals.opened[0].second->contains(QStringLiteral("detalhe")));

        // Its own next step continues the numbering, under its own id.
        QFile::remove(f.worktree + QStringLiteral("/f.txt"));
        const std::optional<Turn> next = snapshotNow(f.id, TurnKind::manual, false);
        QVERIFY(next);
        // Numbering goes on after the two inherited steps, and the parent is a commit made in the
        // source.
        QCOMPARE(next->index, 3);
        QCOMPARE(next->parent, source.turns[1].commit);

        // Forking the same step again picks a free branch name.
        Steps::fork(*store, c.task.id, 2);
        QTRY_VERIFY_WITH_TIMEOUT(idle() && store->tasks().size() == 3, 60000);
        // Branch names must be unique within a repository, and the first fork already holds the
        // plain "-fork-t2" name.
        QVERIFY(store->tasks().last().branch != f.branch);

        // Diffs: one step, all steps, and the inherited step of the fork.
        const TaskItem fresh = *store->task(f.id);
        // The false asks for this one step. fresh was read again after the step was taken, because
        // f has just two turns and no turns[2].
        const QList<FileDiff> one = await(StepDiffs::loadDiff(store.get(), fresh, fresh.turns[2], false));
        QCOMPARE(one.size(), 1);
        QCOMPARE(one[0].lines[0].text, QStringLiteral("Arquivo apagado"));
        // With true the diff covers everything up to the step. For an inherited step it has to
        // start at the source's base: the fork's own base is that very step, and the diff would be
        // empty. The fork's own step 3 does start at the fork's base.
        QCOMPARE(StepDiffs::diffBase(*store, fresh, fresh.turns[1], true), source.baseCommit);
        QCOMPARE(StepDiffs::diffBase(*store, fresh, fresh.turns[2], true), fresh.baseCommit);

        // Compare the fork with its source, either way round.
        const std::optional<CompareData> data = await(StepDiffs::compareData(store.get(), source, fresh));
        QVERIFY(data);
        QCOMPARE(data->baseLabel, QStringLiteral("o passo 2, onde a derivada começou"));
        // Both sides are measured from step 2. In the source f.txt went from "2\n" to "4\n", in
        // the fork it was deleted, so one file changed on each side.
        QCOMPARE(data->left.size(), 1);
        QCOMPARE(data->right.size(), 1);
        const std::optional<CompareData> back = await(StepDiffs::compareData(store.get(), fresh, source));
        // The label follows the fork relation, not the order of the arguments.
        QCOMPARE(back->baseLabel, QStringLiteral("o passo 2, onde a derivada começou"));

        // Candidates: the forks first, newest first.
        const QList<TaskItem> candidates = StepDiffs::compareCandidates(*store, source);
        // The two forks; the task itself is not offered for comparison.
        QCOMPARE(candidates.size(), 2);
        QCOMPARE(candidates[0].id, store->tasks().last().id);
    }

    void compareTwoTasksOfTheSameCommit()
    {
        TaskCopy a = addCopy();
        // Starts as a copy of the first task to keep its project and other settings. Id, branch,
        // worktree and base are replaced below, or both tasks would share one id and one folder.
        TaskItem b = a.task;
        // Made from the same repository, whose HEAD has not moved since the first copy, so both
        // tasks start at the same commit.
        const Worktrees::Created made = Worktrees::create(a.repo->path(), QStringLiteral("projeto"),
                                                          QStringLiteral("outra tarefa"));
        b.id = QUuid::createUuid();
        b.branch = made.branch;
        b.worktree = made.path;
        b.baseCommit = made.base;
        store->setTasks(store->tasks() + QList<TaskItem>{b});
        a.write(QStringLiteral("só a.txt"), "a\n");
        QVERIFY(snapshotNow(a.task.id, TurnKind::manual, false));
        QFile fb(b.worktree + QStringLiteral("/só b.txt"));
        QVERIFY(fb.open(QIODevice::WriteOnly));
        fb.write("b\n");
        // Flushes the content to disk before git reads the file.
        fb.close();
        QVERIFY(snapshotNow(b.id, TurnKind::manual, false));

        const std::optional<CompareData> data =
            await(StepDiffs::compareData(store.get(), *store->task(a.task.id), *store->task(b.id)));
        QVERIFY(data);
        // The label shows the first seven characters of the shared commit.
        QCOMPARE(data->baseLabel, QStringLiteral("o mesmo commit do projeto (") + made.base.left(7)
                     + QStringLiteral(")"));
        QCOMPARE(data->left.size(), 1);
        QCOMPARE(data->left[0].path, QStringLiteral("só a.txt"));
        // Compares the two results directly: "só a.txt" and "só b.txt" each exist on one side
        // alone, so both differ.
        QCOMPARE(data->between.size(), 2);

        StepDiffs::compare(*store, a.task.id, b.id);
        QVERIFY(store->navigation().comparing());
    }

    // After a step, the store is updated first, then the after-step work
    // runs in its fixed order; an agent's turn then tells the team.
    void afterStepWorkRunsInOrderOnAnUpdatedTask()
    {
        TaskCopy c = addCopy();
        QStringList log;
        // Shared by the hooks: checks that the work is for the right task and logs its name, so
        // the log shows the order of the calls.
        auto note = [&](const QString &what, const QUuid &id) {
            QCOMPARE(id, c.task.id);
            log.append(what);
        };
        ends.onPreview = [&](const QUuid &id, const Turn &turn) {
            note(QStringLiteral("preview"), id);
            // The step is already on the task when the after-step work sees it.
            const TaskItem t = *store->task(id);
            QCOMPARE(t.turns.last().id, turn.id);
            // Logs the status found in the store, not the one on c.task. This shows whether the
            // status was updated before or after the hook ran.
            log.append(QStringLiteral("status=") + t.statusText());
        };
        ends.onBrowser = [&](const QUuid &id, const Turn &) { note(QStringLiteral("browser"), id); };
        ends.onFlows = [&](const QUuid &id, const Turn &) { note(QStringLiteral("flows"), id); };
        ends.onChildFinished = [&](const QUuid &id) { note(QStringLiteral("child"), id); };
        ends.onRaceCheck = [&](const QUuid &id) { note(QStringLiteral("race"), id); };
        ends.onAdvancePipeline = [&](const QUuid &id) { note(QStringLiteral("pipeline"), id); };

        c.write(QStringLiteral("a.txt"), "1\n");
        bool answered = false;
        // An unforced manual step; the file written above is what makes it happen.
        Steps::snapshot(*store, c.task.id, TurnKind::manual, std::nullopt, std::nullopt, false,
                        [&](std::optional<Turn> t) {
                            QVERIFY(t);
                            log.append(QStringLiteral("then"));
                            answered = true;
                        });
        QTRY_VERIFY_WITH_TIMEOUT(answered && idle(), 60000);
        // A manual step leaves the status alone and is no agent turn.
        QCOMPARE(log, (QStringList{QStringLiteral("preview"), QStringLiteral("status=idle"),
                                   QStringLiteral("browser"), QStringLiteral("then")}));

        // The second half starts with an empty log, so the comparison below covers the agent turn
        // alone.
        log.clear();
        c.write(QStringLiteral("a.txt"), "2\n");
        // An empty function is accepted for the closing message.
        Steps::finishAgentTurn(*store, c.task.id, QStringLiteral("Muda a"), {});
        QTRY_VERIFY_WITH_TIMEOUT(idle() && store->task(c.task.id)->turns.size() == 2, 60000);
        // The status is already "review" when the preview runs. The flows follow the browser, and
        // child, race and pipeline come last.
        QCOMPARE(log, (QStringList{QStringLiteral("preview"), QStringLiteral("status=review"),
                                   QStringLiteral("browser"), QStringLiteral("flows"), QStringLiteral("child"),
                                   QStringLiteral("race"), QStringLiteral("pipeline")}));
        QCOMPARE(store->task(c.task.id)->turns.last().prompt, std::optional<QString>(QStringLiteral("Muda a")));
    }

    // A step that git refuses must not leave others waiting for this agent, so the team hooks run
    // although no step was made.
    void failedAgentTurnStillEndsTheTurn()
    {
        TaskCopy c = addCopy();
        QStringList log;
        ends.onChildFinished = [&](const QUuid &) { log.append(QStringLiteral("child")); };
        ends.onRaceCheck = [&](const QUuid &) { log.append(QStringLiteral("race")); };
        ends.onAdvancePipeline = [&](const QUuid &) { log.append(QStringLiteral("pipeline")); };
        // Logged to show that it does not run: the expected log has no "preview", since there is
        // no step to preview.
        ends.onPreview = [&](const QUuid &, const Turn &) { log.append(QStringLiteral("preview")); };
        store->update(c.task.id, [](TaskItem &t) {
            // These values differ from a new task's, so the checks at the end can tell that the
            // failure left status and message alone.
            t.status = TaskStatus::running;
            t.baseCommit = QStringLiteral("naoexiste");
            t.lastMessage = QStringLiteral("antes");
        });
        c.write(QStringLiteral("a.txt"), "1\n");
        Steps::finishAgentTurn(*store, c.task.id, QStringLiteral("pedido"),
                               [] { return std::optional<QString>(QStringLiteral("resposta")); });
        // Three entries are expected, one from each team hook. The wait needs the count because a
        // chain that has not started yet looks idle as well.
        QTRY_VERIFY_WITH_TIMEOUT(idle() && log.size() == 3, 60000);
        QCOMPARE(log, (QStringList{QStringLiteral("child"), QStringLiteral("race"), QStringLiteral("pipeline")}));
        QVERIFY(store->navigation().errorMessage());
        QVERIFY(store->navigation().errorMessage()->startsWith(QStringLiteral("git ")));
        const TaskItem t = *store->task(c.task.id);
        QVERIFY(t.turns.isEmpty());
        QCOMPARE(t.status, TaskStatus::running);
        // The closing message "resposta" is not stored when the step fails.
        QCOMPARE(t.lastMessage, std::optional<QString>(QStringLiteral("antes")));
    }

    // The task is in the busy set for as long as its job waits on git: the
    // git queue is held by the test until it has looked.
    void busyWhileTheJobWaitsOnGit_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("snapshot") << QStringLiteral("snapshot");
        QTest::newRow("agent turn") << QStringLiteral("finish");
        QTest::newRow("rewind") << QStringLiteral("restore");
        QTest::newRow("fork") << QStringLiteral("fork");
    }

    void busyWhileTheJobWaitsOnGit()
    {
        QFETCH(QString, operation);
        TaskCopy c = addCopy();
        // Step 1 gives restore and fork something to aim at. The change after it gives the
        // snapshot something to save.
        c.write(QStringLiteral("a.txt"), "1\n");
        QVERIFY(snapshotNow(c.task.id, TurnKind::manual, false));
        c.write(QStringLiteral("a.txt"), "2\n");
        const qsizetype tasksBefore = store->tasks().size();

        // Starts with no permits, so acquire() blocks the git queue until the test releases it.
        QSemaphore gate;
        auto hold = [&gate]() { gate.acquire(); };
        // Has to be queued before the operation, so that the operation's git work lines up behind
        // it.
        auto held = store->gitQueue().run(std::move(hold));
        Q_UNUSED(held);
        // Never leave the queue held, even when a check below fails.
        auto open = qScopeGuard([&gate] {
            // Releases just when no permit is there. With the queue still held at the end of the
            // test, the store could not finish its work.
            if (gate.available() == 0)
                gate.release();
        });
        if (operation == QStringLiteral("snapshot"))
            Steps::snapshot(*store, c.task.id, TurnKind::manual, std::nullopt, std::nullopt, false);
        else if (operation == QStringLiteral("finish"))
            Steps::finishAgentTurn(*store, c.task.id, std::nullopt, {});
        else if (operation == QStringLiteral("restore"))
            Steps::restore(*store, c.task.id, 1);
        else
            Steps::fork(*store, c.task.id, 1);
        QTRY_VERIFY_WITH_TIMEOUT(store->live().busy().contains(c.task.id), 60000);
        // Just this task is marked, not other tasks and not the fork that is about to be made.
        QCOMPARE(store->live().busy().size(), 1);
        // The guard is switched off first, because the release now happens here.
        open.dismiss();
        gate.release();
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 60000);
        // A fork adds a task and leaves the source's steps alone. The others add to this task: one
        // step for the snapshot or the agent turn, two for the rewind, which saves "2\n" before it
        // goes back. That is why the check asks for at least 2.
        if (operation == QStringLiteral("fork"))
            QCOMPARE(store->tasks().size(), tasksBefore + 1);
        else
            QVERIFY(store->task(c.task.id)->turns.size() >= 2);
    }

    // Here the missing commit is both the target and the last step, so there is nothing intact to
    // build a safety step on. The alert still has to name the step the user asked for.
    void rewindFailureNamesTheStep()
    {
        TaskCopy c = addCopy();
        Turn bogus;
        bogus.index = 1;
        bogus.commit = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
        // A real commit, so the step's own commit is the one thing that cannot be found.
        bogus.parent = c.task.baseCommit;
        store->update(c.task.id, [&](TaskItem &t) { t.turns = {bogus}; });
        c.write(QStringLiteral("a.txt"), "1\n");
        terminals.run(c.task.id);
        Steps::restore(*store, c.task.id, 1);
        QTRY_VERIFY_WITH_TIMEOUT(store->navigation().errorMessage().has_value() && idle(), 60000);
        // Two parts with an empty line between them: what did not work, then git's own message.
        QVERIFY2(store->navigation().errorMessage()->startsWith(QStringLiteral("Não deu pra voltar pro passo 1.\n\ngit ")),
                 qPrintable(*store->navigation().errorMessage()));
        // Neither a safety step nor a restore step was added.
        QCOMPARE(store->task(c.task.id)->turns.size(), 1);
        // The terminal is running, so a notice could have been typed. The agent must not be told
        // about a rewind that did not take place.
        QVERIFY(terminals.typed.isEmpty());
    }

    void forkFailureAddsNoTask_data()
    {
        QTest::addColumn<bool>("badProject");
        QTest::newRow("the copy cannot be made") << true;
        QTest::newRow("the agent settings cannot be written") << false;
    }

    // Makes the fork fail at one of two points, while creating the copy or while writing the
    // agent's settings, and checks that the user gets a message while task list, terminals and
    // selection stay as they were.
    void forkFailureAddsNoTask()
    {
        QFETCH(bool, badProject);
        TaskCopy c = addCopy();
        c.write(QStringLiteral("a.txt"), "1\n");
        QVERIFY(snapshotNow(c.task.id, TurnKind::manual, false));
        if (badProject) {
            // Temporary and removed at the end of this block. The path below it never existed, so
            // there is no repository to fork from.
            QTemporaryDir notARepo;
            project.path = notARepo.path() + QStringLiteral("/sumiu");
            store->catalog().setProjects({project});
        } else {
            agentSettings.onWrite = [](const QString &, bool, bool, const std::optional<QString> &) {
                // The text of the exception is shown to the user, after the sentence about the
                // fork.
                throw std::runtime_error("Sem permissão para escrever.");
            };
        }
        Steps::fork(*store, c.task.id, 1);
        QTRY_VERIFY_WITH_TIMEOUT(store->navigation().errorMessage().has_value() && idle(), 60000);
        // git's wording can vary, so the first case checks the opening sentence. In the second the
        // whole text is known and is compared in full.
        if (badProject)
            QVERIFY2(store->navigation().errorMessage()->startsWith(QStringLiteral("Não deu pra derivar a tarefa.\n\n")),
                     qPrintable(*store->navigation().errorMessage()));
        else
            QCOMPARE(*store->navigation().errorMessage(), QStringLiteral("Não deu pra derivar a tarefa.\n\nSem permissão para escrever."));
        QCOMPARE(store->tasks().size(), 1);
        QVERIFY(terminals.opened.isEmpty());
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>());
    }

    // Fills the source with values a new task does not have and then looks at which of them reach
    // the fork. Project, agent and profile do; the status, the position, and what belongs to the
    // source's own run or its place in a team do not.
    void forkTakesOnlyWhatTheTableSays()
    {
        TaskCopy c = addCopy(AgentKind::opencode);
        c.write(QStringLiteral("a.txt"), "1\n");
        QVERIFY(snapshotNow(c.task.id, TurnKind::manual, false));
        const QUuid profile = QUuid::createUuid();
        const QUuid parent = QUuid::createUuid();
        store->update(c.task.id, [&](TaskItem &t) {
            t.status = TaskStatus::review;
            t.pendingPrompt = QStringLiteral("pendente");
            t.lastMessage = QStringLiteral("última");
            t.launched = true;
            t.profileID = profile;
            t.parentID = parent;
            t.transcriptPath = QStringLiteral("/tmp/transcript.jsonl");
            t.initialPrompt = QStringLiteral("inicial");
            t.tokens = 99;
            t.x = 300;
            t.y = 200;
        });
        // One second of slack, so that the comparison with createdAt does not fail on rounding.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        Steps::fork(*store, c.task.id, 1);
        QTRY_VERIFY_WITH_TIMEOUT(idle() && store->tasks().size() == 2, 60000);
        const TaskItem f = store->tasks().last();
        QCOMPARE(f.projectID, project.id);
        QCOMPARE(f.agent, AgentKind::opencode);
        QCOMPARE(f.status, TaskStatus::idle);
        // A fixed starting position, not the 300 and 200 of the source.
        QCOMPARE(f.x, 40.0);
        QCOMPARE(f.y, 40.0);
        QCOMPARE(f.forkedFrom->taskID, c.task.id);
        QVERIFY(!f.pendingPrompt);
        QVERIFY(!f.lastMessage);
        QVERIFY(!f.launched);
        QVERIFY(!f.archived);
        QCOMPARE(f.profileID, std::optional<QUuid>(profile));
        // The fork belongs to no parent task, even though its source did.
        QVERIFY(!f.parentID);
        QVERIFY(!f.transcriptPath);
        QVERIFY(!f.initialPrompt);
        QVERIFY(!f.tokens);
        QVERIFY(f.createdAt >= before);
        QCOMPARE(store->eventOffset(f.id, 99), quint64(0));
        QVERIFY(QFileInfo(f.worktree).isDir());
        // An agent that takes no first request starts without one.
        QCOMPARE(terminals.opened.size(), 1);
        QCOMPARE(terminals.opened[0].first.id, f.id);
        // A terminal is opened all the same, but with no briefing, as this agent is opencode.
        QVERIFY(!terminals.opened[0].second);
    }

    void forkBriefingText_data()
    {
        QTest::addColumn<int>("agent");
        QTest::addColumn<QStringList>("prompts"); // of steps 1, 2, 3; "<none>" for no prompt
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("expected"); // "<none>" for no briefing

        // The start shared by all briefings, up to the step number. The rows add the number and
        // the rest, so a change to the opening is made in one place.
        const QString head = QStringLiteral(
            "NÃO FAÇA NADA AGORA: não rode comandos nem edite arquivos; só responda \"Pronto, aguardando\" e espere "
            "minha próxima mensagem. Contexto: você está num fork da tarefa \"Deixa o login mais rápido\", a partir "
            "do passo ");
        // Four steps, forked at 3. Step 1 is trimmed and cut to its first line, step 2 has no
        // request and is skipped, and step 4 comes after the fork point and is left out.
        QTest::newRow("earlier requests, first lines only, up to the step")
            << int(AgentKind::claude)
            << QStringList{QStringLiteral("  Primeiro pedido\ncom detalhe\n"), QStringLiteral("<none>"),
                           QStringLiteral("Segundo"), QStringLiteral("Depois do fork")}
            << 3
            << head + QStringLiteral("3; os arquivos já estão no estado desse ponto. O que já foi pedido e feito "
                                     "antes (não refaça): \"Primeiro pedido\"; \"Segundo\".");
        // A request of nothing but white space counts as none. With no requests left, the sentence
        // about earlier work goes too, instead of ending in an empty list.
        QTest::newRow("all requests empty") << int(AgentKind::codex)
                                            << QStringList{QStringLiteral(" \n "), QStringLiteral("<none>")} << 2
                                            << head + QStringLiteral("2; os arquivos já estão no estado desse ponto.");
        QTest::newRow("gemini") << int(AgentKind::gemini) << QStringList{QStringLiteral("Um")} << 1
                                << head + QStringLiteral("1; os arquivos já estão no estado desse ponto. O que já foi "
                                                         "pedido e feito antes (não refaça): \"Um\".");
        // From here on the agents get no briefing at all, even though there is a request to
        // report.
        QTest::newRow("opencode") << int(AgentKind::opencode) << QStringList{QStringLiteral("Um")} << 1
                                  << QStringLiteral("<none>");
        QTest::newRow("custom") << int(AgentKind::custom) << QStringList{QStringLiteral("Um")} << 1
                                << QStringLiteral("<none>");
        QTest::newRow("shell") << int(AgentKind::shell) << QStringList{QStringLiteral("Um")} << 1
                               << QStringLiteral("<none>");
    }

    void forkBriefingText()
    {
        QFETCH(int, agent);
        QFETCH(QStringList, prompts);
        QFETCH(int, at);
        QFETCH(QString, expected);
        TaskItem source;
        source.title = QStringLiteral("Deixa o login mais rápido");
        source.agent = AgentKind(agent);
        for (qsizetype i = 0; i < prompts.size(); ++i) {
            Turn t;
            // Steps count from 1, the list from 0.
            t.index = i + 1;
            // Leaves the prompt unset, which is another case than the blank one in the table.
            if (prompts[i] != QStringLiteral("<none>"))
                t.prompt = prompts[i];
            source.turns.append(t);
        }
        const std::optional<QString> got = Steps::forkBriefing(source, at);
        if (expected == QStringLiteral("<none>")) {
            QVERIFY(!got);
        } else {
            QVERIFY(got);
            QCOMPARE(*got, expected);
            // The briefing stays on one line even when the requests in it have several.
            QVERIFY(!got->contains(QLatin1Char('\n')));
        }
    }

    // The number picks the setup in the test below; each one leads to a different label.
    void compareLabels_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the second is a fork of the first") << 1 << QStringLiteral("o passo 3, onde a derivada começou");
        QTest::newRow("the first is a fork of the second") << 2 << QStringLiteral("o passo 5, onde a derivada começou");
        QTest::newRow("both from the base") << 3 << QStringLiteral("o mesmo commit do projeto (abcdef1)");
        QTest::newRow("another common point") << 4 << QStringLiteral("o ponto em comum (abcdef1)");
    }

    void compareLabels()
    {
        QFETCH(int, rule);
        QFETCH(QString, expected);
        const QString base = QStringLiteral("abcdef1234567890");
        TaskItem a;
        TaskItem b;
        a.baseCommit = base;
        // Just in case 4 does the second task start elsewhere. In cases 1 and 2 both bases equal
        // the common one as well, so the fork relation has to be checked before the base, or they
        // would get the label of case 3.
        b.baseCommit = rule == 4 ? QStringLiteral("0000000") : base;
        // The step in the label comes from the fork's record: 3 here, 5 in the mirrored case.
        if (rule == 1)
            b.forkedFrom = forkInfo(a.id, 3);
        if (rule == 2)
            a.forkedFrom = forkInfo(b.id, 5);
        QCOMPARE(StepDiffs::baseLabel(a, b, base), expected);
    }

    void compareCandidatesLeaveOutWhatCannotBeCompared()
    {
        const QUuid projectID = QUuid::createUuid();
        const QUuid maestroID = QUuid::createUuid();
        // A fixed start time; the minutes passed to make() then decide the age order and do not
        // depend on how fast the test runs.
        const QDateTime t0 = QDateTime::fromString(QStringLiteral("2026-12-01T10:00:00Z"), Qt::ISODate);
        auto make = [&](const QString &title, int minutes) {
            TaskItem t;
            t.title = title;
            t.projectID = projectID;
            t.branch = QStringLiteral("varnel/") + title;
            t.createdAt = t0.addSecs(minutes * 60);
            return t;
        };
        TaskItem given = make(QStringLiteral("dada"), 0);
        // Makes given and sibling children of the same parent, which ranks the sibling above tasks
        // with no relation.
        given.parentID = maestroID;
        TaskItem maestro = make(QStringLiteral("maestro"), 1);
        // Left out because of this flag, although project and branch would fit.
        maestro.maestroFlag = true;
        TaskItem archived = make(QStringLiteral("arquivada"), 2);
        archived.archived = true;
        TaskItem noBranch = make(QStringLiteral("sem-ramo"), 3);
        // With no branch there is nothing to compare.
        noBranch.branch.clear();
        TaskItem otherProject = make(QStringLiteral("outro"), 4);
        otherProject.projectID = QUuid::createUuid();
        TaskItem olderStranger = make(QStringLiteral("velha"), 5);
        TaskItem newerStranger = make(QStringLiteral("nova"), 9);
        TaskItem sibling = make(QStringLiteral("irma"), 6);
        sibling.parentID = maestroID;
        TaskItem fork = make(QStringLiteral("fork"), 7);
        fork.forkedFrom = forkInfo(given.id, 1);
        TaskItem forkOfFork = make(QStringLiteral("fork-do-fork"), 8);
        // Points to the fork, not to given, so the relation has to be followed over more than one
        // link.
        forkOfFork.forkedFrom = forkInfo(fork.id, 1);
        // A fork whose source is gone is its own root.
        TaskItem orphan = make(QStringLiteral("orfa"), 10);
        orphan.forkedFrom = forkInfo(QUuid::createUuid(), 1);
        store->setTasks({given, maestro, archived, noBranch, otherProject, olderStranger, newerStranger, sibling,
                         fork, forkOfFork, orphan});

        QStringList titles;
        for (const TaskItem &t : StepDiffs::compareCandidates(*store, given))
            titles.append(t.title);
        // Three groups, each newest first: the fork family (minutes 8 and 7), the sibling (6),
        // then the unrelated tasks (10, 9 and 5). The orphan is the newest of all and still comes
        // after the sibling, so the group counts before the age.
        QCOMPARE(titles, (QStringList{QStringLiteral("fork-do-fork"), QStringLiteral("fork"), QStringLiteral("irma"),
                                      QStringLiteral("orfa"), QStringLiteral("nova"), QStringLiteral("velha")}));

        // Opening a comparison leaves the agents and browser screens.
        store->navigation().setShowingAgents(true);
        // Both screens are switched on first, so the checks below show that compare() switched
        // them off.
        store->navigation().setShowingBrowser(true);
        StepDiffs::compare(*store, given.id, fork.id);
        QCOMPARE(store->navigation().comparing()->a, given.id);
        QCOMPARE(store->navigation().comparing()->b, fork.id);
        QVERIFY(!store->navigation().showingAgents());
        QVERIFY(!store->navigation().showingBrowser());
    }

    void failingGitGivesEmptyDiffsWithoutAnAlert()
    {
        // Not in the store, and its folder does not exist, so git cannot even start there.
        TaskItem gone;
        gone.worktree = QStringLiteral("/nonexistent/varnel/copia");
        gone.baseCommit = QStringLiteral("0123456");
        Turn t;
        t.index = 1;
        t.commit = QStringLiteral("89abcde");
        t.parent = gone.baseCommit;
        gone.turns = {t};
        // The two calls fail differently: a diff comes back as an empty list, a comparison as no
        // value. Callers have to handle both, because no error message is shown for either.
        QVERIFY(await(StepDiffs::loadDiff(store.get(), gone, t, false)).isEmpty());
        QVERIFY(!await(StepDiffs::compareData(store.get(), gone, gone)));
        QVERIFY(!store->navigation().errorMessage());
    }
};

// Runs the tests under a QCoreApplication without a window system. Its event loop drives the jobs
// and coroutines while a test waits.
QTEST_GUILESS_MAIN(StepJobsTest)
#include "tst_stepjobs.moc"
