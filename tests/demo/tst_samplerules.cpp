// What the rest of the app does with the demonstration's sample tasks, on
// the records the real story made: nothing that would reach an agent, git,
// the network or a terminal. Each case is one feature asked to act on a
// sample task; the story ran to its end first, so the tasks have steps.
// The sample folder is made inside a real git repository whose tags
// "demo" and "demo1" differ, so any git command that reached it would find
// that repository and answer something.

#include "demo/SteppedClock.h"
#include "store/StoreTestEnv.h"
#include "support/FakeTerminals.h"
#include "support/TempGitRepo.h"

#include "Agents/Launch.h"
#include "App/AppTerminals.h"
#include "Channels/BridgeCommands.h"
#include "Channels/RequestBridge.h"
#include "ContentSearch/CodeSearch.h"
#include "Delivery/Deliver.h"
#include "Delivery/DeliveryQueue.h"
#include "Export/TaskExporter.h"
#include "Steps/StepDiffs.h"
#include "Demo/DemoMode.h"
#include "Demo/DemoScript.h"
#include "Lifecycle/Cleanup.h"
#include "Lifecycle/StepJobs.h"
#include "Preview/PreviewManager.h"
#include "Store/JobChain.h"
#include "Store/Navigation.h"
#include "Terminal/TerminalManager.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

// Each data row runs on a fresh store whose demonstration has already been played to its end. The
// test body then picks one feature by the row's name and asks it to act on a sample task. Some
// branches check an answer of their own. The others rely on the shared checks at the end, which
// compare the store, the recorded terminals and the sample folder with what the story left. The
// store, the recorder and the clock must be ready before the story starts, and the demonstration
// must go before the store it refers to.
class SampleRulesTest : public QObject
{
    Q_OBJECT

    Recorder rec;
    // Outlives the rows, so init clears it; the lists then speak of the current row alone.
    FakeTerminals terminals;
    SteppedTime time;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<DemoMode> demo;
    std::unique_ptr<TempGitRepo> runtime;

