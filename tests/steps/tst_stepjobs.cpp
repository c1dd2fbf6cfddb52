// The store's step operations on real task copies: saving steps through
// the job chain, ending an agent turn, rewinding, forking, step diffs and
// the comparison of two tasks.

#include "steps/StepsTestEnv.h"

#include "Lifecycle/LifecycleServices.h"
#include "Steps/Snapshots.h"
#include "Steps/StepDiffs.h"
#include "Steps/StepJobs.h"
#include "Git/Worktrees.h"
#include "Store/AppStore.h"

#include <QCoroTask>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace StepsTest;

namespace {

template<class T>
QCoro::Task<void> collect(QCoro::Task<T> task, std::optional<T> *result, bool *done)
{
    *result = co_await std::move(task);
    *done = true;
}

template<class T>
T await(QCoro::Task<T> task)
{
    std::optional<T> result;
    bool done = false;
    collect(std::move(task), &result, &done);
    if (!QTest::qWaitFor([&] { return done; }, 60000))
        throw std::runtime_error("the task never finished");
    return std::move(*result);
}

} // namespace

class StepJobsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Project project;
    QList<std::pair<QString, QUuid>> typed;
    QList<std::pair<QUuid, std::optional<QString>>> opened;
    QList<QUuid> finished;

    TaskCopy addCopy(AgentKind agent = AgentKind::claude)
    {
        TaskCopy c = TaskCopy::make();
        project.path = c.repo->path();
        project.name = QStringLiteral("projeto");
        store->setProjects({project});
        c.task.projectID = project.id;
        c.task.agent = agent;
        QList<TaskItem> tasks = store->tasks();
        tasks.append(c.task);
        store->setTasks(tasks);
        return c;
    }

    bool idle() const { return store->busy().isEmpty() && !store->chain()->busy(); }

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
        Lifecycle::resetServices();
        typed.clear();
        opened.clear();
        finished.clear();
        Lifecycle::services().typeText = [this](const QString &text, const QUuid &id) {
            typed.append({text, id});
            return true;
        };
        Lifecycle::services().openTerminal = [this](const TaskItem &t, const std::optional<QString> &prompt) {
            opened.append({t.id, prompt});
        };
        Lifecycle::services().childFinished = [this](const QUuid &id) { finished.append(id); };
        store = std::make_unique<AppStore>();
        project = Project();
    }

    void cleanup() { store.reset(); }

    void snapshotJobAppendsAndAnswers()
    {
        TaskCopy c = addCopy();
        c.write(QStringLiteral("a.txt"), "1\n2\n");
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
        store->update(c.task.id, [](TaskItem &t) { t.baseCommit = QStringLiteral("naoexiste"); });
        QVERIFY(!snapshotNow(c.task.id, TurnKind::manual, true));
        QVERIFY(store->errorMessage());
        QVERIFY(store->errorMessage()->startsWith(QStringLiteral("git ")));
        QVERIFY(store->task(c.task.id)->turns.isEmpty());
        QVERIFY(idle());
    }

    void agentTurnEndsInAStepWithTheSummary()
    {
        TaskCopy c = addCopy();
        store->update(c.task.id, [](TaskItem &t) { t.status = TaskStatus::running; });
        Steps::finishAgentTurn(*store, c.task.id, QStringLiteral("Sem mudar nada"),
                               [] { return std::optional<QString>(QStringLiteral("Nada a fazer.")); });
        QTRY_VERIFY_WITH_TIMEOUT(idle() && !store->task(c.task.id)->turns.isEmpty(), 60000);
        TaskItem t = *store->task(c.task.id);
        QCOMPARE(t.turns.last().files, 0);
        QCOMPARE(t.status, TaskStatus::idle);
        QCOMPARE(t.lastMessage, std::optional<QString>(QStringLiteral("Nada a fazer.")));
        QCOMPARE(finished, QList<QUuid>{c.task.id});

        c.write(QStringLiteral("b.txt"), "novo\n");
        Steps::finishAgentTurn(*store, c.task.id, std::nullopt, [] { return std::optional<QString>(); });
        QTRY_VERIFY_WITH_TIMEOUT(idle() && store->task(c.task.id)->turns.size() == 2, 60000);
        t = *store->task(c.task.id);
        QCOMPARE(t.status, TaskStatus::review);
        QCOMPARE(t.lastMessage, std::optional<QString>(QStringLiteral("Nada a fazer.")));
        QCOMPARE(t.turns.last().index, 2);
    }

    void restoreSavesFirstThenGoesBack_data()
    {
        QTest::addColumn<int>("agent");
        QTest::newRow("claude") << int(AgentKind::claude);
        QTest::newRow("shell") << int(AgentKind::shell);
    }

    void restoreSavesFirstThenGoesBack()
    {
        QFETCH(int, agent);
        TaskCopy c = addCopy(AgentKind(agent));
        c.write(QStringLiteral("a.txt"), "v1\n");
        QVERIFY(snapshotNow(c.task.id, TurnKind::manual, false));
        c.write(QStringLiteral("a.txt"), "v2\n");
        QVERIFY(snapshotNow(c.task.id, TurnKind::manual, false));
        c.write(QStringLiteral("a.txt"), "não salvo\n");
        store->setSelectedTaskID(c.task.id);

        Steps::restore(*store, c.task.id, 1);
        QVERIFY(store->rewinds().contains(c.task.id));
        QCOMPARE(store->rewinds().value(c.task.id).from, 2);
        QCOMPARE(store->rewinds().value(c.task.id).to, 1);
        QTRY_VERIFY_WITH_TIMEOUT(idle() && store->task(c.task.id)->turns.size() == 4, 60000);

        const TaskItem t = *store->task(c.task.id);
        QCOMPARE(t.turns[2].kind, TurnKind::manual);
        QCOMPARE(t.turns[2].summary, std::optional<QString>(QStringLiteral("Estado antes de voltar")));
        QCOMPARE(t.turns[3].kind, TurnKind::restore);
        QCOMPARE(t.turns[3].restoredFrom, std::optional<qint64>(1));
        QCOMPARE(store->selectedTurnIndex(), std::optional<int>(4));
        QCOMPARE(c.read(QStringLiteral("a.txt")), QByteArray("v1\n"));
        if (AgentKind(agent) == AgentKind::shell) {
            QVERIFY(typed.isEmpty());
        } else {
            QCOMPARE(typed.size(), 1);
            QCOMPARE(typed[0].first, Steps::rewindNotice(1));
            QVERIFY(typed[0].first.endsWith(QStringLiteral("continuar.")));
        }
    }

    void restoreToTheLastStepRecordsNoJumpButStillASTep()
    {
        TaskCopy c = addCopy();
        c.write(QStringLiteral("a.txt"), "v1\n");
        QVERIFY(snapshotNow(c.task.id, TurnKind::manual, false));
        Steps::restore(*store, c.task.id, 1);
        QVERIFY(!store->rewinds().contains(c.task.id));
        QTRY_VERIFY_WITH_TIMEOUT(idle() && store->task(c.task.id)->turns.size() == 2, 60000);
        QCOMPARE(store->task(c.task.id)->turns.last().files, 0);
        // An index the task does not have does nothing.
        Steps::restore(*store, c.task.id, 9);
        QTest::qWait(200);
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 60000);
        QCOMPARE(store->task(c.task.id)->turns.size(), 2);
    }

    void forkStartsANewTaskAtAStep()
    {
        TaskCopy c = addCopy();
        for (int i = 1; i <= 4; ++i) {
            c.write(QStringLiteral("f.txt"), QByteArray::number(i) + "\n");
            bool called = false;
            Steps::finishAgentTurn(*store, c.task.id, QStringLiteral("Pedido %1\ndetalhe").arg(i),
                                   [] { return std::optional<QString>(); });
            QTRY_VERIFY_WITH_TIMEOUT(idle() && store->task(c.task.id)->turns.size() == i, 60000);
            Q_UNUSED(called);
        }
        const TaskItem source = *store->task(c.task.id);
        Steps::fork(*store, c.task.id, 2);
        QTRY_VERIFY_WITH_TIMEOUT(idle() && store->tasks().size() == 2, 60000);

        const TaskItem f = store->tasks().last();
        QCOMPARE(f.title, source.title + QStringLiteral(" · fork do passo 2"));
        QCOMPARE(f.turns.size(), 2);
        QCOMPARE(f.turns[1].commit, source.turns[1].commit);
        QCOMPARE(f.baseCommit, source.turns[1].commit);
        QCOMPARE(f.status, TaskStatus::idle);
        QVERIFY(f.forkedFrom);
        QCOMPARE(f.forkedFrom->turnIndex, 2);
        QVERIFY(f.branch.startsWith(source.branch + QStringLiteral("-fork-t2")));
        QVERIFY(f.port);
        QCOMPARE(store->selectedTaskID(), std::optional<QUuid>(f.id));
        QFile copy(f.worktree + QStringLiteral("/f.txt"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("2\n"));
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened[0].second);
        QVERIFY(opened[0].second->contains(QStringLiteral("\"Pedido 1\"; \"Pedido 2\".")));
        QVERIFY(!opened[0].second->contains(QStringLiteral("detalhe")));

        // Its own next step continues the numbering, under its own id.
        QFile::remove(f.worktree + QStringLiteral("/f.txt"));
        const std::optional<Turn> next = snapshotNow(f.id, TurnKind::manual, false);
        QVERIFY(next);
        QCOMPARE(next->index, 3);
        QCOMPARE(next->parent, source.turns[1].commit);

        // Forking the same step again picks a free branch name.
        Steps::fork(*store, c.task.id, 2);
        QTRY_VERIFY_WITH_TIMEOUT(idle() && store->tasks().size() == 3, 60000);
        QVERIFY(store->tasks().last().branch != f.branch);

        // Diffs: one step, all steps, and the inherited step of the fork.
        const TaskItem fresh = *store->task(f.id);
        const QList<FileDiff> one = await(StepDiffs::loadDiff(store.get(), fresh, fresh.turns[2], false));
        QCOMPARE(one.size(), 1);
        QCOMPARE(one[0].lines[0].text, QStringLiteral("Arquivo apagado"));
        QCOMPARE(StepDiffs::diffBase(*store, fresh, fresh.turns[1], true), source.baseCommit);
        QCOMPARE(StepDiffs::diffBase(*store, fresh, fresh.turns[2], true), fresh.baseCommit);

        // Compare the fork with its source, either way round.
        const std::optional<CompareData> data = await(StepDiffs::compareData(store.get(), source, fresh));
        QVERIFY(data);
        QCOMPARE(data->baseLabel, QStringLiteral("o passo 2, onde o fork começou"));
        QCOMPARE(data->left.size(), 1);
        QCOMPARE(data->right.size(), 1);
        const std::optional<CompareData> back = await(StepDiffs::compareData(store.get(), fresh, source));
        QCOMPARE(back->baseLabel, QStringLiteral("o passo 2, onde o fork começou"));

        // Candidates: the forks first, newest first.
        const QList<TaskItem> candidates = StepDiffs::compareCandidates(*store, source);
        QCOMPARE(candidates.size(), 2);
        QCOMPARE(candidates[0].id, store->tasks().last().id);
    }

    void compareTwoTasksOfTheSameCommit()
    {
        TaskCopy a = addCopy();
        TaskItem b = a.task;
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
        fb.close();
        QVERIFY(snapshotNow(b.id, TurnKind::manual, false));

        const std::optional<CompareData> data =
            await(StepDiffs::compareData(store.get(), *store->task(a.task.id), *store->task(b.id)));
        QVERIFY(data);
        QCOMPARE(data->baseLabel, QStringLiteral("o mesmo commit do projeto (") + made.base.left(7)
                     + QStringLiteral(")"));
        QCOMPARE(data->left.size(), 1);
        QCOMPARE(data->left[0].path, QStringLiteral("só a.txt"));
        QCOMPARE(data->between.size(), 2);

        StepDiffs::compare(*store, a.task.id, b.id);
        QVERIFY(store->comparing());
    }
};

QTEST_GUILESS_MAIN(StepJobsTest)
#include "tst_stepjobs.moc"
