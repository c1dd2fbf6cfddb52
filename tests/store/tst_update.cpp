// The one path by which a task changes, and what it sets off: the running
// clock, the activity line, the review celebration with its exact texts (the
// store's status signal followed as the app follows it), flashes, toasts and
// archiving.

#include "Attention/ReviewArrival.h"
#include "Store/AppSettings.h"
#include "Store/Navigation.h"
#include "Store/StatusChanges.h"
#include "store/StoreTestEnv.h"
#include "support/TempGitRepo.h"
#include "support/FakeStoreServices.h"
#include "support/FakeTerminals.h"

#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;

namespace {

// The review's chime and notification, into the recorder.
class RecordedAlerts final : public ReviewAlerts
{
public:
    // Only a reference to the recorder is held, so the Recorder has to outlive this object and
    // every copy kept() makes.
    explicit RecordedAlerts(Recorder &rec) : m_rec(rec) {}
    void playChime(ChimeKind kind, bool enabled, const QDateTime &) override { m_rec.chimes.append({kind, enabled}); }
    void notifyFinished(const TaskItem &task, const QString &agent, const QString &text) override
    {
        m_rec.finished.append({task.id, agent, text});
    }
    // The copy shares the same Recorder, so an alert raised through it later still shows up in the
    // test's own lists.
    std::shared_ptr<ReviewAlerts> kept() const override { return std::make_shared<RecordedAlerts>(m_rec); }

private:
    Recorder &m_rec;
};

} // namespace

