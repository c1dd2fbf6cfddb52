// The store's delivery queues on real task copies of a real project: tasks
// merged in the queue's order, a conflict that stops the queue with the
// merge left in the checkout, undone when the sheet closes, or handed to a
// new agent's task whose work then goes in; failed items, skipped items, and
// a queue found again after a restart.

#include "steps/StepsTestEnv.h"
#include "support/FakeAppCommands.h"
#include "support/FakeTerminals.h"

#include "Channels/AppCommands.h"
#include "Delivery/ConflictedDeliveries.h"
#include "Delivery/DeliveryQueueStore.h"
#include "Delivery/DeliveryWarnings.h"
#include "Foundation/Paths.h"
#include "Git/Git.h"
#include "Git/Worktrees.h"
#include "Lifecycle/StepJobs.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace StepsTest;
using State = DeliveryQueue::State;
using Kind = DeliveryQueue::StateKind;

namespace QTest {
// Failures name the state and its payload.
template<>
char *toString(const DeliveryQueue::State &state)
{
    return qstrdup(qPrintable(rawText(state.kind) + QLatin1Char(' ') + state.text + QLatin1Char(' ')
                              + state.files.join(QLatin1Char(',')) + QLatin1Char(' ') + state.target));
}
} // namespace QTest

namespace {

// The conflict resolver's finish: both versions of the line kept.
QCoro::Task<void> finishOnScreen(AppStore *store, QUuid task, std::optional<QString> *failure, bool *done)
{
    QMap<QString, QString> resolved{{QStringLiteral("README.md"), QStringLiteral("versão A\nversão B\n")}};
    *failure = co_await ConflictedDeliveries::finishConflictMerge(store, task, resolved, {}, false);
    *done = true;
}

} // namespace

class DeliveryQueueStoreTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempGitRepo> repo;
    Project project;
    std::unique_ptr<AppStore> store;
    FakeTerminals terminals;
    QList<QJsonObject> sent;
    std::unique_ptr<FakeAppCommands> appCommands;

    // Waits until the git queue has run everything handed to it so far.
    void drainGitQueue()
    {
        store->gitQueue().pool()->waitForDone();
        QCoreApplication::processEvents();
    }

    // A task with its own copy of the project and one saved step writing
    // the given files, waiting for review.
    TaskItem addTask(const QString &title, const QMap<QString, QByteArray> &files)
    {
        const Worktrees::Created made = Worktrees::create(repo->path(), project.name, title);
        TaskItem t;
        t.projectID = project.id;
        t.title = title;
        t.agent = AgentKind::claude;
        t.branch = made.branch;
        t.worktree = made.path;
        t.baseCommit = made.base;
        t.createdAt = store->now();
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(t); });
        for (auto it = files.constBegin(); it != files.constEnd(); ++it)
            writeIn(t.worktree, it.key(), it.value());
        takeStep(t.id);
        store->update(t.id, [](TaskItem &task) { task.status = TaskStatus::review; });
        return *store->task(t.id);
    }

    static void writeIn(const QString &folder, const QString &relative, const QByteArray &content)
    {
        QFile f(folder + QLatin1Char('/') + relative);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(content), content.size());
    }

    void takeStep(const QUuid &id)
    {
        bool called = false;
        Steps::snapshot(*store, id, TurnKind::agent, std::nullopt, std::nullopt, false,
                        [&](std::optional<Turn>) { called = true; });
        QVERIFY(QTest::qWaitFor([&] { return called; }, 60000));
    }

    DeliveryQueue queueNow() const { return DeliveryQueues::queue(*store, project.id).value(); }

    // Waits until the project's queue is no longer driven.
    DeliveryQueue waitStopped()
    {
        const bool stopped = QTest::qWaitFor(
            [&] {
                const std::optional<DeliveryQueue> q = DeliveryQueues::queue(*store, project.id);
                return q && !q->running;
            },
            120000);
        if (!stopped)
            qFatal("the queue never stopped");
        drainGitQueue();
        return queueNow();
    }

    QStringList mergeSubjects() const
    {
        return repo->git({QStringLiteral("log"), QStringLiteral("--first-parent"), QStringLiteral("--format=%s"),
                          QStringLiteral("main")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    bool mergeInProgress() const
    {
        return QFileInfo::exists(repo->path() + QStringLiteral("/.git/MERGE_HEAD"));
    }

    // A, B and C where B changes the line A changed: B conflicts once A is in.
    QList<TaskItem> conflictingTrio()
    {
        const TaskItem a = addTask(QStringLiteral("Título A"), {{QStringLiteral("README.md"), "versão A\n"}});
        const TaskItem b = addTask(QStringLiteral("Título B"), {{QStringLiteral("README.md"), "versão B\n"}});
        const TaskItem c = addTask(QStringLiteral("Título C"), {{QStringLiteral("c.txt"), "c\n"}});
        return {a, b, c};
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        terminals.clear();
        sent.clear();
        appCommands = std::make_unique<FakeAppCommands>();
        appCommands->onRun = [this](QString command, QJsonObject args) -> QCoro::Task<CommandReply> {
            QJsonObject call = args;
            call.insert(QStringLiteral("command"), command);
            sent.append(call);
            co_return CommandReply{true, QStringLiteral("Mensagem enviada.")};
        };
        QDir(home()).removeRecursively();
        QDir().mkpath(home());
        repo = std::make_unique<TempGitRepo>();
        project = Project();
        project.name = QStringLiteral("projeto");
        project.path = repo->path();
        store = std::make_unique<AppStore>();
        store->catalog().setProjects({project});
    }

    void cleanup()
    {
        drainGitQueue();
        store->waitForWrites();
        store.reset();
        repo.reset();
        appCommands.reset();
    }

    void deliversInTheChosenOrder()
    {
        const TaskItem a = addTask(QStringLiteral("A"), {{QStringLiteral("a.txt"), "a\n"}});
        const TaskItem b = addTask(QStringLiteral("B"), {{QStringLiteral("b.txt"), "b\n"}});
        const TaskItem c = addTask(QStringLiteral("C"), {{QStringLiteral("c.txt"), "c\n"}});
        // The user moved C to the top.
        const QList<QUuid> order = DeliveryQueue::moved({a.id, b.id, c.id}, c.id, -5);
        QMap<QUuid, QString> messages{{b.id, QStringLiteral("  Mensagem de B\n\nCorpo  ")},
                                      {c.id, QStringLiteral(" \n ")}};
        DeliveryQueues::start(*store,
                              DeliveryQueue::make(project.id, order, DeliverMode::merge, false, messages));
        // A second start and a continue while it runs change nothing, and
        // the queue cannot be dropped while it runs.
        DeliveryQueues::continueDeliveryQueue(*store, project.id);
        DeliveryQueues::start(*store, DeliveryQueue::make(project.id, {a.id}, DeliverMode::merge, false));
        DeliveryQueues::clearDeliveryQueue(*store, project.id);
        QVERIFY(queueNow().running);

        const DeliveryQueue done = waitStopped();
        QCOMPARE(done.phase(), DeliveryQueue::Phase::finished);
        QCOMPARE(done.summaryText(), QStringLiteral("3 juntadas"));
        for (const DeliveryQueue::Item &item : done.items)
            QCOMPARE(item.state, State::merged(QStringLiteral("main")));
        QCOMPARE(mergeSubjects().mid(0, 3), (QStringList{QStringLiteral("Varnel: Mensagem de B"),
                                                          QStringLiteral("Varnel: A"), QStringLiteral("Varnel: C")}));
        QCOMPARE(mergeSubjects().size(), 4);
        for (const TaskItem &t : {a, b, c}) {
            QVERIFY(store->task(t.id)->deliveredAt);
            QCOMPARE(store->task(t.id)->status, TaskStatus::idle);
        }
        QVERIFY(QFileInfo::exists(repo->filePath(QStringLiteral("c.txt"))));

        // A finished queue can be dropped.
        DeliveryQueues::clearDeliveryQueue(*store, project.id);
        QVERIFY(!DeliveryQueues::queue(*store, project.id));
    }

    // Each queued delivery scans its task when it starts: an environment
    // file nobody acknowledged stops it before anything reaches the project,
    // and one acknowledged when the queue started goes.
    void eachDeliveryGoesOnlyWithAcknowledgedWarnings()
    {
        const TaskItem a = addTask(QStringLiteral("Segredo"), {{QStringLiteral(".env"), "SENHA=1\n"}});
        const TaskItem b = addTask(QStringLiteral("Outro segredo"), {{QStringLiteral(".env"), "SENHA=2\n"}});
        const QStringList before = mergeSubjects();
        DeliveryQueues::start(*store, DeliveryQueue::make(project.id, {a.id}, DeliverMode::merge, false));
        DeliveryQueue done = waitStopped();
        QCOMPARE(done.items.first().state, State::failed(Deliver::unclearedWarningsText()));
        QCOMPARE(mergeSubjects(), before);
        QVERIFY(!store->task(a.id)->deliveredAt);
        // Nothing moved: the task's branch is where it was.
        QCOMPARE(repo->git({QStringLiteral("rev-parse"), QStringLiteral("refs/heads/") + a.branch}).trimmed(),
                 repo->git({QStringLiteral("rev-parse"), a.baseCommit}).trimmed());

        const QList<DeliveryWarning> found = DeliveryGuard::scan(b.worktree, b.baseCommit, b.turns.last().commit);
        DeliveryQueue fresh = DeliveryQueue::make(project.id, {b.id}, DeliverMode::merge, false);
        for (const DeliveryWarning &w : found)
            if (w.blocks())
                fresh.acknowledged[b.id] << w.id();
        QVERIFY(!fresh.acknowledged.isEmpty());
        DeliveryQueues::clearDeliveryQueue(*store, project.id);
        DeliveryQueues::start(*store, fresh);
        done = waitStopped();
        QCOMPARE(done.items.first().state, State::merged(QStringLiteral("main")));
        QVERIFY(store->task(b.id)->deliveredAt);
    }

    // A queued delivery of a task whose copy is as its last step left it
    // reads each folder's settings once: the copy's serve its status, the
    // scan of the step and its reset, the checkout's its status and merge.
    void aQueuedDeliveryReadsEachFoldersSettingsOnce()
    {
        const TaskItem a = addTask(QStringLiteral("Uma"), {{QStringLiteral("uma.txt"), "1\n"}});
        drainGitQueue();
        QTemporaryDir logs;
        const QString log = logs.filePath(QStringLiteral("git.log"));
        const QString wrapper = logs.filePath(QStringLiteral("git"));
        QFile script(wrapper);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in -*|*=*) ;; *) echo \"$(pwd -P) $a\" "
                                    ">> '%1'; break;; esac; done\nexec /usr/bin/git \"$@\"\n")
                         .arg(log)
                         .toUtf8());
        script.close();
        QVERIFY(QFile::setPermissions(wrapper, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        Git::setProgram(wrapper);
        const auto restore = qScopeGuard([] { Git::setProgram({}); });

        DeliveryQueues::start(*store, DeliveryQueue::make(project.id, {a.id}, DeliverMode::merge, false));
        QCOMPARE(waitStopped().items.first().state, State::merged(QStringLiteral("main")));

        QFile ran(log);
        QVERIFY(ran.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(ran.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QString copy = QFileInfo(a.worktree).canonicalFilePath();
        const QString checkout = QFileInfo(repo->path()).canonicalFilePath();
        QCOMPARE(lines.count(copy + QStringLiteral(" config")), 1);
        QCOMPARE(lines.count(checkout + QStringLiteral(" config")), 1);
    }

    void aConflictStopsTheQueueAndClosingUndoesIt()
    {
        const QList<TaskItem> trio = conflictingTrio();
        DeliveryQueues::start(*store, DeliveryQueue::make(project.id, {trio[0].id, trio[1].id, trio[2].id},
                                                          DeliverMode::merge, false));
        DeliveryQueue q = waitStopped();
        QCOMPARE(q.items.at(0).state, State::merged(QStringLiteral("main")));
        QCOMPARE(q.items.at(1).state, State::conflict({QStringLiteral("README.md")}, QStringLiteral("main")));
        QCOMPARE(q.items.at(2).state, State::waiting());
        QCOMPARE(q.phase(), DeliveryQueue::Phase::blocked);
        QVERIFY(mergeInProgress());
        QVERIFY(!store->task(trio[1].id)->deliveredAt);

        // The sheet closes at the conflict: the merge is undone, the item
        // waits again and the notice says why.
        DeliveryQueues::sheetClosed(*store, project.id);
        drainGitQueue();
        QVERIFY(!mergeInProgress());
        q = queueNow();
        QCOMPARE(q.items.at(1).state, State::waiting());
        QCOMPARE(q.notice, std::optional<QString>(DeliveryQueues::closedNotice(QStringLiteral("Título B"))));
        QCOMPARE(q.phase(), DeliveryQueue::Phase::paused);
        QCOMPARE(repo->git({QStringLiteral("status"), QStringLiteral("--porcelain"), QStringLiteral("-uno")}),
                 QString());

        // Continuing clears the notice and tries B again before C.
        DeliveryQueues::continueDeliveryQueue(*store, project.id);
        q = waitStopped();
        QVERIFY(!q.notice);
        QCOMPARE(q.items.at(1).state.kind, Kind::conflict);
        QCOMPARE(q.items.at(2).state, State::waiting());

        // Undone on screen: the resolver's undo pauses with its own notice.
        DeliveryQueues::queuePause(*store, project.id, trio[1].id,
                                   DeliveryQueues::undoneNotice(QStringLiteral("Título B")));
        drainGitQueue();
        QVERIFY(!mergeInProgress());
        QCOMPARE(queueNow().notice,
                 std::optional<QString>(QStringLiteral("Merge de Título B desfeito. Continue a fila quando quiser.")));

        // Skipped at the conflict: the merge is undone and C goes in.
        DeliveryQueues::continueDeliveryQueue(*store, project.id);
        QCOMPARE(waitStopped().items.at(1).state.kind, Kind::conflict);
        DeliveryQueues::resumeBlocked(*store, project.id, trio[1].id, State::skipped());
        q = waitStopped();
        QVERIFY(!mergeInProgress());
        QCOMPARE(q.summaryText(), QStringLiteral("2 juntadas · 1 pulada"));
        QCOMPARE(repo->git({QStringLiteral("show"), QStringLiteral("main:README.md")}), QStringLiteral("versão A\n"));
        QVERIFY(!store->task(trio[1].id)->deliveredAt);
    }

    void aConflictFinishedOnScreenCountsOnceMerged()
    {
        const QList<TaskItem> trio = conflictingTrio();
        DeliveryQueues::start(*store, DeliveryQueue::make(project.id, {trio[0].id, trio[1].id, trio[2].id},
                                                          DeliverMode::merge, false));
        waitStopped();
        // Reported before the merge is done: nothing is counted.
        DeliveryQueues::queueConflictResolved(*store, project.id, trio[1].id);
        drainGitQueue();
        QCOMPARE(queueNow().items.at(1).state.kind, Kind::conflict);
        QVERIFY(mergeInProgress());

        bool finished = false;
        std::optional<QString> failure;
        finishOnScreen(store.get(), trio[1].id, &failure, &finished);
        QVERIFY(QTest::qWaitFor([&] { return finished; }, 60000));
        QVERIFY2(!failure, qPrintable(failure.value_or(QString())));

        DeliveryQueues::queueConflictResolved(*store, project.id, trio[1].id);
        QVERIFY(QTest::qWaitFor([&] { return queueNow().items.at(1).state.kind == Kind::merged; }, 60000));
        const DeliveryQueue q = waitStopped();
        QCOMPARE(q.items.at(1).state, State::merged(QStringLiteral("main")));
        QCOMPARE(q.items.at(2).state, State::merged(QStringLiteral("main")));
        QCOMPARE(q.phase(), DeliveryQueue::Phase::finished);
        QVERIFY(store->task(trio[1].id)->deliveredAt);
    }

    void aConflictHandedToAnAgentGoesInLast()
    {
        const QList<TaskItem> trio = conflictingTrio();
        const TaskItem &b = trio[1];
        DeliveryQueues::start(*store, DeliveryQueue::make(project.id, {trio[0].id, b.id, trio[2].id},
                                                          DeliverMode::merge, true));
        waitStopped();
        QVERIFY(mergeInProgress());

        DeliveryQueues::queueAskAgent(*store, project.id, b.id);
        DeliveryQueues::queueAskAgent(*store, project.id, b.id); // a second press makes no second task
        // The sheet closes while the agent's task is being made: the item
        // goes back to waiting for a moment, and the hand-off asked for
        // still takes it.
        DeliveryQueues::sheetClosed(*store, project.id);
        QCOMPARE(queueNow().items.at(1).state, State::waiting());
        QVERIFY(QTest::qWaitFor([&] { return queueNow().items.size() == 4; }, 60000));
        DeliveryQueue q = waitStopped();
        QVERIFY(!mergeInProgress());

        const DeliveryQueue::Item agentItem = q.items.at(3);
        const std::optional<TaskItem> agent = store->task(agentItem.id);
        QVERIFY(agent);
        QCOMPARE(agent->title, QStringLiteral("Juntar Título B"));
        QCOMPARE(agent->agent, AgentKind::claude);
        QCOMPARE(q.items.at(1).state, State::handedOff(agent->id));
        QCOMPARE(agentItem.replaces, std::optional<QUuid>(b.id));
        QCOMPARE(agentItem.state, State::waitingAgent());
        // C went in while the agent works; the queue waits for the agent.
        QCOMPARE(q.items.at(2).state, State::merged(QStringLiteral("main")));
        QCOMPARE(q.phase(), DeliveryQueue::Phase::waitingForAgent);
        QCOMPARE(q.summaryText(), QStringLiteral("2 juntadas · 1 com um agente resolvendo"));
        QCOMPARE(store->tasks().size(), 4);

        // The agent got the request as its first prompt; nothing was typed
        // into any terminal around the task creation.
        QCOMPARE(terminals.opened.size(), 1);
        const QString prompt = terminals.opened.first().second.value_or(QString());
        QVERIFY2(prompt.contains(DeliveryQueue::resolvePrompt(b.title, b.branch, QStringLiteral("main"),
                                                              {QStringLiteral("README.md")})),
                 qPrintable(prompt));
        QVERIFY(terminals.typed.isEmpty());
        QVERIFY(terminals.submitted.isEmpty());

        // Not ready yet: continuing delivers nothing.
        DeliveryQueues::continueDeliveryQueue(*store, project.id);
        QCOMPARE(waitStopped().items.at(3).state, State::waitingAgent());

        // The agent merges B in its copy, resolves, and its step is saved.
        const QString copy = agent->worktree;
        try {
            repo->git({QStringLiteral("merge"), b.branch}, copy);
        } catch (const std::exception &) {
        }
        writeIn(copy, QStringLiteral("README.md"), "versão A\nversão B\n");
        repo->git({QStringLiteral("commit"), QStringLiteral("-qam"), QStringLiteral("juntei")}, copy);
        takeStep(agent->id);
        store->update(agent->id, [](TaskItem &t) { t.status = TaskStatus::review; });

        DeliveryQueues::continueDeliveryQueue(*store, project.id);
        q = waitStopped();
        QCOMPARE(q.items.at(3).state, State::merged(QStringLiteral("main")));
        QCOMPARE(q.phase(), DeliveryQueue::Phase::finished);
        QCOMPARE(repo->git({QStringLiteral("show"), QStringLiteral("main:README.md")}),
                 QStringLiteral("versão A\nversão B\n"));
        // B counts as delivered through the agent's work, and with the
        // queue's archive setting it is archived with its copy removed.
        const TaskItem settled = *store->task(b.id);
        QVERIFY(settled.deliveredAt);
        QCOMPARE(settled.status, TaskStatus::idle);
        QVERIFY(settled.archived);
        QVERIFY(!QFileInfo::exists(b.worktree));
        QVERIFY(sent.isEmpty());
    }

    void aFailedAgentTaskBlocksWithTheReason()
    {
        const QList<TaskItem> trio = conflictingTrio();
        DeliveryQueues::start(*store, DeliveryQueue::make(project.id, {trio[0].id, trio[1].id, trio[2].id},
                                                          DeliverMode::merge, false));
        waitStopped();
        // Task copies cannot be made: a file stands where their folder goes.
        const QString copies = QFileInfo(trio[0].worktree).absolutePath();
        QDir(copies).removeRecursively();
        QFile blocker(copies);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        DeliveryQueues::queueAskAgent(*store, project.id, trio[1].id);
        QVERIFY(QTest::qWaitFor([&] { return queueNow().items.at(1).state.kind == Kind::failed; }, 60000));
        const DeliveryQueue q = queueNow();
        const QString prefix = QStringLiteral("Não deu pra criar a tarefa do agente.\n\n");
        QVERIFY(q.items.at(1).state.text.startsWith(prefix));
        QVERIFY(q.items.at(1).state.text.size() > prefix.size());
        QCOMPARE(q.items.size(), 3);
        QCOMPARE(q.phase(), DeliveryQueue::Phase::blocked);
        QCOMPARE(store->tasks().size(), 3);
    }

    void aFailedItemIsNeverDelivered_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason"); // the start of the item's failure text
        QTest::newRow("branch gone") << "branch" << "git ";
        QTest::newRow("archived after queuing") << "archived" << "A tarefa foi arquivada.";
        QTest::newRow("removed after queuing") << "removed" << "Tarefa não encontrada.";
        QTest::newRow("checkout with unsaved changes") << "dirty" << "Você tem mudanças não salvas em main";
    }

    void aFailedItemIsNeverDelivered()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        const TaskItem a = addTask(QStringLiteral("A"), {{QStringLiteral("a.txt"), "a\n"}});
        const TaskItem b = addTask(QStringLiteral("B"), {{QStringLiteral("b.txt"), "b\n"}});
        const TaskItem c = addTask(QStringLiteral("C"), {{QStringLiteral("c.txt"), "c\n"}});
        if (damage == QLatin1String("branch")) {
            repo->git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach")}, b.worktree);
            repo->git({QStringLiteral("branch"), QStringLiteral("-D"), b.branch});
        } else if (damage == QLatin1String("archived")) {
            store->update(b.id, [](TaskItem &t) { t.archived = true; });
        } else if (damage == QLatin1String("removed")) {
            store->editTasks([&](QList<TaskItem> &tasks) { tasks.removeIf([&](const TaskItem &t) { return t.id == b.id; }); });
        }
        DeliveryQueue fresh = DeliveryQueue::make(project.id, {b.id, a.id, c.id}, DeliverMode::merge, false);
        if (damage == QLatin1String("dirty"))
            repo->writeFile(QStringLiteral("README.md"), "mexido\n");
        DeliveryQueues::start(*store, fresh);
        DeliveryQueue q = waitStopped();

        QCOMPARE(q.items.at(0).state.kind, Kind::failed);
        QVERIFY2(q.items.at(0).state.text.startsWith(reason), qPrintable(q.items.at(0).state.text));
        QCOMPARE(q.items.at(1).state, State::waiting());
        QCOMPARE(q.phase(), DeliveryQueue::Phase::blocked);
        QCOMPARE(mergeSubjects().size(), 1); // nothing went in
        if (store->task(b.id))
            QVERIFY(!store->task(b.id)->deliveredAt);

        if (damage == QLatin1String("dirty"))
            repo->git({QStringLiteral("checkout"), QStringLiteral("--"), QStringLiteral("README.md")});
        // Tried again, it fails again at its place; skipped, the rest goes on.
        if (damage != QLatin1String("dirty")) {
            DeliveryQueues::resumeBlocked(*store, project.id, b.id, State::waiting());
            QCOMPARE(waitStopped().items.at(0).state.kind, Kind::failed);
        }
        DeliveryQueues::resumeBlocked(*store, project.id, b.id, State::skipped());
        q = waitStopped();
        QCOMPARE(q.summaryText(), QStringLiteral("2 juntadas · 1 pulada"));
        QCOMPARE(mergeSubjects().size(), 3);
    }

    void pullRequestsToABareRemote()
    {
        // The remote is a bare repository on disk; gh is a stand-in first on
        // the search path that answers an address, or refuses for "falha".
        QTemporaryDir place;
        const QString remote = place.filePath(QStringLiteral("origin.git"));
        repo->git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare"), remote}, place.path());
        repo->git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), remote});
        const QString bin = place.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        QFile gh(bin + QStringLiteral("/gh"));
        QVERIFY(gh.open(QIODevice::WriteOnly));
        gh.write("#!/bin/sh\n"
                 "head=\"\"\n"
                 "for a in \"$@\"; do case \"$a\" in --head=*) head=\"${a#--head=}\";; esac; done\n"
                 "case \"$head\" in *falha*) echo 'recusado pelo GitHub' >&2; exit 1;; esac\n"
                 "echo \"aviso: nada\"\n"
                 "echo \"https://github.com/dono/projeto/pull/${head##*/}\"\n");
        gh.close();
        gh.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.toUtf8() + ':' + path);
        const auto restorePath = qScopeGuard([path] { qputenv("PATH", path); });

        const TaskItem a = addTask(QStringLiteral("Boa"), {{QStringLiteral("a.txt"), "a\n"}});
        const TaskItem b = addTask(QStringLiteral("Falha"), {{QStringLiteral("b.txt"), "b\n"}});
        const TaskItem c = addTask(QStringLiteral("Depois"), {{QStringLiteral("c.txt"), "c\n"}});
        DeliveryQueues::start(*store,
                              DeliveryQueue::make(project.id, {a.id, b.id, c.id}, DeliverMode::pullRequest, true));
        const DeliveryQueue q = waitStopped();

        QCOMPARE(q.items.at(0).state, State::pullRequest(QStringLiteral("https://github.com/dono/projeto/pull/boa")));
        QCOMPARE(q.items.at(1).state.kind, Kind::failed);
        QVERIFY2(q.items.at(1).state.text.startsWith(QStringLiteral("O gh não conseguiu abrir o PR.\n\n")),
                 qPrintable(q.items.at(1).state.text));
        QVERIFY(q.items.at(1).state.text.contains(QStringLiteral("recusado pelo GitHub")));
        QCOMPARE(q.items.at(2).state, State::waiting());
        QCOMPARE(q.summaryText(), QStringLiteral("1 com PR · 1 com problema · 1 na fila"));

        // The delivered task went to the remote and is followed, not archived;
        // the refused one is not counted as delivered.
        QCOMPARE(repo->git({QStringLiteral("rev-parse"), a.branch}, remote),
                 repo->git({QStringLiteral("rev-parse"), a.branch}));
        const TaskItem delivered = *store->task(a.id);
        QVERIFY(delivered.deliveredAt);
        QVERIFY(!delivered.archived);
        QCOMPARE(delivered.prURL, std::optional<QString>(QStringLiteral("https://github.com/dono/projeto/pull/boa")));
        const TaskItem refused = *store->task(b.id);
        QVERIFY(!refused.deliveredAt);
        QVERIFY(!refused.prURL);
        QCOMPARE(mergeSubjects().size(), 1); // nothing merged into the checkout
    }

    void aQueueStoppedByAQuitResumesAfterTheRestart()
    {
        const TaskItem a = addTask(QStringLiteral("A"), {{QStringLiteral("a.txt"), "a\n"}});
        const TaskItem b = addTask(QStringLiteral("B"), {{QStringLiteral("b.txt"), "b\n"}});
        DeliveryQueues::start(*store, DeliveryQueue::make(project.id, {a.id, b.id}, DeliverMode::merge, false));
        // What is on disk while A is being delivered: the app ends here.
        QVERIFY(queueNow().running);
        store->waitForWrites();
        QFile state(Paths::state());
        QVERIFY(state.open(QIODevice::ReadOnly));
        const QByteArray atQuit = state.readAll();
        state.close();
        QVERIFY(atQuit.contains("\"deliveryQueues\""));
        // The delivery that was under way still finishes in git.
        waitStopped();
        QCOMPARE(mergeSubjects().size(), 3);
        store->waitForWrites();
        store.reset();

        // The restart reads the state written at the quit.
        QVERIFY(QFile::remove(Paths::state()));
        QVERIFY(state.open(QIODevice::WriteOnly));
        state.write(atQuit);
        state.close();
        store = std::make_unique<AppStore>();
        store->load();
        QVERIFY(!store->navigation().errorMessage());
        DeliveryQueue q = queueNow();
        QVERIFY(!q.running);
        QCOMPARE(q.items.at(0).state, State::waiting());
        QCOMPARE(q.items.at(1).state, State::waiting());
        QCOMPARE(q.notice, std::optional<QString>(DeliveryQueues::restartNotice()));
        QCOMPARE(q.phase(), DeliveryQueue::Phase::paused);

        // Continued, it finishes; work already in goes in only once.
        DeliveryQueues::continueDeliveryQueue(*store, project.id);
        q = waitStopped();
        QCOMPARE(q.summaryText(), QStringLiteral("2 juntadas"));
        QCOMPARE(mergeSubjects().size(), 3);
        QVERIFY(store->task(a.id)->deliveredAt);

        // And the finished queue is on disk as such.
        store->waitForWrites();
        store = std::make_unique<AppStore>();
        store->load();
        QCOMPARE(queueNow().phase(), DeliveryQueue::Phase::finished);
        QVERIFY(!queueNow().notice);
    }
};

QTEST_GUILESS_MAIN(DeliveryQueueStoreTest)
#include "tst_deliveryqueuestore.moc"
