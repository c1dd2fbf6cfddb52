// The project's history by day: which steps are listed and in what order,
// how they fall into calendar days and what each day is called, the agent
// list, and the ranges' lower bounds. Days are checked in two time zones
// across their clock changes (Berlin's at 02:00, Santiago's at midnight, so
// one of its days has no midnight at all), each with the zone passed in and
// with the process's own zone switched through TZ, as the app runs.

#include "Projects/ProjectTimeline.h"

#include <QtTest>

#include <ctime>

using namespace Qt::StringLiterals;
namespace PT = ProjectTimeline;

namespace {

// The text has no offset, so it is parsed as local time; setTimeSpec() then keeps the clock
// reading and relabels it as UTC instead of converting it.
QDateTime utc(const char *iso)
{
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    t.setTimeSpec(Qt::UTC);
    return t;
}

// Switches the process's own time zone for one scope.
class SystemZone
{
public:
    // The old value is read in the initialisers, before the body overwrites it. tzset() makes the
    // C library read TZ again; without it local time could stay in the previous zone.
    explicit SystemZone(const QByteArray &zone)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_before(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    // Runs on any way out of the scope, including the early return of a failed QCOMPARE, so one
    // failing row does not leave its zone to the next.
    ~SystemZone()
    {
        if (m_had)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    // Kept apart from the value because an unset TZ and an empty one mean different things: the
    // first is the machine's zone, the second is UTC.
    bool m_had;
    QByteArray m_before;
};

Turn step(qint64 index, const QDateTime &date)
{
    Turn t;
    t.index = index;
    t.date = date;
    return t;
}

// Each entry gets a fresh task ID, so entries with the same date and step can still be told apart.
PT::Entry entryAt(const QDateTime &date, qint64 index = 1)
{
    PT::Entry e;
    e.taskID = QUuid::createUuid();
    e.turnIndex = index;
    e.date = date;
    return e;
}

// Flattens a list to text such as "a#3,b#5", so one comparison covers which steps are listed and
// their order.
QString titles(const QList<PT::Entry> &entries)
{
    QStringList out;
    for (const PT::Entry &e : entries)
        out << e.taskTitle + u'#' + QString::number(e.turnIndex);
    return out.join(u',');
}

} // namespace

// The _data slots give instants in UTC and the tests ask for days in a zone, so every expected day
// start has the zone's offset worked in. Label, group and bound tests run twice: first with the
// zone as an argument, then under SystemZone with the argument left out.
class ProjectTimelineTest : public QObject
{
    Q_OBJECT

    QUuid project = QUuid::createUuid();

    // Every task belongs to the shared project unless a test overwrites projectID afterwards.
    TaskItem task(const QString &title, QList<Turn> turns)
    {
        TaskItem t;
        t.projectID = project;
        t.title = title;
        t.turns = std::move(turns);
        return t;
    }

private Q_SLOTS:
    void dayLabels_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("label");

