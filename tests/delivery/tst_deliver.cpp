// Delivering a task through the store, on real repositories: merge into the
// project checkout, pull request through a bare remote and a scripted gh,
// a conflict kept, finished, undone (only ours) or handed to the agent, a
// save that fails before delivery, and a remote that never answers.

#include "delivery/DeliveryTestEnv.h"
#include "store/StoreTestEnv.h"
#include "support/ClaudeFolder.h"
#include "support/FakeAppCommands.h"
#include "support/FakeDeliveryBrowser.h"
#include "support/FakeTerminals.h"

#include "Channels/AppCommands.h"
#include "Delivery/ConflictedDeliveries.h"
#include "Delivery/Deliver.h"
#include "Delivery/DeliveryGit.h"
#include "Delivery/DeliveryJournal.h"
#include "Steps/Snapshots.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace DeliveryTest;
using StepsTest::TaskCopy;

// Each test builds a task copy in a real repository, registers it in a fresh AppStore and starts a
// delivery, then waits for it while the event loop runs. Results are checked in three places: the
// returned outcome, the store's task, and the repository itself. Fakes stand in for the terminals,
// the browser and the app commands, and record what they were asked. Tests that start work without
// a result to wait for queue a job behind it on the store's git queue and wait for that one.
Q_DECLARE_METATYPE(std::optional<IssueRef>)

namespace {

// Stores the result before raising the flag, so a waiter that sees done can read the value. Both
// pointers must stay valid until the coroutine ends.
template<class T>
QCoro::Task<void> collect(QCoro::Task<T> task, std::optional<T> *result, bool *done)
{
    *result = co_await std::move(task);
    *done = true;
}

// Lets a plain test function wait for a coroutine. The wait keeps the event loop turning, which
// the task needs to resume; blocking the thread instead would stop it from finishing.
template<class T>
T await(QCoro::Task<T> task)
{
    // Optional, so that T needs no default constructor.
    std::optional<T> result;
    bool done = false;
    // The returned task is dropped on purpose: a QCoro task keeps running without its handle, and
    // the flag tells when it is over.
    collect(std::move(task), &result, &done);
    if (!QTest::qWaitFor([&] { return done; }, 120000))
        throw std::runtime_error("the task never finished");
    return std::move(*result);
}

// Gives empty bytes when the file cannot be opened, so comparing with non-empty content also shows
// that the file is there.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// True while git has a merge open in that checkout, whether this test or the delivery started it.
bool merging(const QString &repo)
{
    return QFileInfo::exists(repo + QStringLiteral("/.git/MERGE_HEAD"));
}

} // namespace