// Every test slot runs between init() and cleanup() with a store of its own. The tests drive that
// store through its public calls, then read the outcome from store->live(), from signal spies and
// from rec.
class UpdateTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Recorder rec;
    // Declared after rec because it binds to it. Members are built in declaration order.
    RecordedAlerts alerts{rec};
    FakeTerminals terminals;
    QUuid projectID;
    // The store's whole notion of now; a test moves time by assigning to it.
    QDateTime clockNow;

    // Appends one task and returns its id, which is how the tests address it from then on. The
    // title comes from the current list size (t0, t1 and so on), so it is unique only while the
    // list just grows.
    QUuid addTask(TaskStatus status = TaskStatus::idle, bool maestro = false)
    {
        TaskItem t = makeTask(projectID, QStringLiteral("t%1").arg(store->tasks().size()), status);
        if (maestro)
            t.maestroFlag = true;
        QList<TaskItem> list = store->tasks();
        list.append(t);
        store->setTasks(list);
        return t.id;
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        // Assigned in place rather than replaced by a new object, so the reference inside alerts
        // and the pointer to rec.calls taken below stay valid from one test to the next.
        rec = Recorder();
        rec.install(*store);
        AppStore *s = store.get();
        // With the store as context object, Qt drops this connection when the store is destroyed,
        // so no handler is left over when the next test builds its own.
        connect(&StatusChanges::of(*s), &StatusChanges::statusChanged, s,
                [this, s](const QUuid &id, TaskStatus from, TaskStatus to) {
                    ReviewArrival::react(*s, alerts, id, from, to);
                });
        terminals.clear();
        // The fake terminals write into the same call list as the recorder, so a single list shows
        // what a store call set off.
        terminals.log = &rec.calls;
        clockNow = QDateTime(QDate(2026, 12, 16), QTime(2, 36, 12), Qt::UTC);
        // Reads the member at each call instead of copying its value, so a later change to
        // clockNow reaches the store at once.
        store->clock = [this] { return clockNow; };
        projectID = QUuid::createUuid();
    }

    // Destroys the store while rec, alerts and terminals still exist, and before the next init()
    // resets the shared state.
    void cleanup() { store.reset(); }

    void unknownIdChangesNothing()
    {
        addTask();
        QSignalSpy tasksSpy(store.get(), &AppStore::tasksChanged);
        QSignalSpy sinceSpy(store.get(), &AppStore::runningSinceChanged);
        bool called = false;
        // A fresh id matches no task: the mutation must not even be called, and no signal may go
        // out.
        store->update(QUuid::createUuid(), [&](TaskItem &) { called = true; });
        QVERIFY(!called);
        QCOMPARE(tasksSpy.count(), 0);
        QCOMPARE(sinceSpy.count(), 0);
    }

    void onlyFirstOfTwoWithSameIdChanges()
    {
        TaskItem t = makeTask(projectID, QStringLiteral("a"));
        // The copy carries the same id, so the list holds two tasks that update() cannot tell
        // apart. It has to stop at the first.
        TaskItem twin = t;
        twin.title = QStringLiteral("b");
        store->setTasks({t, twin});
        store->update(t.id, [](TaskItem &item) { item.title = QStringLiteral("changed"); });
        QCOMPARE(store->tasks()[0].title, QStringLiteral("changed"));
        QCOMPARE(store->tasks()[1].title, QStringLiteral("b"));
    }

    void nonStatusChangeTellsTasksOnceAndNothingElse()
    {
        const QUuid id = addTask(TaskStatus::running);
        // The spies are created after addTask(), so the signals of the setup are not counted.
        QSignalSpy tasksSpy(store.get(), &AppStore::tasksChanged);
        QSignalSpy sinceSpy(store.get(), &AppStore::runningSinceChanged);
        QSignalSpy activitySpy(store.get(), &AppStore::activityChanged);
        QSignalSpy momentSpy(store.get(), &AppStore::avatarMomentsChanged);
        store->update(id, [](TaskItem &t) { t.archived = true; });
        QCOMPARE(tasksSpy.count(), 1);
        QCOMPARE(sinceSpy.count(), 0);
        QCOMPARE(activitySpy.count(), 0);
        QCOMPARE(momentSpy.count(), 0);
        // Even a mutation that changes nothing is announced once.
        store->update(id, [](TaskItem &) {});
        QCOMPARE(tasksSpy.count(), 2);
        QVERIFY(rec.finished.isEmpty());
    }

    void busyStretchKeepsItsStart()
    {
        const QUuid id = addTask(TaskStatus::idle);
        store->update(id, [](TaskItem &t) { t.status = TaskStatus::running; });
        QCOMPARE(store->live().runningSince().value(id), clockNow);
        const QDateTime started = clockNow;
        clockNow = clockNow.addSecs(30);
        // Waiting belongs to the same busy stretch as running: the clock has moved 30 s to
        // 02:36:42, but the start stays at 02:36:12.
        store->update(id, [](TaskItem &t) { t.status = TaskStatus::waiting; });
        QCOMPARE(store->live().runningSince().value(id), started);

        // Put in by hand so that there is a line for the change to idle to remove.
        store->live().editActivity([&](IdTextMap &m) { m.insert(id, QStringLiteral("Lendo arquivos")); });
        store->update(id, [](TaskItem &t) { t.status = TaskStatus::idle; });
        QVERIFY(!store->live().runningSince().contains(id));
        QVERIFY(!store->live().activity().contains(id));
        // Ending a busy stretch in idle clears the clock and the activity line but is no arrival
        // in review, so nothing is announced.
        QVERIFY(rec.finished.isEmpty());
        QVERIFY(!store->live().flash());
    }

    void arrivingInReviewCelebratesWithLineCounts_data()
    {
        QTest::addColumn<bool>("sounds");
        QTest::newRow("sounds on") << true;
        QTest::newRow("sounds off") << false;
    }

    void arrivingInReviewCelebratesWithLineCounts()
    {
        QFETCH(bool, sounds);
        store->settings().setSounds(sounds);
        const QUuid id = addTask(TaskStatus::running);
        // An earlier step of +10 −2, added while the task keeps running, so the totals below have
        // to span two steps.
        store->update(id, [](TaskItem &t) { t.turns = {makeTurn(1, 10, 2)}; });
        store->live().editActivity([&](IdTextMap &m) { m.insert(id, QStringLiteral("Editando")); });
        // Leaves only the chimes of the arrival itself for the count below.
        rec.chimes.clear();

        // The end of a turn: the step and the status in one mutation; the
        // counts include the new step.
        store->update(id, [](TaskItem &t) {
            t.turns.append(makeTurn(2, 2, 1));
            t.status = TaskStatus::review;
        });

        QVERIFY(!store->live().runningSince().contains(id));
        QVERIFY(!store->live().activity().contains(id));
        QCOMPARE(store->live().avatarMoments().value(id).kind, AvatarMoment::Kind::celebrate);
        // The chime is asked for in both rows. The sounds setting travels along as its enabled
        // flag and does not suppress the call.
        QCOMPARE(rec.chimes.size(), 1);
        QCOMPARE(rec.chimes.first().first, ChimeKind::done);
        QCOMPARE(rec.chimes.first().second, sounds);
        QVERIFY(store->live().flash());
        // Both steps are summed: 10 + 2 = 12 added and 2 + 1 = 3 removed. The sign before the
        // removed count is U+2212, not a hyphen, and the comparison is exact.
        QCOMPARE(store->live().flash()->text, QStringLiteral("Pronto · +12 \u22123"));
        QCOMPARE(store->live().flash()->kind, IslandFlash::Kind::done);
        QCOMPARE(rec.finished.size(), 1);
        QCOMPARE(std::get<1>(rec.finished.first()), QStringLiteral("Claude Code"));
        QCOMPARE(std::get<2>(rec.finished.first()),
                 QStringLiteral("pronto pra revisar · +12 \u22123"));
        QCOMPARE(store->live().toasts().items.size(), 1);

        // Review again: no second celebration.
        store->update(id, [](TaskItem &t) { t.status = TaskStatus::review; });
        QCOMPARE(rec.finished.size(), 1);
    }

    void maestroInReviewRaisesNothing()
    {
        const QUuid id = addTask(TaskStatus::running, true);
        store->update(id, [](TaskItem &t) { t.status = TaskStatus::review; });
        // The busy clock still stops for such a task; only the chime, flash, notification and
        // avatar moment are held back.
        QVERIFY(!store->live().runningSince().contains(id));
        QVERIFY(rec.finished.isEmpty());
        QVERIFY(rec.chimes.isEmpty());
        QVERIFY(!store->live().flash());
        QVERIFY(!store->live().avatarMoments().contains(id));
    }

    void forkedStepsDoNotCount()
    {
        TaskItem t = makeTask(projectID, QStringLiteral("fork"), TaskStatus::running);
        // The fork starts with two steps taken from its source, the same two that fill turns
        // below. Were they counted, the text would read +12 −12.
        t.forkedFrom = ForkInfo{QUuid::createUuid(), 2};
        t.turns = {makeTurn(1, 5, 5), makeTurn(2, 7, 7)};
        store->setTasks({t});
        store->update(t.id, [](TaskItem &item) { item.status = TaskStatus::review; });
        QCOMPARE(std::get<2>(rec.finished.first()), QStringLiteral("pronto pra revisar · +0 \u22120"));
    }

    // The flash and the notification of a task arriving in review carry its
    // one count, git's net diff of its branch: they wait the moment git
    // takes, rather than say the steps' sum (+10 −10 for a write undone).
    void reviewWaitsForTheNetCount()
    {
        TempGitRepo repo;
        QVERIFY(repo.isValid());
        repo.writeFile(QStringLiteral("a.txt"), "um\n");
        TaskItem t = makeTask(projectID, QStringLiteral("com git"), TaskStatus::running);
        t.worktree = repo.path();
        t.baseCommit = repo.commitAll(QStringLiteral("base"));
        // The first commit adds a line and the second takes it away, so the last one has the same
        // content as the base: each step claims +5 −5, yet the net diff is empty.
        for (const QByteArray &content : {QByteArray("um\ndois\n"), QByteArray("um\n")}) {
            repo.writeFile(QStringLiteral("a.txt"), content);
            Turn turn = makeTurn(t.turns.size() + 1, 5, 5);
            turn.commit = repo.commitAll(QStringLiteral("passo"));
            t.turns.append(turn);
        }
        store->setTasks({t});
        store->update(t.id, [](TaskItem &item) { item.status = TaskStatus::review; });
        // Compared without waiting: the chime does not depend on the count and must sound as soon
        // as the status changes.
        QCOMPARE(rec.chimes.size(), 1);
        // The count comes later through the event loop, so this polls for up to 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(rec.finished.size(), 1, 10000);
        QCOMPARE(std::get<2>(rec.finished.first()), QStringLiteral("pronto pra revisar · +0 \u22120"));
        // Not polled, so the flash has to be up by the time the notification has been seen.
        QVERIFY(store->live().flash());
        QCOMPARE(store->live().flash()->text, QStringLiteral("Pronto · +0 \u22120"));
    }

    void agentNameComesFromProfileElseKind()
    {
        TaskItem t = makeTask(projectID, QStringLiteral("p"), TaskStatus::running);
        t.agent = AgentKind::custom;
        AgentProfile p;
        p.name = QStringLiteral("Meu Codex");
        t.profileID = p.id;
        store->catalog().setProfiles({p});
        store->setTasks({t});
        QCOMPARE(store->agentName(t), QStringLiteral("Meu Codex"));
        // The task still holds the id of a profile that is now gone, so the name falls back to the
        // one for its agent kind.
        store->catalog().setProfiles({});
        QCOMPARE(store->agentName(t), QStringLiteral("Outra CLI"));
        store->update(t.id, [](TaskItem &item) { item.status = TaskStatus::review; });
        // The notification uses the same fallback name as agentName().
        QCOMPARE(std::get<1>(rec.finished.first()), QStringLiteral("Outra CLI"));
    }

    // A mutation that reaches back into the store must neither crash nor
    // lose a change.
    void mutationTouchingTheStoreLosesNothing()
    {
        const QUuid a = addTask(TaskStatus::idle);
        const QUuid b = addTask(TaskStatus::idle);
        store->update(a, [&](TaskItem &t) {
            // Grows the list (a reference into it would dangle here).
            QList<TaskItem> more = store->tasks();
            for (int i = 0; i < 50; ++i)
                more.append(makeTask(projectID, QStringLiteral("extra%1").arg(i)));
            store->setTasks(more);
            // Changes the very task the outer mutation is working on. Both this flag and the outer
            // title must survive, so neither update may overwrite the other's result.
            store->update(a, [](TaskItem &inner) { inner.launched = true; });
            store->update(b, [](TaskItem &inner) { inner.status = TaskStatus::running; });
            t.title = QStringLiteral("outer");
        });
        const auto ta = store->task(a);
        QVERIFY(ta);
        QCOMPARE(ta->title, QStringLiteral("outer"));
        QVERIFY(ta->launched);
        QCOMPARE(store->task(b)->status, TaskStatus::running);
        QVERIFY(store->live().runningSince().contains(b));
        // The two tasks from the start plus the 50 added inside the mutation.
        QCOMPARE(store->tasks().size(), 52);
    }

    void mutationRemovingItsTaskLeavesItRemoved()
    {
        const QUuid a = addTask(TaskStatus::running);
        store->update(a, [&](TaskItem &t) {
            // The task disappears while its own mutation runs. The status set next must neither
            // bring it back nor count as an arrival in review.
            store->setTasks({});
            t.status = TaskStatus::review;
        });
        QVERIFY(store->tasks().isEmpty());
        QVERIFY(rec.finished.isEmpty());
    }

    void flashesReplaceAndToastsDeduplicate()
    {
        const QUuid id = addTask();
        store->showFlash(id, QStringLiteral("Testes falharam"), IslandFlash::Kind::blocked);
        // Copied, because the next showFlash() replaces the flash in the store.
        const IslandFlash first = *store->live().flash();
        store->showFlash(id, QStringLiteral("Testes falharam"), IslandFlash::Kind::blocked);
        // The same task, text and kind still give a flash that compares unequal, while the toast
        // list below keeps a single entry.
        QVERIFY(*store->live().flash() != first);
        QCOMPARE(store->live().toasts().items.size(), 1);
        QCOMPARE(store->live().toasts().items.first().deadline, clockNow.addMSecs(7000));
        store->showFlash(id, QStringLiteral("Comentário enviado"), IslandFlash::Kind::blocked);
        // Both toasts are of kind blocked, yet one lasts 7 s and the other 4.5 s, so the kind
        // alone does not set the deadline.
        QCOMPARE(store->live().toasts().items.last().deadline, clockNow.addMSecs(4500));
        for (int i = 0; i < 6; ++i)
            store->showFlash(id, QStringLiteral("n%1").arg(i), IslandFlash::Kind::pr);
        // Two toasts were there and six more arrive; of those eight only five stay, with the
        // newest at the end.
        QCOMPARE(store->live().toasts().items.size(), 5);
        QCOMPARE(store->live().toasts().items.last().flash.text, QStringLiteral("n5"));
        // Three flashes and then six: each call is recorded, even the one whose toast was a
        // duplicate.
        QCOMPARE(rec.flashed.size(), 9);
    }

    void firstMergeOfTheDayFiresConfettiOnceAndNeverForDemo()
    {
        const QUuid id = addTask();
        TaskItem demo = makeTask(projectID, QStringLiteral("demo"));
        demo.demo = true;
        store->editTasks([&](QList<TaskItem> &l) { l.append(demo); });

        store->showFlash(demo.id, QStringLiteral("Mesclado"), IslandFlash::Kind::merged);
        QVERIFY(!store->live().confettiKey());
        // Still true, so the demo's merge has not used up the day's first one and the real task
        // below can claim it.
        QVERIFY(rec.firstMerge); // the demo never asked

        store->showFlash(id, QStringLiteral("Mesclado"), IslandFlash::Kind::merged);
        QCOMPARE(store->live().confettiKey(), std::optional<QUuid>(store->live().flash()->id));
        // Cleared by hand, so a key found after the second merge could only come from that merge.
        store->live().setConfettiKey(std::nullopt);
        store->showFlash(id, QStringLiteral("Mesclado"), IslandFlash::Kind::merged);
        QVERIFY(!store->live().confettiKey());
    }

    void theRealDayRuleClaimsOncePerDay()
    {
        // Without the fake claim the store falls back to its own rule, which remembers the day in
        // QSettings.
        fakeAlerts(*store).claimFirstMerge = nullptr;
        const QUuid id = addTask();
        store->showFlash(id, QStringLiteral("Mesclado"), IslandFlash::Kind::merged);
        QVERIFY(store->live().confettiKey());
        // The stored day is the local one, not the UTC one: 02:36 UTC on 16 December is still 15
        // December at UTC−3, so the expected value is converted too.
        QCOMPARE(QSettings().value(QStringLiteral("varnel.celebrate.lastMergeDay")).toString(),
                 clockNow.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")));
        store->live().setConfettiKey(std::nullopt);
        store->showFlash(id, QStringLiteral("Mesclado"), IslandFlash::Kind::merged);
        QVERIFY(!store->live().confettiKey());
    }

    void archiveClosesRefusesDropsDeselectsAndSaves()
    {
        const QUuid id = addTask(TaskStatus::waiting);
        const QUuid other = addTask(TaskStatus::waiting);
        bool browseAnswered = false;
        // Starts as true so that the false checked below can only have come from the callback.
        bool browseAnswer = true;
        Decision browse = Decision::make(id, QStringLiteral("Abrir site?"), Decision::Kind::browse, clockNow);
        browse.detail = QStringLiteral("https://example.com/a");
        store->waitForBrowseAnswer(browse.id, [&](bool ok) {
            browseAnswered = true;
            browseAnswer = ok;
        });
        const Decision permission =
            Decision::make(id, QStringLiteral("Pode rodar?"), Decision::Kind::permission, clockNow);
        // Belongs to the other task and must be the only decision left after archiving.
        const Decision keep =
            Decision::make(other, QStringLiteral("Pode rodar?"), Decision::Kind::permission, clockNow);
        store->live().setDecisions({browse, permission, keep});
        store->open(id);
        rec.resolved.clear();

        store->archive(id);

        QVERIFY(rec.calls.contains(QStringLiteral("close ") + id.toString()));
        QVERIFY(rec.calls.contains(QStringLiteral("preview ") + id.toString()));
        QVERIFY(rec.calls.contains(QStringLiteral("browser ") + id.toString()));
        QVERIFY(browseAnswered);
        QVERIFY(!browseAnswer);
        QVERIFY(store->task(id)->archived);
        // Archiving sets its own flag and leaves the status as it was.
        QCOMPARE(store->task(id)->status, TaskStatus::waiting);
        QCOMPARE(store->live().decisions(), QList<Decision>{keep});
        QVERIFY(!store->navigation().selectedTaskID());
        // The save is finished in the background, so the file is looked for only after this wait.
        store->waitForWrites();
        QVERIFY(QFile::exists(statePath()));
        // The archived task stops counting.
        QCOMPARE(store->waitingCount(), 1);
    }
};

// Runs on a QCoreApplication, so no test here may need a window or a display.
QTEST_GUILESS_MAIN(UpdateTest)
#include "tst_update.moc"
