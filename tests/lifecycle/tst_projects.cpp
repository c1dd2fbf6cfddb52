// Closing, reopening and forgetting projects, and leftover task copies:
// what is listed, what is removed, that unsaved work is kept as a step
// first, and that nothing outside the task-copies folder is ever deleted.

#include "steps/StepsTestEnv.h"
#include "support/FakeTerminals.h"

#include "Foundation/Paths.h"
#include "Git/Worktrees.h"
#include "Lifecycle/Cleanup.h"
#include "Lifecycle/ProjectKeychain.h"
#include "Lifecycle/ProjectLifecycle.h"
#include "Lifecycle/Profiles.h"
#include "Lifecycle/TaskCopies.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace StepsTest;

namespace {

// Lets an ordinary test function see when a coroutine ends. A QCoro task starts at once and runs
// on after its Task object is dropped, so callers may ignore the return value. They must keep the
// flag alive until it is set, because the coroutine writes through the pointer.
QCoro::Task<void> run(QCoro::Task<void> task, bool *done)
{
    // The task was taken by value, so it lives in this coroutine's frame for as long as it is
    // awaited.
    co_await std::move(task);
    *done = true;
}

// An open project has the closed flag unset, not false; the reopening test expects that same unset
// state.
Project makeProject(const QString &path, bool closed = false)
{
    Project p;
    // The name is the last part of the path: "/a" gives "a".
    p.name = QFileInfo(path).fileName();
    p.path = path;
    if (closed)
        p.closed = true;
    return p;
}

} // namespace

