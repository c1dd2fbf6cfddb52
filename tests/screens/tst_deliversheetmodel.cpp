// The deliver sheet's rules over real repositories: what it shows while it
// loads and once loaded, when the run button may run and why not, the
// texts, a delivery that merges, fails or stops on conflicts, the conflict
// state's ways out, and the merge undone however the sheet goes away.

#include "screens/DeliverFixture.h"

#include "Deliver/DeliverSheetModel.h"
#include "Steps/Snapshots.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

// Test data columns hold their values in a QVariant, so the gate struct has to be a known metatype
// before addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(DeliverSheetModel::RunGate)

using namespace DeliverFixture;
using namespace Qt::StringLiterals;

namespace {

// Holds the store's git queue until released, so what the sheet shows
// before its checks come back can be seen.
struct QueueHold
{
    // Starts with no permits, so the queued job blocks at its acquire. It is shared because the
    // job can outlive this struct: the job keeps its own reference and never touches a destroyed
    // semaphore.
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>(0);
    explicit QueueHold(AppStore &store)
    {
        // Captures a copy of the pointer rather than this, so the job does not depend on where the
        // hold lives or how long.
        auto wait = [gate = gate] { gate->acquire(); };
        store.runGit(std::move(wait));
    }
    // One permit matches the one acquire queued by the constructor. Until it is given, the git
    // work queued behind the job does not run, so a test must release before it waits for results.
    void release() { gate->release(); }
};

} // namespace

// Drives the sheet's model without any view. The Env member is set up and torn down around every
// test function and data row, so repositories and store state do not leak from one case to the
// next.
class DeliverSheetModelTest : public QObject
{
    Q_OBJECT

private:
    Env env;
    QString oldCurrent;

    // Setting the task id starts the checks, and the model comes back while they are still under
    // way; call loaded() before asserting anything that depends on git. The model is handed a
    // plain pointer to the store, so it must go away before the Env is cleaned up.
    std::unique_ptr<DeliverSheetModel> sheet(const TaskCopy &c)
    {
        auto m = std::make_unique<DeliverSheetModel>(env.store.get());
        m->setTaskId(c.task.id.toString());
        return m;
    }

    // Both flags are needed, since loading can end while the warnings scan is still open. The
    // comma expression drains the store once more on success and still yields true; on a timeout
    // it is skipped and the caller's QVERIFY fails.
    bool loaded(DeliverSheetModel &m)
    {
        settle(*env.store);
        // Loaded means every check answered, the warnings scan included.
        return QTest::qWaitFor([&] { return !m.loading() && !m.checking(); }, 60000) && (settle(*env.store), true);
    }

private Q_SLOTS:
    void initTestCase()
    {
        StepsTest::isolateProcess();
        // Remembered because one test moves the process into another repository, which would
        // otherwise affect the tests after it.
        oldCurrent = QDir::currentPath();
    }
    void init() { env.init(); }
    // QtTest calls this after a failed test too, so the working directory is put back even when a
    // QVERIFY returned early.
    void cleanup()
    {
        QDir::setCurrent(oldCurrent);
        env.cleanup();
    }