        // Berlin springs forward on 29 March at 02:00: a 23-hour day.
        QTest::newRow("berlin midnight is today") << "Europe/Berlin"_ba << utc("2026-03-29T12:00:00")
                                                  << utc("2026-03-28T23:00:00") << u"Hoje"_s;
        // Berlin is at UTC+1 until the change, so its 29 March begins at 23:00 UTC on the 28th;
        // this instant is 23:59:59 local on the 28th.
        QTest::newRow("berlin a second before is yesterday") << "Europe/Berlin"_ba << utc("2026-03-29T12:00:00")
                                                            << utc("2026-03-28T22:59:59") << u"Ontem"_s;
        // Catches counting days as 24 hours. The 30th begins at 22:00 UTC on the 29th; 24 hours
        // earlier is 22:00 UTC on the 28th, which would make this instant "Ontem". The 29th really
        // begins at 23:00 UTC, so it falls on the 28th.
        QTest::newRow("berlin two days back across spring") << "Europe/Berlin"_ba << utc("2026-03-30T10:00:00")
                                                           << utc("2026-03-28T22:59:59") << u"sábado, 28 de mar."_s;
        // Berlin falls back on 25 October: a 25-hour day.
        QTest::newRow("berlin long day is yesterday") << "Europe/Berlin"_ba << utc("2026-10-26T06:00:00")
                                                     << utc("2026-10-24T22:30:00") << u"Ontem"_s;
        // The other end of the 25-hour day: 23:59:59 local on the 25th, now at UTC+1, while the
        // day began at UTC+2.
        QTest::newRow("berlin late hour of the long day") << "Europe/Berlin"_ba << utc("2026-10-26T06:00:00")
                                                         << utc("2026-10-25T22:59:59") << u"Ontem"_s;
        // One second before the long day begins at 22:00 UTC, so it is two calendar days back and
        // gets the written date.
        QTest::newRow("berlin before the long day") << "Europe/Berlin"_ba << utc("2026-10-26T06:00:00")
                                                   << utc("2026-10-24T21:59:59") << u"sábado, 24 de out."_s;
        // The year has changed between the two, yet "Ontem" wins: nearness is decided before the
        // rule that adds the year.
        QTest::newRow("berlin new year's eve is yesterday") << "Europe/Berlin"_ba << utc("2027-01-01T10:00:00")
                                                           << utc("2026-12-31T22:00:00") << u"Ontem"_s;
        QTest::newRow("berlin last year carries its year") << "Europe/Berlin"_ba << utc("2027-01-01T10:00:00")
                                                          << utc("2026-12-30T12:00:00")
                                                          << u"quarta-feira, 30 de dez. de 2026"_s;
        // Days ahead have no word of their own; even a near one gets weekday and date.
        QTest::newRow("berlin a later day is written out") << "Europe/Berlin"_ba << utc("2026-06-01T10:00:00")
                                                          << utc("2026-06-03T10:00:00") << u"quarta-feira, 3 de jun."_s;
        // One day ahead, but in another year than now, so the year is added just as for a past
        // one.
        QTest::newRow("berlin next year is written out") << "Europe/Berlin"_ba << utc("2026-12-31T10:00:00")
                                                        << utc("2027-01-01T10:00:00")
                                                        << u"sexta-feira, 1 de jan. de 2027"_s;
        // UTC's date differs from Berlin's after 23:00 local.
        QTest::newRow("berlin half past midnight, UTC's date unchanged") << "Europe/Berlin"_ba
            << utc("2026-12-18T23:30:00") << utc("2026-12-18T22:30:00") << u"Ontem"_s;
        // Santiago springs forward at midnight on 6 September: the day
        // starts at 01:00.
        QTest::newRow("santiago first instant of a day without midnight") << "America/Santiago"_ba
            << utc("2026-09-06T15:00:00") << utc("2026-09-06T04:00:00") << u"Hoje"_s;
        // The zone is still at UTC-4 here, so this is 23:59:59 on the 5th; one second later the
        // clock reads 01:00 on the 6th.
        QTest::newRow("santiago the second before it") << "America/Santiago"_ba << utc("2026-09-06T15:00:00")
                                                      << utc("2026-09-06T03:59:59") << u"Ontem"_s;
        // Now is 00:30 on the 7th at UTC-3. Yesterday's start must be found as 01:00, since 00:00
        // on the 6th does not exist as a local time.
        QTest::newRow("santiago yesterday of the day without midnight") << "America/Santiago"_ba
            << utc("2026-09-07T03:30:00") << utc("2026-09-06T04:00:00") << u"Ontem"_s;
        // Santiago falls back at midnight on 5 April: 23:00-24:00 of the
        // 4th happens twice, both times on the 4th.
        QTest::newRow("santiago the first 23:30 of the 4th") << "America/Santiago"_ba << utc("2026-04-05T15:00:00")
                                                            << utc("2026-04-05T02:30:00") << u"Ontem"_s;
        // An hour after the row above with the same clock reading, 23:30, but at UTC-4 instead of
        // UTC-3. The 5th begins only at 04:00 UTC.
        QTest::newRow("santiago the second 23:30 of the 4th") << "America/Santiago"_ba << utc("2026-04-05T15:00:00")
                                                             << utc("2026-04-05T03:30:00") << u"Ontem"_s;
        // The first instant of the 25-hour day, 00:00 at UTC-3. Going back 24 hours from the 5th's
        // start would reach only 04:00 UTC and miss it.
        QTest::newRow("santiago the 4th's midnight") << "America/Santiago"_ba << utc("2026-04-05T15:00:00")
                                                    << utc("2026-04-04T03:00:00") << u"Ontem"_s;
        QTest::newRow("santiago the 3rd") << "America/Santiago"_ba << utc("2026-04-05T15:00:00")
                                         << utc("2026-04-04T02:59:59") << u"sexta-feira, 3 de abr."_s;
        // 00:00 on the 5th at UTC-4, the first instant after the repeated hour.
        QTest::newRow("santiago the new day after the long one") << "America/Santiago"_ba << utc("2026-04-05T15:00:00")
                                                                << utc("2026-04-05T04:00:00") << u"Hoje"_s;
    }