    // Reads the store at the moment of the call, so a branch that has just changed a task still
    // compares against current records.
    QSet<QUuid> sampleIDs() const
    {
        QSet<QUuid> ids;
        for (const TaskItem &t : store->tasks())
            if (t.isDemo())
                ids.insert(t.id);
        return ids;
    }

private Q_SLOTS:
    // The isolation comes before the first git command, so neither the user's settings nor their
    // configuration can change what the repository holds. The tag "demo" is set before Cupom.tsx
    // is committed and "demo1" after it, so a diff between the two would name that file; the case
    // on an agent's diff looks for exactly that name.
    void initTestCase()
    {
        isolateProcess();
        TempGitRepo::isolateGitConfiguration();
        runtime = std::make_unique<TempGitRepo>();
        runtime->git({u"tag"_qs, u"demo"_qs});
        runtime->writeFile(u"Cupom.tsx"_qs, "export const cupom = 1;\n");
        runtime->commitAll(u"cupom"_qs);
        runtime->git({u"tag"_qs, u"demo1"_qs});
        // Must be set before the first init, because starting the demonstration there is what
        // makes the sample folder.
        qputenv("XDG_RUNTIME_DIR", runtime->path().toUtf8());
    }
    // Runs before every data row, so what one feature does to the store cannot reach the next row.
    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        rec = Recorder();
        rec.install(*store);
        terminals.clear();
        time = SteppedTime();
        // The store and the story read the same stepped time, so dates on the records follow the
        // story and not the real clock.
        store->clock = [this] { return time.date(); };
        demo = std::make_unique<DemoMode>(*store, [this] { return std::make_unique<SteppedClock>(time); });
        demo->startDemo();
        // Plays the remaining steps at once, without waiting in real time.
        time.runOut();
        // A failed check in init makes Qt Test skip the test body, so the branches can count on a
        // finished story and dereference its ids.
        QVERIFY(demo->script()->ended());
    }
    void cleanup()
    {
        // The demonstration was built with a reference to the store, so it is destroyed first.
        demo.reset();
        store.reset();
    }

    void featuresLeaveSamplesAlone_data()
    {
        QTest::addColumn<QString>("feature");
        // These names are the keys of the if chain in the test body; a new name needs a branch
        // there or the row fails.
        for (const char *f : {"launch line", "request folders", "code search", "delivery queue", "clean-up",
                              "snapshot", "restore", "fork", "step at a turn's end", "deliver", "preview", "terminal", "maestro brief", "step diff", "export", "an agent's diff"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void featuresLeaveSamplesAlone()
    {
        QFETCH(QString, feature);
        const QUuid claude = *demo->script()->claudeID();
        const QUuid project = *demo->script()->projectID();
        // A copy, not a pointer, so the step count from before the feature ran is still there to
        // compare with.
        const TaskItem before = *store->task(claude);
        const QList<TaskItem> tasksBefore = store->tasks();
        // Created after the story has ended, so only signals caused by the feature are counted.
        QSignalSpy busy(store.get(), &AppStore::busyChanged);

        if (feature == u"launch line") {
            // The store holds only the story's own tasks here, so no launch line may come back for
            // any of them.
            for (const TaskItem &t : store->tasks())
                QVERIFY(!Launch::command(t, std::nullopt, u"oi"_qs, false, {}, false));
        } else if (feature == u"request folders") {
            // A folder without an owner is accepted; only one owned by a sample task fails.
            for (const RequestFolder &f : RequestBridge::foldersFor(QDir(home()).filePath(u"rpc"_qs), store->tasks()))
                QVERIFY(!f.owner || !sampleIDs().contains(*f.owner));
        } else if (feature == u"code search") {
            QVERIFY(CodeSearch::targets(store->tasks()).isEmpty());
        } else if (feature == u"delivery queue") {
            QVERIFY(DeliveryQueue::candidates(store->tasks(), project).isEmpty());
        } else if (feature == u"clean-up") {
            // Archiving changes neither the number of tasks nor the number of steps, so the shared
            // checks at the end still hold for this row.
            store->update(claude, [](TaskItem &t) { t.archived = true; });
            for (const Leftover &l : Cleanup::leftovers(*store))
                QVERIFY(!l.taskID || !sampleIDs().contains(*l.taskID));
        } else if (feature == u"snapshot") {
            // The outer optional tells whether the callback came, the inner one whether a step was
            // made. Expected is a callback that carries no step, so waiting for the outer value
            // alone is not enough.
            std::optional<std::optional<Turn>> made;
            Steps::snapshot(*store, claude, TurnKind::manual, std::nullopt, std::nullopt, true,
                            [&](std::optional<Turn> t) { made = t; });
            QTRY_VERIFY_WITH_TIMEOUT(made.has_value(), 20000);
            QVERIFY(!*made);
        } else if (feature == u"restore") {
            Steps::restore(*store, claude, 1);
            QVERIFY(store->live().rewinds().isEmpty());
        } else if (feature == u"fork") {
            // Has no check of its own: a fork would raise the task count from 3 to 4, which the
            // shared checks compare.
            Steps::fork(*store, claude, 1);
        } else if (feature == u"step at a turn's end") {
            // The text to save is supplied, so a missing message cannot be why no step appears.
            // The Claude task has 1 step from the story, and a second would fail the shared count.
            Steps::finishAgentTurn(*store, claude, u"mais"_qs, [] { return std::optional<QString>(u"feito"_qs); });
        } else if (feature == u"deliver") {
            // Runs the coroutine to its end here, so the outcome is complete when it is compared.
            const DeliverOutcome outcome =
                QCoro::waitFor(Deliver::deliver(store.get(), claude, DeliverMode::merge, u"Cupom"_qs, false, false, false));
            QCOMPARE(outcome.kind, DeliverOutcome::Kind::failed);
            QCOMPARE(outcome.message, u"Na demonstração nada é entregue de verdade."_qs);
        } else if (feature == u"preview") {
            PreviewManager previews(*store);
            // The preview command would create this file, so its absence shows that the command
            // was not run, apart from what the manager reports.
            const QString marker = QDir(home()).filePath(u"preview-ran"_qs);
            QVERIFY(!QCoro::waitFor(previews.start(before, u"touch '"_qs + marker + u"'"_qs)));
            QVERIFY(previews.tasks().isEmpty());
            QVERIFY(!previews.entry(claude));
            QVERIFY(!QFileInfo::exists(marker));
        } else if (feature == u"terminal") {
            // The app's own terminals, over the real terminal manager.
            SecretsStore secrets;
            // Uses the real shared manager instead of the recording terminals, so the check is on
            // whether a view exists for the task and not on which calls were made.
            AppTerminals appTerminals(*store, TerminalManager::shared(), secrets);
            for (const TaskItem &t : store->tasks()) {
                appTerminals.open(t, u"oi"_qs);
                appTerminals.reopen(t);
                QVERIFY(!TerminalManager::shared().existingView(t.id));
                QVERIFY(!appTerminals.isRunning(t.id));
            }
            QVERIFY(appTerminals.reattach(store->tasks()).isEmpty());
        } else if (feature == u"maestro brief") {
            // Gives the refresh a text to write. The check that catches a written brief is the
            // last one, that the sample folder is still empty.
            fakeAccounts(*store).maestroBrief = [](const Project &, const QList<AgentProfile> &,
                                                   const std::optional<AgentProfile> &) { return u"# Equipe"_qs; };
            store->refreshMaestroBriefs();
        } else if (feature == u"step diff") {
            // Asks with both values of the last flag. Taking the last step needs a list that is
            // not empty, which the finished story guarantees.
            QVERIFY(QCoro::waitFor(StepDiffs::loadDiff(store.get(), before, before.turns.last(), false)).isEmpty());
            QVERIFY(QCoro::waitFor(StepDiffs::loadDiff(store.get(), before, before.turns.last(), true)).isEmpty());
        } else if (feature == u"export") {
            const QString page = QDir(home()).filePath(u"cupom.html"_qs);
            bool asked = false;
            TaskExporter::Dialogs dialogs;
            // Every dialog is ready to agree: a path, consent to unmasked text, an empty set of
            // secrets. A refusal can therefore come only from the exporter, and it must come
            // before the file is asked for. The captured locals stay valid because waitFor blocks
            // until the coroutine is done.
            dialogs.chooseFile = [&](QString) -> QCoro::Task<std::optional<QString>> {
                asked = true;
                co_return page;
            };
            dialogs.confirmUnmasked = [](QString) -> QCoro::Task<bool> { co_return true; };
            dialogs.reveal = [](QString) {};
            dialogs.readSecrets = [](QString) { return std::optional<QMap<QString, QString>>(QMap<QString, QString>{}); };
            QCoro::waitFor(TaskExporter::exportTask(store.get(), claude, dialogs));
            QVERIFY(!asked);
            QVERIFY(!QFileInfo::exists(page));
        } else if (feature == u"an agent's diff") {
            BridgeCommands commands(*store);
            const QJsonObject args{{u"id"_qs, claude.toString(QUuid::WithoutBraces)}};
            const CommandReply reply = QCoro::waitFor(commands.handle(u"diff"_qs, args, std::nullopt));
            QVERIFY2(!reply.ok, qPrintable(reply.text));
            // The file's name in the reply would mean that git had answered from the surrounding
            // repository, even if the command was reported as failed.
            QVERIFY(!reply.text.contains(u"Cupom.tsx"_qs));
        } else {
            QFAIL("unknown feature");
        }
        // Work may still be queued after the call returns, so the counts below wait up to 20
        // seconds for the chain to be idle.
        QTRY_VERIFY_WITH_TIMEOUT(!store->chain()->busy(), 20000);

        // No job took the task up, no step came or went, no task was made,
        // no terminal was asked for, and nothing went wrong.
        QCOMPARE(busy.count(), 0);
        QCOMPARE(store->task(claude)->turns.size(), before.turns.size());
        QCOMPARE(store->tasks().size(), tasksBefore.size());
        QVERIFY(terminals.opened.isEmpty());
        QVERIFY(terminals.reopened.isEmpty());
        QVERIFY(!store->navigation().errorMessage());
        // The sample folder stays as it was made: empty.
        QVERIFY(QDir(demo->folder()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    }
};

// No window is needed here, so the tests run on a plain core application.
QTEST_GUILESS_MAIN(SampleRulesTest)
#include "tst_samplerules.moc"