    // A default gate may run, and an empty reason means exactly that. The other rows change as few
    // fields as possible, so a row such as "no steps" proves that this one flag is enough to block
    // the button.
    void whenTheRunButtonMayRun_data()
    {
        QTest::addColumn<DeliverSheetModel::RunGate>("gate");
        QTest::addColumn<QString>("reason");
        using G = DeliverSheetModel::RunGate;
        QTest::newRow("ready") << G{} << QString();
        QTest::newRow("working") << G{.working = true} << u"Levando pro projeto…"_s;
        QTest::newRow("no steps") << G{.hasSteps = false} << u"Essa tarefa ainda não tem nenhum passo salvo."_s;
        // Differs from the next row only in loading. With no target yet, a pending check must win
        // over the detached head text, or the sheet would tell the person to check out a branch
        // while it is still looking.
        QTest::newRow("merge, branch loading") << G{.hasTarget = false, .loading = true}
                                               << u"Vendo em que branch o projeto está…"_s;
        QTest::newRow("merge, detached head")
            << G{.hasTarget = false} << u"O projeto não está num branch: faça checkout de um branch pra juntar."_s;
        // The same missing target that blocks a merge is accepted here, because the branch is
        // required for merge mode and not for a pull request.
        QTest::newRow("pull request needs no branch") << G{.mergeMode = false, .hasTarget = false} << QString();
        QTest::newRow("blocking warnings") << G{.blocks = true}
                                           << u"Confira os avisos e marque que pode levar mesmo assim."_s;
        QTest::newRow("blocking warnings acknowledged") << G{.blocks = true, .acknowledged = true} << QString();
        // The previous row runs with the same acknowledgement. Adding checking blocks it again, so
        // a tick cannot get a delivery past a scan that has not answered.
        QTest::newRow("warnings being read") << G{.checking = true, .blocks = true, .acknowledged = true}
                                             << u"Conferindo os avisos antes de levar…"_s;
        QTest::newRow("conflict stored") << G{.conflicted = true} << u"O merge está esperando você decidir."_s;
        QTest::newRow("no task") << G{.taskFound = false} << u"Tarefa não encontrada."_s;
        QTest::newRow("no change") << G{.hasChange = false}
                                   << u"Sem mudanças pra levar pro projeto: a tarefa não mudou nenhum arquivo."_s;
    }

    void whenTheRunButtonMayRun()
    {
        QFETCH(DeliverSheetModel::RunGate, gate);
        QFETCH(QString, reason);
        // The reason is computed from the gate alone, which lets every combination be tested
        // without a repository in that state.
        QCOMPARE(DeliverSheetModel::disabledReason(gate), reason);
    }

