// The store's routines: which scheduled requests are listed as routines and
// in what order, pausing and resuming them (resuming never runs what the
// pause missed), recording a run by hand without saving, and a run by hand
// whose project is gone, which says so and changes nothing.

#include "store/StoreTestEnv.h"

#include "Lifecycle/ScheduleRecords.h"
#include "Lifecycle/Schedules.h"
#include "Model/Routines.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// A local time in March 2026: at(2, 8, 30) is 2 March, 08:30. Local time is used because a repeat
// rule's hour is a time of day.
QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone::systemTimeZone());
}

RepeatRule daily(int hour)
{
    RepeatRule r;
    r.kind = RepeatRule::Kind::daily;
    r.hour = hour;
    r.minute = 0;
    return r;
}

// Reads the state file instead of asking the store, so a test can tell what was saved from what is
// merely in memory. A missing file gives an empty list.
QJsonArray savedScheduled()
{
    QFile file(StoreTest::statePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("scheduled")).toArray();
}

} // namespace

class RoutineBookTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    Project project;
    // The store's clock reads this field at each call, so assigning a new value moves the store's
    // time at once, without waiting.
    QDateTime now;

    // A request counts as a routine when it has a repeat rule. The rule takes its hour from runAt,
    // so at(2, 9) gets a daily rule for 9:00 and the given time is one of the rule's own runs.
    ScheduledRequest make(const QString &prompt, const QDateTime &runAt, bool routine)
    {
        ScheduledRequest r;
        r.projectID = project.id;
        r.prompt = prompt;
        r.runAt = runAt;
        r.label = prompt;
        if (routine)
            r.repeatRule = daily(runAt.time().hour());
        return r;
    }

    QStringList order(const QList<ScheduledRequest> &list)
    {
        QStringList prompts;
        for (const ScheduledRequest &r : list)
            prompts.append(r.prompt);
        return prompts;
    }

    // Waits until every save asked for so far is on disk.
    bool flushed()
    {
        bool done = false;
        // The callback's result is ignored, so this says that the save ended; the tests then judge
        // the file itself through savedScheduled().
        store->save([&](bool) { done = true; });
        return QTest::qWaitFor([&] { return done; }, 10000);
    }