// The tests fall into two kinds. Some check only the store's records, with made-up paths such as
// "/a"; others use real repositories and copies on disk. Removal of copies runs on the store's git
// queue, so those tests call drainGitQueue() before they look at the disk, while the coroutine
// clean-up is awaited through run().
class ProjectsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    QList<QUuid> secretsRemoved;
    // Records the projects whose secrets were forgotten.
    struct Keychain final : ProjectKeychain
    {
        // Points to the test's list because a nested struct has no access to the object around it.
        // It is null until init() sets it, so forget() must not be called earlier.
        QList<QUuid> *forgotten = nullptr;
        void forget(const QUuid &projectID) override { forgotten->append(projectID); }
    } keychain;

    // Waits until the git queue has run everything handed to it so far.
    void drainGitQueue()
    {
        bool done = false;
        // A marker job is handed in behind the work already waiting. qWaitFor keeps the event loop
        // running meanwhile, so work that needs this thread can still proceed; blocking straight
        // away in waitForDone() would hold it up.
        store->gitQueue().pool()->start([&done] { done = true; });
        QVERIFY(QTest::qWaitFor([&] { return done; }, 60000));
        // Lets the worker threads finish completely, so no job still refers to the local flag when
        // this function returns.
        store->gitQueue().pool()->waitForDone();
    }

    // Writes the project into the copy's own task and returns a duplicate with the same id. Later
    // changes to the duplicate do not reach c.task, which tests use to remember the real folder.
    TaskItem taskIn(TaskCopy &c, const Project &p)
    {
        c.task.projectID = p.id;
        return c.task;
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        secretsRemoved.clear();
        // The pointer is set before the fake is installed, so there is no moment when it could be
        // called with a null list.
        keychain.forgotten = &secretsRemoved;
        ProjectKeychain::install(&keychain);
        store = std::make_unique<AppStore>();
    }

    void cleanup() { store.reset(); }

    void selectionAfterClosing()
    {
        Project a = makeProject(QStringLiteral("/a"));
        Project b = makeProject(QStringLiteral("/b"));
        Project c = makeProject(QStringLiteral("/c"), true);
        const QList<Project> all{a, b, c};
        // The arguments are the projects, the one being closed and the current selection. Closing
        // the selected a moves on to b; c is passed over because it is closed.
        QCOMPARE(ProjectLifecycle::selectionAfterClosing(all, a.id, a.id), std::optional<QUuid>(b.id));
        // A selection on another open project is left where it is.
        QCOMPARE(ProjectLifecycle::selectionAfterClosing(all, a.id, b.id), std::optional<QUuid>(b.id));
        // A selection on a closed project is not kept either: it moves to b, the first one still
        // open.
        QCOMPARE(ProjectLifecycle::selectionAfterClosing(all, a.id, c.id), std::optional<QUuid>(b.id));
        // With a closing and c already closed, no open project remains and the result is empty.
        QCOMPARE(ProjectLifecycle::selectionAfterClosing({a, c}, a.id, a.id), std::nullopt);
    }

    void closeReopenAndReview()
    {
        Project a = makeProject(QStringLiteral("/a"));
        Project b = makeProject(QStringLiteral("/b"));
        store->catalog().setProjects({a, b});
        TaskItem running;
        running.projectID = a.id;
        running.status = TaskStatus::running;
        TaskItem review = running;
        // review starts as a duplicate of running, so without a new id the store would hold two
        // tasks with one id.
        review.id = QUuid::createUuid();
        review.status = TaskStatus::review;
        TaskItem maestro = running;
        maestro.id = QUuid::createUuid();
        maestro.maestroFlag = true;
        store->setTasks({running, review, maestro});
        store->catalog().setSelectedProjectID(a.id);
        store->navigation().setSelectedTaskID(running.id);

        // Of the three tasks only running counts: review is not busy, and the Maestro is left out
        // although its status is running.
        QCOMPARE(ProjectLifecycle::busyTaskCount(*store, a.id), 1);
        ProjectLifecycle::closeProject(*store, a.id);
        QVERIFY(store->project(a.id)->isClosed());
        QCOMPARE(store->catalog().selectedProjectID(), std::optional<QUuid>(b.id));
        QVERIFY(!store->navigation().selectedTaskID());
        // Closing hides the project and clears the selected task, but does not stop its agents.
        QCOMPARE(store->task(running.id)->status, TaskStatus::running);
        QCOMPARE(ProjectLifecycle::openProjects(*store).size(), 1);
        QCOMPARE(ProjectLifecycle::closedProjects(*store).size(), 1);

        // Review tasks of closed projects are left alone by "all".
        ProjectLifecycle::markAllReviewed(*store);
        QCOMPARE(store->task(review.id)->status, TaskStatus::review);
        ProjectLifecycle::reopenProject(*store, a.id);
        // Reopening removes the flag instead of storing false, giving the same state as a project
        // that was never closed.
        QVERIFY(!store->project(a.id)->closed.has_value());
        // Reopening also brings the project back as the selected one.
        QCOMPARE(store->catalog().selectedProjectID(), std::optional<QUuid>(a.id));
        int flashes = 0;
        connect(store.get(), &AppStore::flashChanged, this, [&] { ++flashes; });
        // Given an id, the call marks only that project's tasks, now that it is open again.
        ProjectLifecycle::markAllReviewed(*store, a.id);
        QCOMPARE(store->task(review.id)->status, TaskStatus::idle);
        // Marking a task as reviewed must not set off a flash.
        QCOMPARE(flashes, 0);
        // An unknown id is ignored and the list keeps both projects.
        ProjectLifecycle::closeProject(*store, QUuid::createUuid());
        QCOMPARE(store->catalog().projects().size(), 2);
    }

    void forgetRemovesCopiesButKeepsTheirWork()
    {
        TaskCopy live = TaskCopy::make(QStringLiteral("viva"));
        Project p = makeProject(live.repo->path());
        Project other = makeProject(QStringLiteral("/outro"));
        store->catalog().setProjects({p, other});
        // A second copy of the same project, archived, and a Maestro folder.
        TaskItem archived;
        {
            // The second copy is made straight through Worktrees so that both copies share one
            // repository; forgetting must remove the two of them without one getting in the way of
            // the other.
            const Worktrees::Created made =
                Worktrees::create(live.repo->path(), QStringLiteral("projeto"), QStringLiteral("arquivada"));
            archived.projectID = p.id;
            archived.branch = made.branch;
            archived.worktree = made.path;
            archived.baseCommit = made.base;
            archived.archived = true;
        }
        // The Maestro's folder is an ordinary directory outside the task-copies folder. Its record
        // goes with the project, but the folder has to survive.
        QTemporaryDir maestroDir;
        TaskItem maestro;
        maestro.projectID = p.id;
        maestro.maestroFlag = true;
        maestro.worktree = maestroDir.path();
        ScheduledRequest s;
        s.projectID = p.id;
        store->catalog().setScheduled({s});
        store->setTasks({taskIn(live, p), archived, maestro});
        store->catalog().setSelectedProjectID(p.id);

        // The file is left uncommitted, so removing the copy without saving a step first would
        // lose it.
        live.write(QStringLiteral("trabalho.txt"), "não salvo\n");
        // The records, the schedule, the secrets and the selection change before this call
        // returns, and are checked at once. The folders go later, on the git queue.
        ProjectLifecycle::forgetProject(*store, p.id);
        QVERIFY(store->tasks().isEmpty());
        QCOMPARE(store->catalog().projects().size(), 1);
        QVERIFY(store->catalog().scheduled().isEmpty());
        QCOMPARE(secretsRemoved, QList<QUuid>{p.id});
        QCOMPARE(store->catalog().selectedProjectID(), std::optional<QUuid>(other.id));

        // Without this wait the folders might still be there, and the step ref might not be
        // written yet.
        drainGitQueue();
        QVERIFY(!QFileInfo::exists(live.task.worktree));
        QVERIFY(!QFileInfo::exists(archived.worktree));
        QVERIFY(QFileInfo(maestroDir.path()).isDir());
        // The branches stay, and the unsaved file is kept in a step ref.
        const QString branches = live.repo->git({QStringLiteral("branch"), QStringLiteral("--list")});
        // mid(7) drops the first seven characters of the branch name and searches the list for the
        // rest.
        QVERIFY(branches.contains(live.task.branch.mid(7)));
        const QString refs = live.repo->git({QStringLiteral("for-each-ref"), QStringLiteral("--format=%(refname)"),
                                             QStringLiteral("refs/varnel/")});
        // The ref's name holds the task's id in lower case without braces. value(0) gives an empty
        // string when nothing matches, so the next check can print the refs that were found.
        const QString ref = refs.split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                .filter(live.task.id.toString(QUuid::WithoutBraces).toLower())
                                .value(0);
        QVERIFY2(!ref.isEmpty(), qPrintable(refs));
        // "git show ref:path" reads the file from the saved step itself, which proves that its
        // content was stored and not merely that a ref exists.
        QCOMPARE(live.repo->git({QStringLiteral("show"), ref + QStringLiteral(":trabalho.txt")}),
                 QStringLiteral("não salvo\n"));
    }

    void leftoversAndCleanup()
    {
        TaskCopy a = TaskCopy::make(QStringLiteral("arquivada"));
        Project p = makeProject(a.repo->path());
        store->catalog().setProjects({p});
        TaskItem archived = taskIn(a, p);
        archived.archived = true;
        TaskItem gone = archived;
        gone.id = QUuid::createUuid();
        // The path lies inside the copies folder but was not created, so there is nothing to clean
        // and the task must not be listed.
        gone.worktree = Paths::worktrees() + QStringLiteral("/projeto/nao-existe");
        // The demo task has the same folder as the archived one. That folder must still appear
        // once, through the archived task.
        TaskItem demo = archived;
        demo.id = QUuid::createUuid();
        demo.demo = true;
        store->setTasks({archived, gone, demo});

        // A copy without a task, a dot folder, a plain file, and a link
        // that points outside the copies folder.
        const QString root = Paths::worktrees() + QStringLiteral("/orfaos");
        QDir().mkpath(root + QStringLiteral("/sem-dono/src"));
        QFile(root + QStringLiteral("/sem-dono/src/a.txt")).open(QIODevice::WriteOnly);
        QDir().mkpath(root + QStringLiteral("/.oculto"));
        QFile plain(root + QStringLiteral("/arquivo"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QTemporaryDir outside;
        QFile precious(outside.path() + QStringLiteral("/precioso.txt"));
        QVERIFY(precious.open(QIODevice::WriteOnly));
        precious.write("do usuário\n");
        precious.close();
        // The link sits inside the copies folder while its target does not. Clean-up has to remove
        // the link itself and must not follow it into the user's files.
        QVERIFY(QFile::link(outside.path(), root + QStringLiteral("/link-pra-fora")));

        const QList<Leftover> list = Cleanup::leftovers(*store);
        QStringList titles;
        for (const Leftover &l : list)
            titles.append(l.title);
        // Copies that belong to archived tasks come ahead of folders without a task.
        QCOMPARE(list.first().taskID, std::optional<QUuid>(archived.id));
        QCOMPARE(list.first().repo, std::optional<QString>(p.path));
        QVERIFY(titles.contains(QStringLiteral("orfaos/sem-dono (sem tarefa)")));
        QVERIFY(titles.contains(QStringLiteral("orfaos/arquivo (sem tarefa)")));
        QVERIFY(titles.contains(QStringLiteral("orfaos/link-pra-fora (sem tarefa)")));
        QVERIFY(!titles.join(QLatin1Char('|')).contains(QStringLiteral(".oculto")));
        // The four are the archived copy, sem-dono, arquivo and link-pra-fora. The missing folder,
        // the demo task and .oculto add nothing.
        QCOMPARE(list.size(), 4);
        QVERIFY(Cleanup::size(root + QStringLiteral("/sem-dono")).has_value());
        // A missing path gives no value, which keeps it apart from an empty folder of size zero.
        QVERIFY(!Cleanup::size(root + QStringLiteral("/nada")).has_value());

        // Written after the list was taken: the step has to save the copy as it is at removal, not
        // as it was when listed.
        a.write(QStringLiteral("ultimo.txt"), "guardado\n");
        bool done = false;
        // The last argument asks for merged branches to be deleted too; a later test passes false
        // and finds the branch still there.
        run(Cleanup::cleanUp(store.get(), list, true), &done);
        QVERIFY(QTest::qWaitFor([&] { return done; }, 60000));
        QVERIFY(!QFileInfo::exists(a.task.worktree));
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/sem-dono")));
        // exists() follows links and would answer for the target, which is still there.
        // isSymLink() looks at the entry itself, so it shows that the link is gone.
        QVERIFY(!QFileInfo(root + QStringLiteral("/link-pra-fora")).isSymLink());
        QVERIFY(QFileInfo::exists(outside.path() + QStringLiteral("/precioso.txt")));
        // The branch holds no commit of its own, so it counts as merged and
        // goes; the copy's work lives on in its step ref.
        QVERIFY(!a.repo->git({QStringLiteral("branch"), QStringLiteral("--list")}).contains(a.task.branch.mid(7)));
        QVERIFY(a.repo->git({QStringLiteral("for-each-ref"), QStringLiteral("refs/varnel/")})
                    .contains(archived.id.toString(QUuid::WithoutBraces).toLower()));
    }

    void nothingOutsideTheCopiesFolderIsDeleted()
    {
        QTemporaryDir outside;
        QFile keep(outside.path() + QStringLiteral("/fica.txt"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        QVERIFY(!TaskCopies::insideCopiesFolder(outside.path()));
        // The copies folder does not count as inside itself; otherwise one bad path could delete
        // all copies at once.
        QVERIFY(!TaskCopies::insideCopiesFolder(Paths::worktrees()));
        // This path begins with the copies folder but leads to its parent, so comparing the start
        // of the text is not enough: the dots must be resolved first.
        QVERIFY(!TaskCopies::insideCopiesFolder(Paths::worktrees() + QStringLiteral("/../")));
        // Both removal functions are called directly with an outside path, to show that each one
        // refuses by itself and does not rely on its caller.
        Cleanup::removeWorktree(outside.path(), std::nullopt, std::nullopt, false);
        TaskCopies::deleteFolder(outside.path());
        QVERIFY(QFileInfo::exists(outside.path() + QStringLiteral("/fica.txt")));

        // A stored task whose copy path points outside: delivery clean-up
        // leaves it alone.
        TaskCopy c = TaskCopy::make(QStringLiteral("entregue"));
        Project p = makeProject(c.repo->path());
        store->catalog().setProjects({p});
        TaskItem t = taskIn(c, p);
        // The project and branch are real; only the path is wrong, so the path alone has to stop
        // the removal.
        t.worktree = outside.path();
        store->setTasks({t});
        Cleanup::removeWorktreeAfterDelivery(*store, t.id);
        // Any removal that had been queued would have run by the end of this wait, so finding the
        // file afterwards means something.
        drainGitQueue();
        QVERIFY(QFileInfo::exists(outside.path() + QStringLiteral("/fica.txt")));
    }

    void closingAnotherProjectKeepsTheSelection()
    {
        Project a = makeProject(QStringLiteral("/a"));
        Project b = makeProject(QStringLiteral("/b"));
        store->catalog().setProjects({a, b});
        TaskItem onScreen;
        onScreen.projectID = b.id;
        onScreen.status = TaskStatus::review;
        store->setTasks({onScreen});
        store->catalog().setSelectedProjectID(b.id);
        store->navigation().setSelectedTaskID(onScreen.id);
        ProjectLifecycle::markAllReviewed(*store, a.id); // nothing of a to mark
        // The task on screen belongs to b, so marking a's tasks must not touch it.
        QCOMPARE(store->task(onScreen.id)->status, TaskStatus::review);
        ProjectLifecycle::closeProject(*store, a.id);
        QCOMPARE(store->catalog().selectedProjectID(), std::optional<QUuid>(b.id));
        // Closing a project that is not selected leaves both the project and the task on screen
        // alone.
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(onScreen.id));
        ProjectLifecycle::closeProject(*store, b.id);
        // With a already closed, closing b leaves no project to move to, so both selections end
        // empty.
        QCOMPARE(store->catalog().selectedProjectID(), std::nullopt);
        QVERIFY(!store->navigation().selectedTaskID());
    }

    // A demo task's copy is never touched by forgetting its project.
    void forgetLeavesDemoCopies()
    {
        TaskCopy demo = TaskCopy::make(QStringLiteral("demo"));
        Project p = makeProject(demo.repo->path());
        store->catalog().setProjects({p});
        TaskItem t = taskIn(demo, p);
        // The flag is on the task alone; its project is a real one in the catalog.
        t.demo = true;
        store->setTasks({t});
        ProjectLifecycle::forgetProject(*store, p.id);
        drainGitQueue();
        QVERIFY(store->tasks().isEmpty());
        // The task's record is gone with the project, but its folder stays on disk.
        QVERIFY(QFileInfo(demo.task.worktree).isDir());
        ProjectLifecycle::forgetProject(*store, p.id); // gone already: nothing happens
        // Still one entry after two calls: the second found no project and did not ask for the
        // secrets to be forgotten again.
        QCOMPARE(secretsRemoved, QList<QUuid>{p.id});
    }

    // Cleaning without merged branches, a task whose project is gone, and
    // an archived Maestro copy, which is never a leftover.
    void leftoversWithoutBranchesOrProject()
    {
        TaskCopy kept = TaskCopy::make(QStringLiteral("com-projeto"));
        TaskCopy orphan = TaskCopy::make(QStringLiteral("sem-projeto"));
        TaskCopy maestro = TaskCopy::make(QStringLiteral("maestro"));
        Project p = makeProject(kept.repo->path());
        store->catalog().setProjects({p});
        TaskItem a = taskIn(kept, p);
        a.archived = true;
        TaskItem b = orphan.task;
        // A random id stands for a project that is no longer in the catalog.
        b.projectID = QUuid::createUuid();
        b.archived = true;
        TaskItem m = taskIn(maestro, p);
        m.archived = true;
        m.maestroFlag = true;
        store->setTasks({a, b, m});

        const QList<Leftover> list = Cleanup::leftovers(*store);
        QStringList paths;
        for (const Leftover &l : list)
            paths.append(l.path);
        // Earlier cases of this run leave copies of their own in the
        // shared data folder: only these three are looked at.
        QVERIFY(!paths.contains(maestro.task.worktree));
        // Leftovers with a task follow the order of the store's tasks, so a is first and b second;
        // the rest of the test relies on these positions.
        QCOMPARE(paths.indexOf(a.worktree), 0);
        QCOMPARE(paths.indexOf(b.worktree), 1);
        QCOMPARE(list.at(1).taskID, std::optional<QUuid>(b.id));
        // The repository is found through the project, so it is unknown here. The branch comes
        // from the task and is still filled in.
        QCOMPARE(list.at(1).repo, std::nullopt);
        QCOMPARE(list.at(1).branch, std::optional<QString>(b.branch));

        bool done = false;
        // Only the first leftover is passed, so the second remains for the next part.
        run(Cleanup::cleanUp(store.get(), {list.at(0)}, false), &done);
        QVERIFY(QTest::qWaitFor([&] { return done; }, 60000));
        QVERIFY(!QFileInfo::exists(a.worktree));
        QVERIFY(kept.repo->git({QStringLiteral("branch"), QStringLiteral("--list")}).contains(a.branch.mid(7)));

        // No repository known: the folder goes, the branch and the
        // repository's own records are not touched.
        done = false;
        run(Cleanup::cleanUp(store.get(), {list.at(1)}, true), &done);
        QVERIFY(QTest::qWaitFor([&] { return done; }, 60000));
        QVERIFY(!QFileInfo::exists(b.worktree));
        QVERIFY(orphan.repo->git({QStringLiteral("branch"), QStringLiteral("--list")}).contains(b.branch.mid(7)));
        // git still lists the worktree although its folder is gone, because no git command was run
        // in a repository that the clean-up could not name.
        QVERIFY(orphan.repo->git({QStringLiteral("worktree"), QStringLiteral("list")}).contains(b.worktree));
        QVERIFY(QFileInfo(maestro.task.worktree).isDir());
    }

    void deliveryRemovesTheCopyButNotTheBranch()
    {
        TaskCopy c = TaskCopy::make(QStringLiteral("entregue"));
        Project p = makeProject(c.repo->path());
        TaskItem t = taskIn(c, p);
        // lost names the same folder as t, so a removal that ignored the missing project would
        // delete t's copy and fail the check below.
        TaskItem lost = t;
        lost.id = QUuid::createUuid();
        lost.projectID = QUuid::createUuid();
        store->setTasks({t, lost});
        // Unknown task, and a task whose project is gone: nothing happens.
        Cleanup::removeWorktreeAfterDelivery(*store, QUuid::createUuid());
        Cleanup::removeWorktreeAfterDelivery(*store, lost.id);
        drainGitQueue();
        QVERIFY(QFileInfo(t.worktree).isDir());

        // The catalog was empty until now. Adding the project is what lets the next call find the
        // repository.
        store->catalog().setProjects({p});
        Cleanup::removeWorktreeAfterDelivery(*store, t.id);
        drainGitQueue();
        QVERIFY(!QFileInfo::exists(t.worktree));
        // The task keeps its old path after delivery; only the folder is removed.
        QCOMPARE(store->task(t.id)->worktree, t.worktree);
        QVERIFY(c.repo->git({QStringLiteral("branch"), QStringLiteral("--list")}).contains(t.branch.mid(7)));
        // With the repository known, git's own list of worktrees is updated as well, and the
        // branch still remains.
        QVERIFY(!c.repo->git({QStringLiteral("worktree"), QStringLiteral("list")}).contains(t.worktree));
    }

    void stopAllAgents()
    {
        TaskItem running;
        running.status = TaskStatus::running;
        TaskItem review;
        review.status = TaskStatus::review;
        store->setTasks({running, review});
        Decision permission;
        permission.taskID = running.id;
        permission.kind = Decision::Kind::permission;
        Decision trust = permission;
        // The decision was duplicated from permission, so it needs an id of its own to be a
        // separate entry.
        trust.id = QUuid::createUuid();
        trust.kind = Decision::Kind::trust;
        store->live().setDecisions({permission, trust});
        FakeTerminals terminals;
        AllAgents::stopAllAgents(*store);
        QVERIFY(terminals.calls.contains(QStringLiteral("stop all")));
        QCOMPARE(store->task(running.id)->status, TaskStatus::idle);
        QCOMPARE(store->task(review.id)->status, TaskStatus::review);
        // Both decisions belong to the stopped task, yet only the permission request is withdrawn;
        // the trust question outlives the stop.
        QCOMPARE(store->live().decisions().size(), 1);
        QCOMPARE(store->live().decisions()[0].kind, Decision::Kind::trust);
        QCOMPARE(store->live().terminalEpoch().value(running.id), 1);
        // The review task was not running, but its epoch rises too, from no entry to 1.
        QCOMPARE(store->live().terminalEpoch().value(review.id), 1);
    }
};

QTEST_GUILESS_MAIN(ProjectsTest)
#include "tst_projects.moc"