namespace QTest {
template<>
char *toString(const DeliverOutcome &o)
{
    // The texts go in through one arg call, which fills %2 to %6 together. Chained calls would
    // replace a "%3" that happened to be inside a branch name or message.
    return qstrdup(QStringLiteral("kind=%1 branch=%2 url=%3 files=%4 target=%5 message=%6")
                       .arg(int(o.kind))
                       .arg(o.branch, o.url, o.files.join(QLatin1Char(',')), o.target, o.message)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

// The members are shared by the slots, and init and cleanup run around each test function and each
// data row, so no task or recorded flash carries over.
class DeliverTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    // Receives the flashes the store shows; several tests count them to prove that nothing was
    // announced.
    StoreTest::Recorder recorder;
    FakeTerminals terminals;
    Project project;
    std::unique_ptr<FakeDeliveryBrowser> browser;
    std::unique_ptr<FakeAppCommands> appCommands;
    // Filled by the handler set in init: the name and arguments of each app command, in order.
    QList<std::pair<QString, QJsonObject>> commands;

    // Makes a copy and registers its repository as the project before the task that refers to it.
    // The caller's TaskCopy and the store hold separate TaskItem values, so a later change has to
    // be made on the side that needs it.
    TaskCopy addCopy(const QString &title = QStringLiteral("Tarefa de teste"))
    {
        TaskCopy c = TaskCopy::make(title);
        project.path = c.repo->path();
        project.name = QStringLiteral("projeto");
        // The catalog holds this one project, so a second copy in the same test would point it at
        // the newer repository.
        store->catalog().setProjects({project});
        c.task.projectID = project.id;
        // The list is read, extended and set back whole, which keeps tasks added earlier.
        QList<TaskItem> tasks = store->tasks();
        tasks.append(c.task);
        store->setTasks(tasks);
        return c;
    }

    // The task as the store has it, with a first saved step.
    void firstStep(TaskCopy &c, const QString &file, const QByteArray &content)
    {
        // Takes the snapshot and appends the turn to the test's own task only; the update below
        // gives the store the same turn.
        addStep(c, file, content);
        const Turn turn = c.task.turns.last();
        // The turn is captured by value, so the update does not depend on the local variable.
        store->update(c.task.id, [turn](TaskItem &t) { t.turns.append(turn); });
    }

    // Runs a whole delivery and returns its outcome, throwing if it does not finish in time.
    DeliverOutcome deliver(const QUuid &id, DeliverMode mode, const QString &message, bool archive = false,
                           bool openPR = false)
    {
        return await(Deliver::deliver(store.get(), id, mode, message, archive, false, openPR));
    }

    // Both must be free: the busy marks that the store shows and the chain that runs queued work.
    // A delivery that fails halfway has to release them as well.
    bool idle() const { return store->live().busy().isEmpty() && !store->chain()->busy(); }

private Q_SLOTS:
    void initTestCase() { StepsTest::isolateProcess(); }

    void init()
    {
        terminals.clear();
        store = std::make_unique<AppStore>();
        // A new recorder is assigned before it is installed, so it starts empty and belongs to the
        // new store.
        recorder = StoreTest::Recorder();
        recorder.install(*store);
        project = Project();
        commands.clear();
        browser = std::make_unique<FakeDeliveryBrowser>();
        appCommands = std::make_unique<FakeAppCommands>();
        // Answers every command with success and keeps it for inspection. A test that needs a
        // refusal replaces this handler.
        appCommands->onRun = [this](QString command, QJsonObject args) -> QCoro::Task<CommandReply> {
            commands.append({command, args});
            co_return CommandReply{true, QStringLiteral("Mensagem enviada.")};
        };
    }

    void cleanup()
    {
        appCommands.reset();
        browser.reset();
        // The limit outlives the store, and one test lowers it to 2 seconds; without this the
        // short limit would also hold for later pushes.
        Delivery::setPushTimeoutSeconds(300);
        store.reset();
    }

    void mergesTheTaskWithItsUnsavedWork()
    {
        TaskCopy c = addCopy();
        firstStep(c, QStringLiteral("a.txt"), "1\n");
        // Work the agent did after its last step is saved and delivered too.
        c.write(QStringLiteral("b.txt"), "ainda não salvo\n");

        // The first line of the message becomes the merge subject after "Varnel: ", so
        // "Título\n\nCorpo" gives "Varnel: Título".
        const DeliverOutcome outcome = deliver(c.task.id, DeliverMode::merge, QStringLiteral("Título\n\nCorpo"));
        QCOMPARE(outcome, DeliverOutcome::merged(QStringLiteral("main")));
        QVERIFY(idle());
        const TaskItem t = *store->task(c.task.id);
        // One turn from firstStep and one the delivery saved by itself for b.txt, recognised by
        // its fixed summary.
        QCOMPARE(t.turns.size(), 2);
        QCOMPARE(t.turns.last().summary, std::optional<QString>(QStringLiteral("Antes de levar pro projeto")));
        QVERIFY(t.deliveredAt);
        QCOMPARE(t.status, TaskStatus::idle);
        QVERIFY(!t.archived);
        QCOMPARE(readFile(c.repo->filePath(QStringLiteral("b.txt"))), QByteArray("ainda não salvo\n"));
        QCOMPARE(c.repo->git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s")}).trimmed(),
                 QStringLiteral("Varnel: Título"));
        // One flash for the whole delivery; saving the extra step shows none of its own.
        QCOMPARE(recorder.flashed.size(), 1);
        QCOMPARE(recorder.flashed.first().text, QStringLiteral("Juntado em main"));
        QCOMPARE(recorder.flashed.first().kind, IslandFlash::Kind::merged);
    }

    void theCopyIsKeptAsAStepOnlyWhenItChanged()
    {
        TaskCopy c = addCopy();
        firstStep(c, QStringLiteral("a.txt"), "1\n");
        // Only the title differs between calls, so a change in the number of turns or flashes
        // comes from the state of the copy.
        const auto delivered = [&](const QString &title) {
            QCOMPARE(deliver(c.task.id, DeliverMode::merge, title), DeliverOutcome::merged(QStringLiteral("main")));
        };

        // Nothing since the last step: delivered as it is, no step added.
        delivered(QStringLiteral("primeira"));
        // Still the single turn from firstStep: an unchanged copy gets no new one.
        QCOMPARE(store->task(c.task.id)->turns.size(), 1);
        QCOMPARE(readFile(c.repo->filePath(QStringLiteral("a.txt"))), QByteArray("1\n"));

        // The agent changed a file of the same size right after: kept as a
        // step and delivered.
        c.write(QStringLiteral("a.txt"), "2\n");
        // "1\n" and "2\n" are both two bytes long and written moments apart, so a comparison by
        // size alone would miss the change.
        delivered(QStringLiteral("segunda"));
        QCOMPARE(store->task(c.task.id)->turns.size(), 2);
        QCOMPARE(store->task(c.task.id)->turns.last().summary,
                 std::optional<QString>(QStringLiteral("Antes de levar pro projeto")));
        QCOMPARE(readFile(c.repo->filePath(QStringLiteral("a.txt"))), QByteArray("2\n"));

        // One flash for each of the two merges that brought something in.
        QCOMPARE(recorder.flashed.size(), 2);

        // Delivered again unchanged: no step, nothing new to merge, and no
        // word of a merge that brought nothing in.
        delivered(QStringLiteral("terceira"));
        // The third delivery still counts as merged, but turns and flashes both stay at two.
        QCOMPARE(store->task(c.task.id)->turns.size(), 2);
        QVERIFY(idle());
        QCOMPARE(recorder.flashed.size(), 2);
    }

    // Whether a merge brought anything in is told by the checkout's commit
    // right before it, wherever git keeps the branch.
    void aMergeThatBringsNothingInIsNotAnnounced_data()
    {
        // A branch tip can be a file under refs/heads or a line in packed-refs. Code that read
        // only the file would find no commit in the second row and could not tell that the merge
        // changed nothing.
        QTest::addColumn<bool>("packed");
        QTest::newRow("branch in its own file") << false;
        QTest::newRow("branch only in the packed list") << true;
    }

    void aMergeThatBringsNothingInIsNotAnnounced()
    {
        QFETCH(bool, packed);
        TaskCopy c = addCopy();
        firstStep(c, QStringLiteral("a.txt"), "1\n");
        QCOMPARE(deliver(c.task.id, DeliverMode::merge, QStringLiteral("primeira")),
                 DeliverOutcome::merged(QStringLiteral("main")));
        QCOMPARE(recorder.flashed.size(), 1);
        if (packed) {
            // Moves the refs into packed-refs, and --prune deletes the loose files; the next check
            // confirms that main's file is gone.
            c.repo->git({QStringLiteral("pack-refs"), QStringLiteral("--all"), QStringLiteral("--prune")});
            QVERIFY(!QFileInfo::exists(c.repo->path() + QStringLiteral("/.git/refs/heads/main")));
        }
        const QString head = c.repo->head();

        QCOMPARE(deliver(c.task.id, DeliverMode::merge, QStringLiteral("segunda")),
                 DeliverOutcome::merged(QStringLiteral("main")));
        // The same commit before and after: git had nothing to merge and made no commit.
        QCOMPARE(c.repo->head(), head);
        // The delivery still counts for the task, even though nothing is announced.
        QVERIFY(store->task(c.task.id)->deliveredAt);
        QCOMPARE(recorder.flashed.size(), 1);
        QVERIFY(idle());
    }

    void theUsersCheckoutIsRefusedAndKept_data()
    {
        // The state column selects the setup in the test below; %1 in the message is filled with
        // the checkout's path there.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("message");
        QTest::newRow("unsaved change")
            << "unsaved" << "Você tem mudanças não salvas em main (%1). Salve ou guarde (commit/stash) e tente de novo.";
        QTest::newRow("unfinished merge, nothing staged")
            << "merging" << "O projeto (%1) está no meio de uma junção que ainda não terminou. Termine ou desfaça "
                            "essa junção e tente de novo.";
    }

    void theUsersCheckoutIsRefusedAndKept()
    {
        QFETCH(QString, state);
        QFETCH(QString, message);
        TaskCopy c = addCopy();
        firstStep(c, QStringLiteral("a.txt"), "1\n");
        std::optional<QString> mergeHead;
        if (state == QLatin1String("unsaved"))
            c.repo->writeFile(QStringLiteral("README.md"), "meu\n");
        else
            mergeHead = startUsersMerge(*c.repo, c.repo->path());
        const QString head = c.repo->head();

        QCOMPARE(deliver(c.task.id, DeliverMode::merge, QStringLiteral("t")),
                 DeliverOutcome::failed(message.arg(c.repo->path())));
        // The refusal comes before any merge commit: the head has not moved.
        QCOMPARE(c.repo->head(), head);
        // The user's merge must still name the same commit, so it was neither aborted nor
        // replaced; in the other row the edited file must be untouched.
        if (mergeHead)
            QCOMPARE(c.repo->git({QStringLiteral("rev-parse"), QStringLiteral("MERGE_HEAD")}).trimmed(), *mergeHead);
        else
            QCOMPARE(readFile(c.repo->filePath(QStringLiteral("README.md"))), QByteArray("meu\n"));
        QVERIFY(!store->task(c.task.id)->deliveredAt);
        QVERIFY(idle());
    }

    void mergeWithArchiveArchivesTheTask()
    {
        TaskCopy c = addCopy();
        firstStep(c, QStringLiteral("a.txt"), "1\n");
        // The empty message is given on purpose, for the title check below; the last argument asks
        // for archiving.
        QCOMPARE(deliver(c.task.id, DeliverMode::merge, QString(), true), DeliverOutcome::merged(QStringLiteral("main")));
        QVERIFY(store->task(c.task.id)->archived);
        // An empty message falls back to the task's title.
        QCOMPARE(c.repo->git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s")}).trimmed(),
                 QStringLiteral("Varnel: Tarefa de teste"));
    }

    void aMaestroTaskSavesNoStepFirst()
    {
        TaskCopy c = addCopy();
        // The flag is set in the store because the delivery reads the task from there, not from
        // the test's copy.
        store->update(c.task.id, [](TaskItem &t) { t.maestroFlag = true; });
        firstStep(c, QStringLiteral("a.txt"), "1\n");
        c.write(QStringLiteral("b.txt"), "fica na cópia\n");
        QCOMPARE(deliver(c.task.id, DeliverMode::merge, QStringLiteral("x")), DeliverOutcome::merged(QStringLiteral("main")));
        // No "before" step is saved, so only the work of firstStep is merged and b.txt stays
        // behind in the copy.
        QCOMPARE(store->task(c.task.id)->turns.size(), 1);
        QVERIFY(!QFileInfo::exists(c.repo->filePath(QStringLiteral("b.txt"))));
    }

    void aFailedSaveDeliversNothing()
    {
        TaskCopy c = addCopy();
        firstStep(c, QStringLiteral("a.txt"), "1\n");
        c.write(QStringLiteral("b.txt"), "novo\n");
        const QString before = c.repo->head();
        // The save of the current state fails: its private index cannot be
        // written.
        QFile::remove(Snapshots::indexPath(c.task.id));
        // A folder with something in it now stands where the index file should be, so git can
        // neither open nor replace it.
        QVERIFY(QDir().mkpath(Snapshots::indexPath(c.task.id) + QStringLiteral("/bloqueio")));

        const DeliverOutcome outcome = deliver(c.task.id, DeliverMode::merge, QStringLiteral("x"));
        QCOMPARE(outcome.kind, DeliverOutcome::Kind::failed);
        QVERIFY2(outcome.message.startsWith(QStringLiteral("Não consegui salvar o estado atual da tarefa")),
                 qPrintable(outcome.message));
        // The save comes before the merge, so its failure must leave the project's head, the task
        // and the announcements as they were.
        QCOMPARE(c.repo->head(), before);
        QVERIFY(!store->task(c.task.id)->deliveredAt);
        QVERIFY(recorder.flashed.isEmpty());
        QVERIFY(idle());
    }

    void detachedCheckoutAndMissingTask()
    {
        TaskCopy c = addCopy();
        firstStep(c, QStringLiteral("a.txt"), "1\n");
        // Without a branch there is no target for the merge and no name to report in the outcome.
        c.repo->git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach")});
        QCOMPARE(deliver(c.task.id, DeliverMode::merge, QStringLiteral("x")),
                 DeliverOutcome::failed(QStringLiteral("O projeto não está em nenhum branch agora (HEAD solto). Faça "
                                                       "checkout de um branch e tente de novo.")));
        // An id that is not in the store gives a failed outcome, not an exception, and leaves
        // nothing marked busy.
        QCOMPARE(deliver(QUuid::createUuid(), DeliverMode::merge, QStringLiteral("x")),
                 DeliverOutcome::failed(QStringLiteral("Tarefa não encontrada.")));
        QVERIFY(idle());
    }

    void opensAPullRequest()
    {
        // Puts its gh first on PATH while it lives, so it must exist before the delivery starts
        // and stay until the checks are done.
        ScriptedGh gh;
        BareRemote remote;
        TaskCopy c = addCopy();
        // The push goes to this bare repository on disk, so the branch that arrives can be read
        // back.
        c.repo->git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), remote.path()});
        IssueRef issue;
        issue.number = 7;
        issue.title = QStringLiteral("Bug");
        store->update(c.task.id, [issue](TaskItem &t) { t.issue = issue; });
        firstStep(c, QStringLiteral("a.txt"), "1\n");
        // gh prints the address with a line feed; the outcome and the task must hold it without
        // one.
        gh.answer("https://github.com/acme/loja/pull/12\n");