private Q_SLOTS:
    void initTestCase() { StoreTest::isolateProcess(); }

    // Time starts at 08:30 on 2 March, half an hour before the 9:00 that most tests use, so those
    // routines are not yet due.
    void init()
    {
        StoreTest::resetCase();
        store = std::make_unique<AppStore>();
        project = Project();
        project.name = QStringLiteral("loja");
        project.path = StoreTest::home();
        store->catalog().setProjects({project});
        now = at(2, 8, 30);
        store->clock = [this] { return now; };
    }

    // The store is gone before the next init() resets the saved state, so no living store is
    // around during the reset.
    void cleanup() { store.reset(); }

    // The one-time requests stand before and after the routines, and the list is already in run
    // order: filtering has to drop both ends and keep the middle as it is.
    void routinesLeaveOneTimeRequestsOutInRunOrder()
    {
        store->catalog().setScheduled({make(QStringLiteral("uma às 8"), at(2, 8), false),
                             make(QStringLiteral("rotina às 9"), at(2, 9), true),
                             make(QStringLiteral("rotina às 10"), at(2, 10), true),
                             make(QStringLiteral("uma às 12"), at(2, 12), false)});
        QCOMPARE(order(Schedules::routines(store->catalog().scheduled())),
                 (QStringList{QStringLiteral("rotina às 9"), QStringLiteral("rotina às 10")}));
        store->catalog().setScheduled({make(QStringLiteral("só uma"), at(2, 8), false)});
        QVERIFY(Schedules::routines(store->catalog().scheduled()).isEmpty());
    }

    // Two routines share 9:00 on 2 March, and c joins them: at 08:30 the next daily 9:00 is that
    // same moment. Equal times must neither swap when one is paused or resumed nor let a newcomer
    // in front.
    void equalRunTimesKeepTheirOrder()
    {
        const ScheduledRequest a = make(QStringLiteral("a"), at(2, 9), true);
        const ScheduledRequest b = make(QStringLiteral("b"), at(2, 9), true);
        store->catalog().setScheduled({a, b});
        Schedules::setRoutinePaused(*store, b.id, true);
        Schedules::setRoutinePaused(*store, b.id, false);
        Schedules::setRoutinePaused(*store, a.id, true);
        QVERIFY(ScheduleRecords::scheduleRoutine(*store, QStringLiteral("c"), project.id, false, std::nullopt,
                                                 daily(9), now));
        QCOMPARE(order(store->catalog().scheduled()), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    }

    // At 08:30 the 9:00 run is still ahead, so resuming has no missed run to skip and must leave
    // runAt alone. Compare resumingAfterDaysRunsNothingMissed, where the time has passed.
    void pauseKeepsTheRunTimeAndResumeOnlyClearsIt()
    {
        const ScheduledRequest r = make(QStringLiteral("r"), at(2, 9), true);
        store->catalog().setScheduled({r});
        Schedules::setRoutinePaused(*store, r.id, true);
        QCOMPARE(store->catalog().scheduled()[0].paused, std::optional<bool>(true));
        QCOMPARE(store->catalog().scheduled()[0].runAt, r.runAt);
        // Pausing again keeps it paused and still saves.
        Schedules::setRoutinePaused(*store, r.id, true);
        QVERIFY(flushed());
        QCOMPARE(savedScheduled().size(), 1);
        QCOMPARE(savedScheduled()[0].toObject().value(QStringLiteral("paused")).toBool(), true);

        Schedules::setRoutinePaused(*store, r.id, false);
        QVERIFY(!store->catalog().scheduled()[0].paused.has_value()); // absent, never false
        QCOMPARE(store->catalog().scheduled()[0].runAt, r.runAt);
        QVERIFY(flushed());
        // In the file too the key is gone, not written as false.
        QVERIFY(!savedScheduled()[0].toObject().contains(QStringLiteral("paused")));
    }

    void resumingAfterDaysRunsNothingMissed()
    {
        ScheduledRequest r = make(QStringLiteral("r"), at(2, 9), true);
        r.lastRun = at(1, 9);
        store->catalog().setScheduled({r});
        Schedules::setRoutinePaused(*store, r.id, true);
        // The runs of 2, 3, 4 and 5 March at 9:00 pass while the routine is paused. Resuming at
        // 14:00 on the 5th therefore moves runAt to 9:00 on the 6th.
        now = at(5, 14);
        Schedules::setRoutinePaused(*store, r.id, false);
        QCOMPARE(store->catalog().scheduled()[0].runAt, at(6, 9));
        // The skipped runs are not recorded as runs: the last one is still that of 1 March.
        QCOMPARE(store->catalog().scheduled()[0].lastRun, r.lastRun);
        QVERIFY(Routines::due(store->catalog().scheduled(), now).run.isEmpty());
    }

    void unknownIdChangesNothing()
    {
        const ScheduledRequest r = make(QStringLiteral("r"), at(2, 9), true);
        store->catalog().setScheduled({r});
        Schedules::setRoutinePaused(*store, QUuid::createUuid(), true);
        Schedules::markRoutineRan(*store, QUuid::createUuid(), now);
        // Whole requests are compared, so a change to a field not named here would also show.
        QCOMPARE(store->catalog().scheduled(), (QList<ScheduledRequest>{r}));
    }

    void markingARunDoesNotSave()
    {
        const ScheduledRequest r = make(QStringLiteral("r"), at(2, 9), true);
        store->catalog().setScheduled({r});
        // The routine must reach the file before it is marked; otherwise the last check could pass
        // just because nothing had been saved.
        QVERIFY(flushed());
        Schedules::markRoutineRan(*store, r.id, now);
        QCOMPARE(store->catalog().scheduled()[0].lastRun, std::optional<QDateTime>(now));
        // Gives a save that was wrongly queued time to reach the file before the file is read.
        QTest::qWait(50);
        QVERIFY(!savedScheduled()[0].toObject().contains(QStringLiteral("lastRun")));
    }

    // A weekday rule without weekdays has no next run, so the request is refused instead of being
    // stored without a time.
    void noDaysMakesNoRoutine()
    {
        RepeatRule none;
        none.kind = RepeatRule::Kind::weekdays;
        none.weekdays = {};
        QVERIFY(!ScheduleRecords::scheduleRoutine(*store, QStringLiteral("x"), project.id, false, std::nullopt, none, now));
        QVERIFY(store->catalog().scheduled().isEmpty());
    }

    // Both kinds are tried because a normal run by hand changes them differently: a routine gets a
    // lastRun, a one-time request leaves the list.
    void runByHandWithTheProjectGoneSaysSoAndRecordsNothing_data()
    {
        QTest::addColumn<bool>("routine");
        QTest::newRow("routine") << true;
        QTest::newRow("one-time request") << false;
    }

    void runByHandWithTheProjectGoneSaysSoAndRecordsNothing()
    {
        QFETCH(bool, routine);
        ScheduledRequest r = make(QStringLiteral("órfã"), at(2, 9), routine);
        // A fresh id matches no project in the store.
        r.projectID = QUuid::createUuid();
        store->catalog().setScheduled({r});
        QVERIFY(!Schedules::runScheduleNow(*store, r.id));
        // The project is looked for before the list is touched, so the one-time request is not
        // lost and the routine gets no run recorded.
        QCOMPARE(store->catalog().scheduled(), (QList<ScheduledRequest>{r}));
        QCOMPARE(store->navigation().errorMessage(), std::optional<QString>(QString::fromUtf8(Schedules::projectGoneText)));
        QVERIFY(!store->live().creating());
        QVERIFY(store->tasks().isEmpty());
    }
};

QTEST_MAIN(RoutineBookTest)
#include "tst_routinebook.moc"