    // Only 1 takes the singular; 0 is plural in these texts. The 1234 row pins that no thousands
    // separator is inserted.
    void texts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("files");
        QTest::addColumn<QString>("shots");
        QTest::newRow("0") << 0 << u"0 arquivos"_s << u"Antes e depois de 0 passos. As fotos vão pro branch varnel/telas do repositório."_s;
        QTest::newRow("1") << 1 << u"1 arquivo"_s << u"Antes e depois de 1 passo. As fotos vão pro branch varnel/telas do repositório."_s;
        QTest::newRow("3") << 3 << u"3 arquivos"_s << u"Antes e depois de 3 passos. As fotos vão pro branch varnel/telas do repositório."_s;
        QTest::newRow("1234") << 1234 << u"1234 arquivos"_s << u"Antes e depois de 1234 passos. As fotos vão pro branch varnel/telas do repositório."_s;
    }

    void texts()
    {
        QFETCH(int, count);
        QFETCH(QString, files);
        QFETCH(QString, shots);
        QCOMPARE(DeliverSheetModel::filesText(count), files);
        QCOMPARE(DeliverSheetModel::shotsText(count), shots);
    }

    void showsWhatItKnowsWhileLoading()
    {
        TaskCopy c = env.addCopy();
        env.step(c, u"a.txt"_s, "1\n");
        // The hold must enter the queue before the sheet is created, so that the sheet's checks
        // wait behind it.
        QueueHold hold(*env.store);
        auto m = sheet(c);
        QVERIFY(m->loading());
        // The suggested message comes from the store and the task, so it is already there while
        // git is held.
        QCOMPARE(m->message(), Deliver::suggestedCommitMessage(*env.store, *env.store->task(c.task.id)));
        QCOMPARE(m->mergeTitle(), u"Juntar em …"_s);
        QCOMPARE(m->explanation(), u"O passo atual vira um commit no branch da tarefa e é juntado em seu branch."_s);
        QCOMPARE(m->pullRequestSubtitle(), u"o projeto não tem remoto (origin)"_s);
        QVERIFY(!m->hasRemote());
        QVERIFY(!m->statKnown());
        // Empty rather than "0 arquivos": until the diff is known, a zero would claim that the
        // task changed nothing.
        QCOMPARE(m->filesText(), QString());
        QVERIFY(!m->canRun());
        QCOMPARE(m->state(), u"form"_s);
        QCOMPARE(m->sheetWidth(), 520);
        hold.release();
        QVERIFY(loaded(*m));
        QCOMPARE(m->mergeTitle(), u"Juntar em main"_s);
        QCOMPARE(m->explanation(), u"O passo atual vira um commit no branch da tarefa e é juntado em main."_s);
        QCOMPARE(m->filesText(), u"1 arquivo"_s);
        QCOMPARE(m->addedText(), u"+1"_s);
        // The sign is U+2212, the real minus, so an ordinary hyphen would not match.
        QCOMPARE(m->deletedText(), u"\u22120"_s);
        QCOMPARE(m->subtitle(), env.store->agentName(c.task) + u" · "_s + c.task.branch);
        QVERIFY(m->canRun());
    }

    // A task whose steps wrote a file and then took it back holds no change:
    // there is nothing to merge, and the sheet says so instead of offering
    // "Juntar". Work in the copy not yet saved as a step is a change.
    void aTaskWithNoChangeOffersNothingToMerge()
    {
        TaskCopy c = env.addCopy();
        env.step(c, u"a.txt"_s, "1\n");
        QVERIFY(QFile::remove(c.task.worktree + u"/a.txt"_s));
        // Records the deletion as a second step. The first step added one line and this one
        // removes it, so the counts add up to +1 and −1 while the net diff is empty.
        const std::optional<Turn> undo = Snapshots::take(c.task, TurnKind::manual, std::nullopt, std::nullopt, true);
        QVERIFY(undo);
        env.store->update(c.task.id, [turn = *undo](TaskItem &t) { t.turns.append(turn); });
        // The steps' own counts say +1 −1; git's net diff says nothing.
        QCOMPARE(env.store->task(c.task.id)->totalChange(), (LineChange{1, 1}));

        auto m = sheet(c);
        QVERIFY(loaded(*m));
        QCOMPARE(m->filesText(), u"0 arquivos"_s);
        QCOMPARE(m->addedText(), u"+0"_s);
        QVERIFY(!m->canRun());
        QVERIFY(m->nothingToDeliver());
        QCOMPARE(m->runDisabledReason(), u"Sem mudanças pra levar pro projeto: a tarefa não mudou nenhum arquivo."_s);
        // With nothing to deliver, the explanation gives way to the reason instead of describing a
        // merge that cannot happen.
        QCOMPARE(m->explanation(), m->runDisabledReason());

        c.write(u"b.txt"_s, "ainda não salvo\n");
        // A new sheet is opened so that its checks run after the file was written.
        auto again = sheet(c);
        QVERIFY(loaded(*again));
        QVERIFY(!again->nothingToDeliver());
        QVERIFY(again->canRun());
    }

    void pullRequestOnlyWithOrigin()
    {
        TaskCopy c = env.addCopy();
        env.step(c, u"a.txt"_s, "1\n");
        auto m = sheet(c);
        QVERIFY(loaded(*m));
        // Without an origin the request is ignored silently and the mode stays on merge.
        m->setMode(u"pullRequest"_s);
        QCOMPARE(m->mode(), u"merge"_s);

        DeliveryTest::BareRemote remote;
        // The origin is a repository on the local disk: enough for the pull request mode to be
        // offered, but not a GitHub address, which is why the screenshots stay hidden below.
        c.repo->git({u"remote"_s, u"add"_s, u"origin"_s, remote.path()});
        auto withOrigin = sheet(c);
        QVERIFY(loaded(*withOrigin));
        QCOMPARE(withOrigin->pullRequestSubtitle(), u"envia o branch e abre no GitHub"_s);
        withOrigin->setMode(u"pullRequest"_s);
        QCOMPARE(withOrigin->mode(), u"pullRequest"_s);
        QCOMPARE(withOrigin->runLabel(), u"Abrir PR"_s);
        QCOMPARE(withOrigin->messageLabel(), u"Título e descrição do PR"_s);
        QCOMPARE(withOrigin->explanation(),
                 u"O passo atual vira um commit, o branch é enviado pro origin e o PR abre no navegador."_s);
        // Not on GitHub: no screenshots offered.
        QVERIFY(!withOrigin->shotsShown());
    }

    void anUnknownProjectRunsNoGitElsewhere()
    {
        // The app's own folder is a repository on a branch; an unknown
        // project must not be read as that one.
        TempGitRepo elsewhere;
        // Git started without a proper path would run in the current directory, so this makes such
        // a mistake visible as a branch name in the title.
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        TaskCopy c = env.addCopy();
        env.step(c, u"a.txt"_s, "1\n");
        // Emptied after the step is saved, so the task still exists while its project can no
        // longer be looked up.
        env.store->catalog().setProjects({});
        auto m = sheet(c);
        QVERIFY(loaded(*m));
        QCOMPARE(m->target(), std::optional<QString>());
        QVERIFY(!m->hasRemote());
        QCOMPARE(m->mergeTitle(), u"Juntar em …"_s);
        QVERIFY(!m->canRun());
    }

    void blockingWarningsWaitForTheAcknowledgement()
    {
        TaskCopy c = env.addCopy();
        env.step(c, u".env"_s, "SENHA=1\n");
        auto m = sheet(c);
        QVERIFY(loaded(*m));
        QVERIFY(QTest::qWaitFor([&] { return !m->warnings().isEmpty(); }, 60000));
        QVERIFY(m->blocks());
        QVERIFY(!m->canRun());
        m->setAcknowledged(true);
        QVERIFY(m->canRun());
        // Taking the tick back must block the run again; the acknowledgement is not a one-way
        // switch.
        m->setAcknowledged(false);
        QVERIFY(!m->canRun());
    }

    // Between the branch check and the warnings scan nothing can be
    // delivered: the sheet says it is checking, and a run does nothing.
    void nothingIsDeliveredBeforeTheScanAnswers()
    {
        TaskCopy c = env.addCopy();
        env.step(c, u".env"_s, "SENHA=1\n");
        const QString before = c.repo->head();
        // Built by hand instead of through sheet(), because the handler has to be connected before
        // setting the task id starts the checks.
        auto m = std::make_unique<DeliverSheetModel>(env.store.get());
        // Held the moment the branch check answers, before the scan is queued.
        std::optional<QueueHold> hold;
        // Loading that reads false can also mean it has not begun. Requiring it to have been true
        // first ties the hold to the end of the branch check.
        bool sawLoading = false;
        connect(m.get(), &DeliverSheetModel::changed, m.get(), [&] {
            sawLoading = sawLoading || m->loading();
            if (!hold && sawLoading && !m->loading())
                hold.emplace(*env.store);
        });
        m->setTaskId(c.task.id.toString());
        QVERIFY(QTest::qWaitFor([&] { return hold.has_value(); }, 60000));
        QVERIFY(!m->loading());
        QVERIFY(m->checking());
        QVERIFY(!m->canRun());
        QCOMPARE(m->runDisabledReason(), u"Conferindo os avisos antes de levar…"_s);
        // Called although the button is disabled: run() has to refuse by itself and not rely on
        // the view.
        m->run();
        QVERIFY(!m->working());
        hold->release();
        QVERIFY(QTest::qWaitFor([&] { return !m->checking(); }, 60000));
        QVERIFY(m->blocks());
        QVERIFY(!m->canRun());
        // Drains the queue before comparing heads, so a delivery started by mistake would have had
        // time to move the branch.
        settle(*env.store);
        QCOMPARE(c.repo->head(), before);
    }

    // Work saved by the delivery itself after the scan is scanned before it
    // leaves: a secret in it holds the delivery back, and the sheet reads
    // the new warnings for the person to acknowledge.
    void workSavedAfterTheScanIsScannedBeforeItLeaves()
    {
        TaskCopy c = env.addCopy();
        env.step(c, u"a.txt"_s, "1\n");
        const QString before = c.repo->head();
        auto m = sheet(c);
        QVERIFY(loaded(*m));
        QVERIFY(m->warnings().isEmpty());
        QVERIFY(m->canRun());
        c.write(u".env"_s, "SENHA=segredo\n");
        m->setArchiveAfter(false);
        m->run();
        // run() raises working before it returns, so this cannot pass before the delivery starts.
        // Checking is waited for as well because the refused delivery leads to a new scan.
        QVERIFY(QTest::qWaitFor([&] { return !m->working() && !m->checking(); }, 60000));
        QVERIFY2(m->failureText().startsWith(u"Nada foi levado"_s), qPrintable(m->failureText()));
        QVERIFY(m->blocks());
        QVERIFY(!m->canRun());
        QCOMPARE(c.repo->head(), before);
        m->setAcknowledged(true);
        QVERIFY(m->canRun());
        // The spy exists before the run, so the signal cannot be missed.
        QSignalSpy closing(m.get(), &DeliverSheetModel::closeRequested);
        m->run();
        QVERIFY(closing.wait(60000));
        QVERIFY(c.repo->head() != before);
    }

    void aMergeClosesTheSheet()
    {
        TaskCopy c = env.addCopy();
        env.step(c, u"a.txt"_s, "1\n");
        auto m = sheet(c);
        QVERIFY(loaded(*m));
        m->setArchiveAfter(false);
        QSignalSpy closing(m.get(), &DeliverSheetModel::closeRequested);
        m->setMessage(u"Corrige o login"_s);
        m->run();
        QVERIFY(m->working());
        QVERIFY(!m->canRun());
        QVERIFY(closing.wait(60000));
        // The newest subject in the project is the typed message with the "Varnel: " prefix added
        // by the delivery.
        QCOMPARE(c.repo->git({u"log"_s, u"-1"_s, u"--format=%s"_s}).trimmed(), u"Varnel: Corrige o login"_s);
        QVERIFY(!env.store->task(c.task.id)->archived);
    }

    void aFailureShowsAndGoesOnTheNextRun()
    {
        TaskCopy c = env.addCopy();
        env.step(c, u"a.txt"_s, "1\n");
        // An uncommitted edit in the project's own checkout is what makes the delivery refuse.
        c.repo->writeFile(u"README.md"_s, "mexido\n");
        auto m = sheet(c);
        QVERIFY(loaded(*m));
        m->run();
        QVERIFY(QTest::qWaitFor([&] { return !m->working(); }, 60000));
        QVERIFY2(m->failureText().startsWith(u"Você tem mudanças não salvas em main"_s), qPrintable(m->failureText()));
        QCOMPARE(m->state(), u"form"_s);
        QVERIFY(m->canRun());
        m->run();
        // Checked with no wait in between: the old failure is cleared as the run starts, not when
        // it ends.
        QCOMPARE(m->failureText(), QString());
        QVERIFY(QTest::qWaitFor([&] { return !m->working(); }, 60000));
    }

    void theConflictStateAndItsWaysOut()
    {
        TaskCopy c = env.addCopy();
        env.conflicted(c);
        settle(*env.store);
        // Undo it, so the sheet's own delivery stops on the conflict again.
        c.repo->git({u"merge"_s, u"--abort"_s});
        auto m = sheet(c);
        QVERIFY(loaded(*m));
        m->setMessage(u"mensagem minha"_s);
        m->setArchiveAfter(false);
        m->run();
        QVERIFY(QTest::qWaitFor([&] { return !m->working(); }, 60000));
        QCOMPARE(m->state(), u"conflict"_s);
        QCOMPARE(m->conflictTitle(), u"Deu conflito com main"_s);
        // One path per line, in this order.
        QCOMPARE(m->conflictFilesText(), u"a.txt\ngone.txt\nlogo.bin"_s);
        QVERIFY(!m->canRun());
        // The conflict view stands for a real unfinished merge in the project, which is why
        // leaving it has to clean up.
        QVERIFY(merging(c.repo->path()));

        m->resolveHere();
        QCOMPARE(m->state(), u"resolving"_s);
        QCOMPARE(m->sheetWidth(), 760);
        QCOMPARE(m->projectPath(), c.repo->path());
        // Undone inside the resolver: the form as it was.
        m->resolverDone(false);
        QCOMPARE(m->state(), u"form"_s);
        QCOMPARE(m->sheetWidth(), 520);
        QCOMPARE(m->message(), u"mensagem minha"_s);
        QVERIFY(!m->archiveAfter());
        QCOMPARE(m->failureText(), QString());
    }

    void undoClosesAndRestoresTheCheckout()
    {
        TaskCopy c = env.addCopy();
        env.conflicted(c);
        const QString head = c.repo->head();
        c.repo->git({u"merge"_s, u"--abort"_s});
        auto m = sheet(c);
        QVERIFY(loaded(*m));
        m->run();
        QVERIFY(QTest::qWaitFor([&] { return m->state() == u"conflict"; }, 60000));
        QSignalSpy closing(m.get(), &DeliverSheetModel::closeRequested);
        m->undoMerge();
        // The close request arrives during undoMerge() itself; the sheet does not wait for git.
        QCOMPARE(closing.size(), 1);
        // Destroyed before the queue is drained, so the undo has to finish without its model.
        m.reset();
        settle(*env.store);
        QVERIFY(!merging(c.repo->path()));
        QCOMPARE(c.repo->head(), head);
    }

    void goingAwayAtAConflictUndoesTheMerge_data()
    {
        QTest::addColumn<bool>("whileRunning");
        QTest::newRow("closed at the conflict view") << false;
        QTest::newRow("closed while the delivery ran") << true;
    }

    void goingAwayAtAConflictUndoesTheMerge()
    {
        QFETCH(bool, whileRunning);
        TaskCopy c = env.addCopy();
        env.conflicted(c);
        const QString head = c.repo->head();
        c.repo->git({u"merge"_s, u"--abort"_s});
        // The fixture's own merge can leave this file behind. Were it still there, the wait below
        // could pass before the delivery had begun its merge, since a repository not yet merging
        // looks the same as one already undone.
        QFile::remove(c.repo->path() + u"/.git/ORIG_HEAD"_s);
        auto m = sheet(c);
        QVERIFY(loaded(*m));
        m->run();
        if (!whileRunning)
            QVERIFY(QTest::qWaitFor([&] { return m->state() == u"conflict"; }, 60000));
        // In the whileRunning row this comes straight after run(), without waiting for the
        // conflict; in the other row the conflict view is already up.
        m.reset();
        // The delivery, if still running, ends on the conflict with no
        // sheet to show it; the merge must not stay half-done. (git writes
        // ORIG_HEAD when it starts the merge.)
        QVERIFY(QTest::qWaitFor(
            [&] {
                settle(*env.store);
                return QFileInfo::exists(c.repo->path() + u"/.git/ORIG_HEAD"_s) && !merging(c.repo->path());
            },
            60000));
        // One more drain, then the final state is checked again, so work queued late cannot change
        // the result unnoticed.
        settle(*env.store);
        QVERIFY(!merging(c.repo->path()));
        QCOMPARE(c.repo->head(), head);
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included after it for the
// slots to be found and the test to link.
QTEST_MAIN(DeliverSheetModelTest)
#include "tst_deliversheetmodel.moc"