        // Archiving and opening the page are both requested; the checks below show that only the
        // second happens for a pull request.
        const DeliverOutcome outcome
            = deliver(c.task.id, DeliverMode::pullRequest, QStringLiteral("Arruma o bug\n\nDetalhes #70"), true, true);
        QCOMPARE(outcome, DeliverOutcome::pullRequest(QStringLiteral("https://github.com/acme/loja/pull/12")));
        const TaskItem t = *store->task(c.task.id);
        // Equal commits on both sides show that the branch was really pushed and not only named to
        // gh.
        QCOMPARE(remote.git({QStringLiteral("rev-parse"), QStringLiteral("refs/heads/") + t.branch}).trimmed(),
                 c.git({QStringLiteral("rev-parse"), QStringLiteral("refs/heads/") + t.branch}).trimmed());
        QCOMPARE(gh.runs().size(), 1);
        const QStringList args = gh.runs().first();
        // The head is passed explicitly, so gh does not have to work out the branch from the
        // folder it runs in.
        QCOMPARE(args.mid(0, 4), (QStringList{QStringLiteral("pr"), QStringLiteral("create"),
                                              QStringLiteral("--head=") + t.branch, QStringLiteral("--base=main")}));
        QCOMPARE(args.at(4), QStringLiteral("--title=Arruma o bug"));
        // The body mentions #70, which holds "#7": no Closes line.
        QCOMPARE(args.at(5), QStringLiteral("--body=Detalhes #70"));
        QCOMPARE(t.prURL, std::optional<QString>(QStringLiteral("https://github.com/acme/loja/pull/12")));
        // Remembers the last turn that went out with the push.
        QCOMPARE(t.prPushedTurn, std::optional<qint64>(t.turns.last().index));
        // An empty list, not an unset one: the pull request is being followed and nothing on it
        // has been seen yet.
        QCOMPARE(t.prSeen, std::optional<QStringList>(QStringList()));
        // A task with a pull request to follow is never archived here.
        QVERIFY(!t.archived);
        QCOMPARE(t.status, TaskStatus::idle);
        QVERIFY(t.deliveredAt);
        QCOMPARE(browser->opened, QStringList{QStringLiteral("https://github.com/acme/loja/pull/12")});
        QCOMPARE(recorder.flashed.last().text, QStringLiteral("PR aberto"));
        QVERIFY(idle());
    }

    void anEmptyPullRequestAddressIsNeverStored()
    {
        ScriptedGh gh;
        BareRemote remote;
        TaskCopy c = addCopy();
        c.repo->git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), remote.path()});
        firstStep(c, QStringLiteral("a.txt"), "1\n");
        // gh ends with status 0 but prints nothing. Success is therefore judged by the address as
        // well as by the status.
        gh.answer("");
        const DeliverOutcome outcome = deliver(c.task.id, DeliverMode::pullRequest, QStringLiteral("x"), false, true);
        QCOMPARE(outcome.kind, DeliverOutcome::Kind::failed);
        const TaskItem t = *store->task(c.task.id);
        // Neither the address nor the delivery time is stored, and no page is opened, so the task
        // can be delivered again.
        QVERIFY(!t.prURL);
        QVERIFY(!t.deliveredAt);
        QVERIFY(browser->opened.isEmpty());
        QVERIFY(recorder.flashed.isEmpty());
    }

    void aSilentRemoteFailsTheDeliveryAndFreesTheQueue()
    {
        // Connections are accepted but never answered, so git waits until the push limit ends it.
        SilentRemote silent;
        TaskCopy c = addCopy();
        c.repo->git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), silent.url()});
        firstStep(c, QStringLiteral("a.txt"), "1\n");
        // Lowered from the 300 seconds that cleanup restores, so the timeout is reached quickly.
        Delivery::setPushTimeoutSeconds(2);
        const DeliverOutcome outcome = deliver(c.task.id, DeliverMode::pullRequest, QStringLiteral("x"));
        QCOMPARE(outcome.kind, DeliverOutcome::Kind::failed);
        QVERIFY2(outcome.message.contains(QStringLiteral("não respondeu")), qPrintable(outcome.message));
        // The store's git queue runs the next job.
        auto work = [] { return 7; };
        // Had the push kept its place in the serial queue, this job would never run and the wait
        // would throw.
        QCOMPARE(settled(store->runGit(std::move(work))), 7);
        QVERIFY(idle());
    }

    void conflictIsKeptThenFinished()
    {
        TaskCopy c = addCopy();
        c.repo->writeFile(QStringLiteral("a.txt"), "projeto\n");
        // Committed on main after the copy was made, so both sides add a.txt with different text
        // and the merge has to stop.
        c.repo->commitAll(QStringLiteral("no projeto"));
        firstStep(c, QStringLiteral("a.txt"), "tarefa\n");

        const DeliverOutcome outcome = deliver(c.task.id, DeliverMode::merge, QStringLiteral("Junta"));
        QCOMPARE(outcome, DeliverOutcome::conflict({QStringLiteral("a.txt")}, QStringLiteral("main")));
        // The checkout stays in the middle of the merge so that it can be resolved there, while
        // the store is already idle.
        QVERIFY(merging(c.repo->path()));
        QVERIFY(!store->task(c.task.id)->deliveredAt);
        QVERIFY(recorder.flashed.isEmpty());
        QVERIFY(idle());

        // The resolved text holds both lines. No value in the result means success; a value is the
        // message to show.
        const std::optional<QString> failure = await(ConflictedDeliveries::finishConflictMerge(
            store.get(), c.task.id, {{QStringLiteral("a.txt"), QStringLiteral("projeto\ntarefa\n")}}, {}, false));
        QCOMPARE(failure, std::optional<QString>());
        QVERIFY(!merging(c.repo->path()));
        QCOMPARE(readFile(c.repo->filePath(QStringLiteral("a.txt"))), QByteArray("projeto\ntarefa\n"));
        // The time and the flash that a merge without conflict sets at once come only now.
        QVERIFY(store->task(c.task.id)->deliveredAt);
        QCOMPARE(recorder.flashed.last().text, QStringLiteral("Juntado em main"));

        // An unknown task gives a message back and does not throw.
        QCOMPARE(await(ConflictedDeliveries::finishConflictMerge(store.get(), QUuid::createUuid(), {}, {}, false)),
                 std::optional<QString>(QStringLiteral("Tarefa não encontrada.")));
    }

    void aMergeThatCannotStartLeavesTheCheckout()
    {
        // The merge would overwrite a file the person has not added: git
        // refuses, the checkout stays as it was and git's words come back.
        TaskCopy c = addCopy();
        firstStep(c, QStringLiteral("novo.txt"), "da tarefa\n");
        // The file is untracked, so git has no copy of it and refuses to overwrite it with the
        // task's.
        c.repo->writeFile(QStringLiteral("novo.txt"), "do usuário\n");
        const QString head = c.repo->head();

        const DeliverOutcome outcome = deliver(c.task.id, DeliverMode::merge, QStringLiteral("Junta"));
        QCOMPARE(outcome.kind, DeliverOutcome::Kind::failed);
        // Git stopped before opening a merge, so this is a plain failure carrying git's own words,
        // not a conflict with files to choose from.
        QVERIFY2(outcome.message.startsWith(QStringLiteral("git merge: ")), qPrintable(outcome.message));
        QVERIFY(!merging(c.repo->path()));
        QCOMPARE(c.repo->head(), head);
        QCOMPARE(readFile(c.repo->filePath(QStringLiteral("novo.txt"))), QByteArray("do usuário\n"));
        QVERIFY(!store->task(c.task.id)->deliveredAt);
        QVERIFY(recorder.flashed.isEmpty());
        QVERIFY(idle());
    }

    void aMergeWhoseJournalCannotBeWrittenIsNotStarted()
    {
        // The journal's folder cannot be made (a file holds its name): a
        // merge cut short would then be left with nothing to tell the next
        // start of it, so none begins, and the person is told why.
        TaskCopy c = addCopy();
        firstStep(c, QStringLiteral("a.txt"), "1\n");
        const QString folder = DeliveryJournal::folder();
        // The steps leave the parent folder in place and a plain file under the folder's own name,
        // so creating the folder must fail.
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
        {
            // The inner block closes the file before the delivery runs.
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        const QString head = c.repo->head();

        const DeliverOutcome outcome = deliver(c.task.id, DeliverMode::merge, QStringLiteral("Junta"));
        // Removed before the comparisons, because a failed check leaves the function at once and
        // the blocking file would then stay for later tests.
        QFile::remove(folder);
        QCOMPARE(outcome.kind, DeliverOutcome::Kind::failed);
        QCOMPARE(outcome.message, Deliver::journalUnwrittenText(folder));
        QCOMPARE(c.repo->head(), head);
        QVERIFY(!merging(c.repo->path()));
        QVERIFY(!store->task(c.task.id)->deliveredAt);
        QVERIFY(idle());
        // With the folder back, the same task goes.
        QCOMPARE(deliver(c.task.id, DeliverMode::merge, QStringLiteral("Junta")), DeliverOutcome::merged(QStringLiteral("main")));
    }

    void undoOnlyUndoesOurOwnMerge()
    {
        TaskCopy c = addCopy();
        c.repo->writeFile(QStringLiteral("a.txt"), "projeto\n");
        // The commit the checkout must return to once the merge is undone.
        const QString before = c.repo->commitAll(QStringLiteral("no projeto"));
        firstStep(c, QStringLiteral("a.txt"), "tarefa\n");
        QCOMPARE(deliver(c.task.id, DeliverMode::merge, QStringLiteral("Junta")).kind, DeliverOutcome::Kind::conflict);

        // Gives no result to wait for. Its work goes on the store's git queue, and the barrier job
        // behind it finishes only after it.
        ConflictedDeliveries::abortConflictMerge(*store, c.task.id);
        auto barrier = [] { return true; };
        // The lambda captures nothing, so it can be moved into the queue again further down.
        QVERIFY(settled(store->runGit(std::move(barrier))));
        QVERIFY(!merging(c.repo->path()));
        QCOMPARE(c.repo->head(), before);
        QCOMPARE(readFile(c.repo->filePath(QStringLiteral("a.txt"))), QByteArray("projeto\n"));

        // A merge the user started by hand is left alone, even of the same
        // branch, and so is a checkout with no merge at all.
        ConflictedDeliveries::abortConflictMerge(*store, c.task.id);
        // The first undo already ended our merge, so this one finds nothing of ours and must not
        // move the head.
        QVERIFY(settled(store->runGit(std::move(barrier))));
        QCOMPARE(c.repo->head(), before);
        try {
            // The same branch as in our merge, started directly with git. The branch name alone
            // therefore cannot tell whose merge it is.
            c.repo->git({QStringLiteral("merge"), QStringLiteral("refs/heads/") + c.task.branch});
        } catch (const std::runtime_error &) {
        }
        QVERIFY(merging(c.repo->path()));
        // Uncommitted work that an abort would throw away; finding it intact shows that none was
        // run.
        c.repo->writeFile(QStringLiteral("a.txt"), "minha resolução pela metade\n");
        ConflictedDeliveries::abortConflictMerge(*store, c.task.id);
        QVERIFY(settled(store->runGit(std::move(barrier))));
        QVERIFY(merging(c.repo->path()));
        QCOMPARE(readFile(c.repo->filePath(QStringLiteral("a.txt"))), QByteArray("minha resolução pela metade\n"));
    }

    void handsTheConflictToTheAgent()
    {
        TaskCopy c = addCopy();
        c.repo->writeFile(QStringLiteral("a.txt"), "projeto\n");
        c.repo->commitAll(QStringLiteral("no projeto"));
        firstStep(c, QStringLiteral("a.txt"), "tarefa\n");
        QCOMPARE(deliver(c.task.id, DeliverMode::merge, QStringLiteral("Junta")).kind, DeliverOutcome::Kind::conflict);

        // The second name holds a carriage return, a line feed and an escape character. They are
        // dropped from the text sent to the terminal, so "b\r\n\x1b[2Jc.txt" arrives as
        // "b[2Jc.txt" and cannot break the line or drive the terminal.
        ConflictedDeliveries::askAgentToResolve(*store, c.task.id, QStringLiteral("main"),
                                                {QStringLiteral("a.txt"), QStringLiteral("b\r\n\x1b[2Jc.txt"),
                                                 QStringLiteral("d.txt")});
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(c.task.id));
        // The command is sent some time after the call returns, so the test polls for it.
        QTRY_COMPARE_WITH_TIMEOUT(commands.size(), 1, 30000);
        QCOMPARE(commands.first().first, QStringLiteral("send"));
        QCOMPARE(commands.first().second.value(QStringLiteral("id")).toString(), c.task.id.toString(QUuid::WithoutBraces));
        QCOMPARE(commands.first().second.value(QStringLiteral("text")).toString(),
                 QStringLiteral("O Varnel tentou juntar este branch em main e deu conflito em: a.txt, b[2Jc.txt, "
                                "d.txt. Rode git merge main aqui no seu worktree, resolva os conflitos mantendo as "
                                "duas intenções, rode os testes e me diga quando terminar."));
        auto barrier = [] { return true; };
        QVERIFY(settled(store->runGit(std::move(barrier))));
        // Handing over also undoes the merge in the project, since the agent repeats it in its own
        // worktree.
        QVERIFY(!merging(c.repo->path()));
    }

    void handOffThatCannotReachTheAgentIsShown()
    {
        TaskCopy c = addCopy();
        firstStep(c, QStringLiteral("a.txt"), "1\n");
        // Replaces the handler from init with one that still records the command but reports
        // failure.
        appCommands->onRun = [this](QString command, QJsonObject args) -> QCoro::Task<CommandReply> {
            commands.append({command, args});
            co_return CommandReply{false, QStringLiteral("O terminal de abc123 não está aberto.")};
        };
        ConflictedDeliveries::askAgentToResolve(*store, c.task.id, QStringLiteral("main"), {QStringLiteral("a.txt")});
        // There is no return value to carry the failure; it shows up later as the navigation's
        // error message, which must include the reply's text.
        QTRY_VERIFY_WITH_TIMEOUT(store->navigation().errorMessage().has_value(), 30000);
        QVERIFY(store->navigation().errorMessage()->contains(QStringLiteral("O terminal de abc123 não está aberto.")));
    }

    void aPlainTerminalIsNeverTypedInto()
    {
        TaskCopy c = addCopy();
        // A shell would run the text as commands instead of reading it as a request.
        store->update(c.task.id, [](TaskItem &t) { t.agent = AgentKind::shell; });
        firstStep(c, QStringLiteral("a.txt"), "1\n");
        ConflictedDeliveries::askAgentToResolve(*store, c.task.id, QStringLiteral("main"),
                                                {QStringLiteral("$(touch pwned).txt")});
        auto barrier = [] { return true; };
        // The barrier and the event round give a wrongly sent command time to arrive; checking at
        // once could pass too early.
        QVERIFY(settled(store->runGit(std::move(barrier))));
        QCoreApplication::processEvents();
        QVERIFY(commands.isEmpty());
        // The person is told, and the task is still selected so that they can act on it.
        QVERIFY(store->navigation().errorMessage());
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(c.task.id));
    }

    void titlesAndBodies_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::optional<IssueRef>>("issue");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        IssueRef seven;
        seven.number = 7;
        // The leading line feed is skipped and the spaces around the paragraph are trimmed.
        QTest::newRow("title and paragraph") << QStringLiteral("\nPrimeira\n\n  Parágrafo  \n") << std::optional<IssueRef>()
                                             << QStringLiteral("Primeira") << QStringLiteral("Parágrafo");
        // Without a body, a fixed sentence with the agent's name is used; titlesAndBodies passes
        // "Claude Code".
        QTest::newRow("one line") << QStringLiteral("Só isso") << std::optional<IssueRef>() << QStringLiteral("Só isso")
                                  << QStringLiteral("Feito por Claude Code no Varnel.");
        QTest::newRow("empty") << QString() << std::optional<IssueRef>() << QStringLiteral("Tarefa")
                               << QStringLiteral("Feito por Claude Code no Varnel.");
        // The first line holds only spaces, so the title falls back to the task's. The line is not
        // skipped for the next one, and "corpo" stays the body.
        QTest::newRow("blank first line") << QStringLiteral("   \ncorpo") << std::optional<IssueRef>()
                                          << QStringLiteral("Tarefa") << QStringLiteral("corpo");
        QTest::newRow("issue added") << QStringLiteral("T\n\nCorpo") << std::optional<IssueRef>(seven) << QStringLiteral("T")
                                     << QStringLiteral("Corpo\n\nCloses #7");
        // The issue is looked for as plain text: "#70" contains "#7", so it counts as named and no
        // Closes line is added.
        QTest::newRow("issue already named") << QStringLiteral("T\n\nVer #70") << std::optional<IssueRef>(seven)
                                             << QStringLiteral("T") << QStringLiteral("Ver #70");
    }

    void titlesAndBodies()
    {
        QFETCH(QString, message);
        QFETCH(std::optional<IssueRef>, issue);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QCOMPARE(Deliver::deliveryTitle(message, QStringLiteral("Tarefa")), title);
        QCOMPARE(Deliver::pullRequestBody(message, QStringLiteral("Claude Code"), issue), body);
    }

    void suggestsAMessage()
    {
        // This task is never added to the store; the function gets it directly.
        TaskItem t;
        t.title = QStringLiteral("Arrumar login");
        // With no turns and no last message there is nothing for a body, so the title stands
        // alone.
        QCOMPARE(Deliver::suggestedCommitMessage(*store, t), QStringLiteral("Arrumar login"));
        Turn step;
        step.index = 1;
        step.summary = QStringLiteral("resumo do passo");
        t.turns.append(step);
        QCOMPARE(Deliver::suggestedCommitMessage(*store, t), QStringLiteral("Arrumar login\n\nresumo do passo"));
        // Each new field takes precedence: the step's aiTitle replaces the task's title, the issue
        // number follows in brackets, and the trimmed last message replaces the step's summary.
        t.turns.last().aiTitle = QStringLiteral("Login consertado");
        t.lastMessage = QStringLiteral("  Pronto.  ");
        IssueRef issue;
        issue.number = 12;
        t.issue = issue;
        QCOMPARE(Deliver::suggestedCommitMessage(*store, t), QStringLiteral("Login consertado (#12)\n\nPronto."));
    }

    // With a transcript, the body is the agent's last answer read from it,
    // whole and with its line breaks, not the short line kept on the task
    // or its step.
    void suggestsTheTranscriptsLastAnswer()
    {
        TaskItem t;
        t.worktree = QStringLiteral("/tmp/varnel-test/preco");
        const ClaudeFolder claude;
        // The transcript's place depends on the worktree, so that is set first.
        const QString path = claude.transcriptFor(t.worktree);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QString answer = QStringLiteral("**Feito.**\n\nMudei o preço pra 20 e rodei os testes.");
        // The first assistant text comes before a tool call and its result; only the text after
        // them is the final answer, so taking the first text found would give "Vou mudar.".
        const QList<QJsonObject> lines{
            {{"type", "user"}, {"message", QJsonObject{{"role", "user"}, {"content", "muda o preço"}}}},
            {{"type", "assistant"},
             {"message", QJsonObject{{"role", "assistant"},
                                     {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "Vou mudar."}}}}}}},
            {{"type", "assistant"},
             {"message", QJsonObject{{"role", "assistant"},
                                     {"content", QJsonArray{QJsonObject{{"type", "tool_use"}, {"name", "Edit"}}}}}}},
            {{"type", "user"},
             {"message", QJsonObject{{"role", "user"},
                                     {"content", QJsonArray{QJsonObject{{"type", "tool_result"}, {"content", "ok"}}}}}}},
            {{"type", "assistant"},
             {"message", QJsonObject{{"role", "assistant"},
                                     {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", answer}}}}}}},
        };
        // One compact object per line: indented JSON would spread an object over several lines.
        for (const QJsonObject &line : lines)
            file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        file.close();

        t.title = QStringLiteral("Arrumar preço");
        t.transcriptPath = path;
        // The short form has the line breaks flattened, so the comparison shows which source was
        // used.
        t.lastMessage = QStringLiteral("**Feito.** Mudei o preço pra 20 e rodei os testes.");
        Turn step;
        step.index = 1;
        // The step's summary is the same short text, so neither fallback can produce the expected
        // body.
        step.summary = t.lastMessage;
        t.turns.append(step);
        QCOMPARE(Deliver::suggestedCommitMessage(*store, t), QStringLiteral("Arrumar preço\n\n") + answer);
    }
};

// Creates the application object whose event loop the waits above depend on.
QTEST_MAIN(DeliverTest)
#include "tst_deliver.moc"
