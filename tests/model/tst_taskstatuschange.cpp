/*
 * Runs a table of status moves through the task status rules and checks both where a task ends up
 * and what the move asks of the rest of the program. Each row goes through statusAfter() and then
 * taskStatusChange(), so the two must agree on the target. Effects are compared as a short string
 * that letters() builds from the flags, which keeps a row on one line. The last two tests skip the
 * events and call statusEffects() with a pair of statuses.
 */
#include "Model/TaskStatusChange.h"

#include <QTest>

namespace {

using Kind = TaskStatusEvent::Kind;

constexpr TaskStatus R = TaskStatus::running;
constexpr TaskStatus W = TaskStatus::waiting;
constexpr TaskStatus V = TaskStatus::review;
constexpr TaskStatus I = TaskStatus::idle;

// For kinds that carry nothing but themselves. A turn end needs its changes flag and a return
// needs its target status, so those rows use turnEnd() and backTo().
TaskStatusEvent plain(Kind kind) { return TaskStatusEvent::of(kind); }

// Effects written as letters: c starts the busy clock, s stops it (any move
// into a status that is not busy ends the stretch and its activity line), a
// announces the review.
QString letters(const TaskStatusEffects &e)
{
    // The order of the letters is fixed, so a row must write "sa" and never "as" for a stop with
    // an announcement.
    QString out;
    if (e.startsClock)
        out += QLatin1Char('c');
    if (e.stopsClock)
        out += QLatin1Char('s');
    if (e.announcesReview)
        out += QLatin1Char('a');
    return out;
}

} // namespace

// QTest columns and QFETCH store values as variants, so both types are registered. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(TaskStatus)
Q_DECLARE_METATYPE(TaskStatusEvent)