    void dayLabels()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, when);
        QFETCH(QString, label);
        const QTimeZone tz(zone);
        // A system without data for the zone gives an invalid QTimeZone; the row then stops here
        // and names the zone.
        QVERIFY2(tz.isValid(), zone.constData());
        QCOMPARE(PT::dayLabel(when, now, tz), label);
        // Switched only after the check with an explicit zone, so that one ran under the process's
        // original zone.
        const SystemZone system(zone);
        // Confirms that Qt took up the new TZ. Otherwise the calls without a zone could be
        // compared in some other one.
        QCOMPARE(QTimeZone::systemTimeZoneId(), zone);
        QCOMPARE(PT::dayLabel(when, now), label);
        // A step's own day label is its day's, from any instant of it.
        QCOMPARE(PT::group({entryAt(when)}, now).value(0).label, label);
    }

    void grouping_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QList<QDateTime>>("dates"); // newest first
        QTest::addColumn<QList<QDateTime>>("days");  // the days' starts
        QTest::addColumn<QList<int>>("counts");

        QTest::newRow("empty") << "Europe/Berlin"_ba << utc("2026-03-29T12:00:00") << QList<QDateTime>{}
                               << QList<QDateTime>{} << QList<int>{};
        // The 29th runs from 23:00 UTC on the 28th to 22:00 UTC on the 29th. Its first and last
        // seconds and the instant of the change, 01:00 UTC, share one day; the second before it
        // opens another.
        QTest::newRow("berlin spring day") << "Europe/Berlin"_ba << utc("2026-03-30T12:00:00")
            << QList<QDateTime>{utc("2026-03-29T21:59:59"), utc("2026-03-29T01:00:00"), utc("2026-03-28T23:00:00"),
                                utc("2026-03-28T22:59:59")}
            << QList<QDateTime>{utc("2026-03-28T23:00:00"), utc("2026-03-27T23:00:00")} << QList<int>{3, 1};
        // The 25th spans 22:00 UTC on the 24th to 23:00 UTC on the 25th. Both edges are tested
        // from inside and outside, giving 1, 2 and 1 entries.
        QTest::newRow("berlin autumn day") << "Europe/Berlin"_ba << utc("2026-10-26T12:00:00")
            << QList<QDateTime>{utc("2026-10-25T23:00:00"), utc("2026-10-25T22:59:59"), utc("2026-10-24T22:00:00"),
                                utc("2026-10-24T21:59:59")}
            << QList<QDateTime>{utc("2026-10-25T23:00:00"), utc("2026-10-24T22:00:00"), utc("2026-10-23T22:00:00")}
            << QList<int>{1, 2, 1};
        // The 6th must report 04:00 UTC, its 01:00 local, as its start; the 5th holds both its
        // midnight and its last second.
        QTest::newRow("santiago day without midnight") << "America/Santiago"_ba << utc("2026-09-07T12:00:00")
            << QList<QDateTime>{utc("2026-09-06T04:00:00"), utc("2026-09-06T03:59:59"), utc("2026-09-05T04:00:00")}
            << QList<QDateTime>{utc("2026-09-06T04:00:00"), utc("2026-09-05T04:00:00")} << QList<int>{1, 2};
        // The three instants from 03:00 UTC on the 4th to 03:59:59 on the 5th span almost 25 hours
        // and still make one day.
        QTest::newRow("santiago long day") << "America/Santiago"_ba << utc("2026-04-06T12:00:00")
            << QList<QDateTime>{utc("2026-04-05T04:00:00"), utc("2026-04-05T03:59:59"), utc("2026-04-05T02:30:00"),
                                utc("2026-04-04T03:00:00")}
            << QList<QDateTime>{utc("2026-04-05T04:00:00"), utc("2026-04-04T03:00:00")} << QList<int>{1, 3};
    }

    void grouping()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, now);
        QFETCH(QList<QDateTime>, dates);
        QFETCH(QList<QDateTime>, days);
        QFETCH(QList<int>, counts);
        QList<PT::Entry> entries;
        for (const QDateTime &d : dates)
            entries << entryAt(d);
        // Shared by both runs below. A failed QCOMPARE returns only from the lambda, so the second
        // run still takes place, while the test is already marked as failed.
        const auto check = [&](const QList<PT::Day> &grouped) {
            QList<QDateTime> starts;
            QList<int> sizes;
            QList<PT::Entry> flat;
            for (const PT::Day &day : grouped) {
                starts << day.day.toUTC();
                sizes << int(day.entries.size());
                // Joined again, the days must equal the input, which shows that no entry was lost,
                // repeated or moved.
                flat << day.entries;
                // The label made for the group must match the one dayLabel() gives for the day's
                // first instant, also where that is 01:00.
                QCOMPARE(day.label, PT::dayLabel(day.day, now, QTimeZone(zone)));
            }
            QCOMPARE(starts, days);
            QCOMPARE(sizes, counts);
            QCOMPARE(flat, entries);
        };
        check(PT::group(entries, now, QTimeZone(zone)));
        const SystemZone system(zone);
        check(PT::group(entries, now));
    }

    // The week bound is the start of the day six calendar days before today, so the range covers
    // seven days with today among them.
    void lowerBounds_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QDateTime>("bound"); // invalid: none

        // Six days back from Tuesday 31 March is Wednesday the 25th, still
        // in winter time: an hour before six times 24 hours back.
        QTest::newRow("berlin week across spring") << "Europe/Berlin"_ba << utc("2026-03-31T10:00:00") << u"week"_s
                                                   << utc("2026-03-24T23:00:00");
        QTest::newRow("berlin today after spring") << "Europe/Berlin"_ba << utc("2026-03-31T10:00:00") << u"today"_s
                                                   << utc("2026-03-30T22:00:00");
        // The 31st begins at 23:00 UTC on the 30th; six times 24 hours back gives 23:00 UTC on the
        // 24th, an hour too late. The 25th starts at 22:00 UTC because it is still at UTC+2 then.
        QTest::newRow("berlin week across autumn") << "Europe/Berlin"_ba << utc("2026-10-31T10:00:00") << u"week"_s
                                                   << utc("2026-10-24T22:00:00");
        // Local time is 00:30 on the 19th while UTC still says the 18th. Taking the UTC date would
        // put the bound a whole day too early.
        QTest::newRow("berlin today late at night") << "Europe/Berlin"_ba << utc("2026-12-18T23:30:00") << u"today"_s
                                                    << utc("2026-12-18T23:00:00");
        // Six days back lands on the day that starts at 01:00, so the bound is that instant and
        // not a missing midnight.
        QTest::newRow("santiago week to a day without midnight") << "America/Santiago"_ba << utc("2026-09-12T15:00:00")
                                                                 << u"week"_s << utc("2026-09-06T04:00:00");
        QTest::newRow("santiago today without midnight") << "America/Santiago"_ba << utc("2026-09-06T15:00:00")
                                                         << u"today"_s << utc("2026-09-06T04:00:00");
        // Today starts at 04:00 UTC and the 4th at 03:00 UTC, so six times 24 hours would cut off
        // the first hour of the week.
        QTest::newRow("santiago week across the long day") << "America/Santiago"_ba << utc("2026-04-10T15:00:00")
                                                           << u"week"_s << utc("2026-04-04T03:00:00");
        QTest::newRow("all has none") << "Europe/Berlin"_ba << utc("2026-03-31T10:00:00") << u"all"_s << QDateTime();
    }

    void lowerBounds()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, now);
        QFETCH(QString, range);
        QFETCH(QDateTime, bound);
        const std::optional<PT::Range> r = PT::rangeFrom(range);
        // The optional is dereferenced below, so an unknown range name has to stop the test here.
        QVERIFY(r);
        const auto check = [&](const std::optional<QDateTime> &got) {
            // An invalid date in the row means that no bound may come back; "all" must give an
            // empty optional and not an invalid date.
            QCOMPARE(got.has_value(), bound.isValid());
            if (got)
                QCOMPARE(got->toUTC(), bound);
        };
        check(PT::lowerBound(*r, now, QTimeZone(zone)));
        const SystemZone system(zone);
        check(PT::lowerBound(*r, now));
    }

    void ranges()
    {
        QCOMPARE(PT::allRanges(), (QList<PT::Range>{PT::Range::today, PT::Range::week, PT::Range::all}));
        // Each range must survive the trip to its text and back.
        for (PT::Range r : PT::allRanges())
            QCOMPARE(PT::rangeFrom(PT::rawText(r)), r);
        // Names match exactly: no trimming, no folding of case and no fallback to a default range.
        for (const QString &bad : {u""_s, u"Week"_s, u"month"_s, u" all"_s})
            QVERIFY(!PT::rangeFrom(bad));
    }

    void whichTasks_data()
    {
        QTest::addColumn<bool>("archived");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("listed");

        QTest::newRow("plain") << false << false << u"mine#1"_s;
        // The two switches add tasks to the plain list instead of replacing it; "mine" stays in
        // each row.
        QTest::newRow("archived") << true << false << u"mine#1,archived#1"_s;
        QTest::newRow("demo") << false << true << u"mine#1,demo#1"_s;
        QTest::newRow("both") << true << true << u"mine#1,archived#1,demo#1"_s;
    }

    void whichTasks()
    {
        QFETCH(bool, archived);
        QFETCH(bool, demo);
        QFETCH(QString, listed);
        const QDateTime t0 = utc("2026-12-18T10:00:00");
        TaskItem mine = task(u"mine"_s, {step(1, t0)});
        // Every task is a second older than the one before, so the expected order rests on time
        // alone.
        TaskItem other = task(u"other"_s, {step(1, t0.addSecs(-1))});
        other.projectID = QUuid::createUuid();
        TaskItem maestro = task(u"maestro"_s, {step(1, t0.addSecs(-2))});
        // No row lists this task, whatever the switches say: maestro tasks are left out of the
        // history.
        maestro.maestroFlag = true;
        TaskItem old = task(u"archived"_s, {step(1, t0.addSecs(-3))});
        old.archived = true;
        TaskItem shown = task(u"demo"_s, {step(1, t0.addSecs(-4))});
        shown.demo = true;
        TaskItem empty = task(u"empty"_s, {});
        int named = 0;
        // Counts its calls, which shows which tasks get as far as being named, even one that
        // yields no entry.
        const auto name = [&](const TaskItem &t) {
            ++named;
            return t.title.toUpper();
        };
        const QList<PT::Entry> got =
            PT::entries({mine, other, maestro, old, shown, empty}, project, archived, demo, name);
        QCOMPARE(titles(got), listed);
        // Two for "mine" and "empty", plus one for each switch that is on, so 4 in the row "both".
        // Tasks that are filtered out are never named.
        QCOMPARE(named, 2 + int(archived) + int(demo)); // the empty task is named too
        for (const PT::Entry &e : got) {
            QCOMPARE(e.agentName, e.taskTitle.toUpper());
            QCOMPARE(e.archived, e.taskTitle == u"archived");
        }
    }

    void order()
    {
        const QDateTime t0 = utc("2026-12-18T10:00:00");
        // Same instant in two tasks: the higher step first, then input order.
        const TaskItem a = task(u"a"_s, {step(1, t0.addSecs(-60)), step(2, t0), step(3, t0.addSecs(60))});
        // Two steps of one task at the same instant, so neither time nor task order can separate
        // them; the step number must.
        const TaskItem b = task(u"b"_s, {step(2, t0), step(5, t0)});
        const TaskItem c = task(u"c"_s, {step(2, t0)});
        // At t0 step 5 comes first, then the three steps numbered 2 in the order a, b, c. The sort
        // has to keep input order for full ties. The empty last argument shows that a naming
        // function is not required.
        QCOMPARE(titles(PT::entries({a, b, c}, project, false, false, {})), u"a#3,b#5,a#2,b#2,c#2,a#1"_s);
    }

    void forkedTaskOwnsItsLaterSteps()
    {
        const QDateTime t0 = utc("2026-12-18T10:00:00");
        TaskItem fork = task(u"fork"_s, {step(1, t0), step(2, t0.addSecs(1)), step(3, t0.addSecs(2))});
        // The number is the last step shared with the original: with 2, steps 1 and 2 are left out
        // and only step 3 is listed.
        fork.forkedFrom = ForkInfo{QUuid::createUuid(), 2};
        QCOMPARE(titles(PT::entries({fork}, project, false, false, {})), u"fork#3"_s);
        // Forked at its last step, the task has nothing of its own yet, and the result is simply
        // empty.
        fork.forkedFrom = ForkInfo{QUuid::createUuid(), 3};
        QVERIFY(PT::entries({fork}, project, false, false, {}).isEmpty());
    }

    void stepFields()
    {
        const QDateTime t0 = utc("2026-12-18T10:00:00");
        Turn manual = step(1, t0);
        manual.kind = TurnKind::manual;
        // Both the generated title and the summary are set, so the title check below shows which
        // one is preferred.
        manual.aiTitle = u"Título gerado"_s;
        manual.summary = u"Resumo à mão"_s;
        Turn restore = step(2, t0.addSecs(1));
        restore.kind = TurnKind::restore;
        restore.restoredFrom = 1;
        // The optional must hold a result before passed can be written. The three steps cover its
        // three states: no run, failed and passed.
        restore.tests = TestResult{};
        restore.tests->passed = false;
        // Three passed and one failed: uneven counts, so swapped totals would show.
        restore.flows = QList<FlowResult>{{u"a"_s, true, {}}, {u"b"_s, true, {}}, {u"c"_s, true, {}},
                                          {u"d"_s, false, {}}};
        restore.review = StepReview{u"Codex"_s, u""_s, t0};
        Turn plain = step(3, t0.addSecs(2));
        // Three different numbers, so a mix-up among added, deleted and files cannot go unnoticed.
        plain.added = 12;
        plain.deleted = 3;
        plain.files = 2;
        plain.tests = TestResult{};
        plain.tests->passed = true;
        TaskItem t = task(u"t"_s, {manual, restore, plain});
        t.agent = AgentKind::codex;
        const QList<PT::Entry> got = PT::entries({t}, project, false, false, {});
        QCOMPARE(got.size(), 3);
        // Entries come newest first, so the last step made, plain, is got[0] and the manual one
        // got[2]. The size check above keeps these indexes in range.
        const PT::Entry &p = got[0], &r = got[1], &m = got[2];
        QCOMPARE(m.title, u"Título gerado"_s); // the generated title wins even on a manual step
        QCOMPARE(r.title, u"Voltou pro passo 1"_s);
        QCOMPARE(m.tests, std::nullopt);
        // A failed run must arrive as false and not as an empty optional, which stands for a step
        // without tests.
        QCOMPARE(r.tests, std::optional<bool>(false));
        QCOMPARE(p.tests, std::optional<bool>(true));
        QCOMPARE(std::pair(r.flowsPassed, r.flowsFailed), std::pair(qint64(3), qint64(1)));
        QCOMPARE(std::pair(m.flowsPassed, m.flowsFailed), std::pair(qint64(0), qint64(0)));
        QVERIFY(r.reviewed);
        QVERIFY(!p.reviewed);
        QCOMPARE(std::tuple(p.added, p.deleted, p.files), std::tuple(qint64(12), qint64(3), qint64(2)));
        QCOMPARE(p.agent, AgentKind::codex);
        QCOMPARE(p.id(), t.id.toString(QUuid::WithoutBraces).toUpper() + u"-3"_s);
        // 36 characters of the UUID with its hyphens, plus "-3", make 38.
        QCOMPARE(p.id().size(), 38);
    }

    void agentList()
    {
        QVERIFY(PT::agents({}).isEmpty());
        // Only the name and the kind matter here; the date is just filler.
        const auto e = [](const QString &name, AgentKind kind) {
            PT::Entry x = entryAt(QDateTime::currentDateTimeUtc());
            x.agentName = name;
            x.agent = kind;
            return x;
        };
        const QList<PT::Agent> got = PT::agents({e(u"Beta"_s, AgentKind::codex), e(u"alfa"_s, AgentKind::claude),
                                                 e(u"Beta"_s, AgentKind::gemini), e(u"Codex"_s, AgentKind::shell),
                                                 e(u"claude"_s, AgentKind::claude)});
        // Names are sorted without regard to case: a plain comparison would put Beta and Codex
        // before alfa. "Beta" came first with codex and later with gemini; it is listed once and
        // keeps the first kind.
        QCOMPARE(got, (QList<PT::Agent>{{u"alfa"_s, AgentKind::claude}, {u"Beta"_s, AgentKind::codex},
                                        {u"claude"_s, AgentKind::claude}, {u"Codex"_s, AgentKind::shell}}));
    }
};

QTEST_GUILESS_MAIN(ProjectTimelineTest)
#include "tst_projecttimeline.moc"