class TestTaskStatusChange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void transitions_data()
    {
        QTest::addColumn<TaskStatus>("from");
        QTest::addColumn<TaskStatusEvent>("event");
        QTest::addColumn<bool>("maestro");
        QTest::addColumn<TaskStatus>("to");
        QTest::addColumn<QString>("effects");

        // The typed parameters make the compiler check each cell. The order of the stream must
        // match the order of the columns above.
        const auto row = [](const char *name, TaskStatus from, TaskStatusEvent event, bool maestro, TaskStatus to,
                            const char *effects) {
            QTest::newRow(name) << from << event << maestro << to << QString::fromLatin1(effects);
        };

        row("idle starts a turn", I, plain(Kind::turnStarted), false, R, "c");
        row("review starts a turn", V, plain(Kind::turnStarted), false, R, "c");
        row("waiting starts a turn", W, plain(Kind::turnStarted), false, R, "c");
        row("running starts a turn again", R, plain(Kind::turnStarted), false, R, "");

        row("work seen while idle", I, plain(Kind::workSeen), false, R, "c");
        row("work seen in review", V, plain(Kind::workSeen), false, R, "c");
        // Work seen leaves a waiting task waiting, while output seen, two rows down, moves it back
        // to running.
        row("work seen while asking keeps waiting", W, plain(Kind::workSeen), false, W, "");

        row("output while waiting", W, plain(Kind::outputSeen), false, R, "c");
        row("output while idle", I, plain(Kind::outputSeen), false, R, "c");

        // Running is already busy, yet the move to waiting still asks for the clock. The start
        // flag follows from the target status.
        row("question while running", R, plain(Kind::questionAsked), false, W, "c");
        row("question while idle", I, plain(Kind::questionAsked), false, W, "c");
        row("question in review", V, plain(Kind::questionAsked), false, W, "c");

        row("answered", W, plain(Kind::questionAnswered), false, R, "c");
        row("answered after a stop", I, plain(Kind::questionAnswered), false, R, "c");

        row("withdrawn while waiting", W, plain(Kind::questionWithdrawn), false, R, "c");
        row("withdrawn while idle", I, plain(Kind::questionWithdrawn), false, I, "");
        row("withdrawn in review", V, plain(Kind::questionWithdrawn), false, V, "");

        row("refused", W, plain(Kind::questionRefused), false, I, "s");
        row("refused while running", R, plain(Kind::questionRefused), false, I, "s");

        // The flag given to turnEnd() picks the target: true leads to review, false to idle. The
        // maestro argument changes no target, it only drops the announcement.
        row("turn ends with changes", R, TaskStatusEvent::turnEnd(true), false, V, "sa");
        row("turn ends without changes", R, TaskStatusEvent::turnEnd(false), false, I, "s");
        row("maestro turn ends in review quietly", R, TaskStatusEvent::turnEnd(true), true, V, "s");
        row("maestro turn ends", R, TaskStatusEvent::turnEnd(false), true, I, "s");
        row("changes while already in review", V, TaskStatusEvent::turnEnd(true), false, V, "");
        // The stop is asked for although idle had no busy stretch, because it too depends on the
        // target and not on the status left behind.
        row("step from idle lands in review", I, TaskStatusEvent::turnEnd(true), false, V, "sa");

        row("stopped while running", R, plain(Kind::stopped), false, I, "s");
        row("stopped in review", V, plain(Kind::stopped), false, I, "s");

        row("terminal ends while running", R, plain(Kind::terminalEnded), false, I, "s");
        row("terminal ends while waiting", W, plain(Kind::terminalEnded), false, I, "s");
        // The end of the terminal keeps a review in place, unlike an explicit stop, which sends it
        // to idle.
        row("terminal ends in review", V, plain(Kind::terminalEnded), false, V, "");

        row("reviewed", V, plain(Kind::reviewed), false, I, "s");
        row("delivered from review", V, plain(Kind::delivered), false, I, "s");
        row("delivered while running", R, plain(Kind::delivered), false, I, "s");

        row("quiet back to review", R, TaskStatusEvent::backTo(Kind::quieted, V), false, V, "sa");
        row("quiet back to idle", R, TaskStatusEvent::backTo(Kind::quieted, I), false, I, "s");
        row("quiet back to waiting", R, TaskStatusEvent::backTo(Kind::quieted, W), false, W, "c");

        row("put back while running", R, TaskStatusEvent::backTo(Kind::putBack, I), false, I, "s");
        row("put back to waiting", R, TaskStatusEvent::backTo(Kind::putBack, W), false, W, "c");
        // Putting back applies only while the task is still running. Here it is already waiting,
        // so the idle target is ignored.
        row("put back after something moved it", W, TaskStatusEvent::backTo(Kind::putBack, I), false, W, "");
        row("put back in review stays", V, TaskStatusEvent::backTo(Kind::putBack, I), false, V, "");
    }

    void transitions()
    {
        QFETCH(TaskStatus, from);
        QFETCH(TaskStatusEvent, event);
        QFETCH(bool, maestro);
        QFETCH(TaskStatus, to);
        QFETCH(QString, effects);

        QCOMPARE(statusAfter(from, event), to);
        const TaskStatusChange change = taskStatusChange(from, event, maestro);
        QCOMPARE(change.from, from);
        QCOMPARE(change.to, to);
        QCOMPARE(change.changed(), from != to);
        QCOMPARE(letters(change.effects), effects);
    }

    // Moving between two busy statuses keeps the clock that is running.
    void busyToBusyOnlyAsksForTheClock()
    {
        const TaskStatusEffects e = statusEffects(TaskStatus::running, TaskStatus::waiting, false);
        QVERIFY(e.startsClock);
        QVERIFY(!e.stopsClock);
        QVERIFY(!e.announcesReview);
    }

    void sameStatusAsksForNothing()
    {
        // Walks the full list of statuses, so a status added to allTaskStatuses() is checked here
        // without a new row.
        for (TaskStatus s : allTaskStatuses())
            QCOMPARE(statusEffects(s, s, false), TaskStatusEffects());
    }
};

QTEST_GUILESS_MAIN(TestTaskStatusChange)
#include "tst_taskstatuschange.moc"
