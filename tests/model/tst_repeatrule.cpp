/*
 * Checks when a repeating rule is due next, how it is read from JSON and how it is described in
 * words. The helpers build moments and rules; the large table then calls next() with a zone and a
 * moment and compares the instant it gives. Daily and weekday rules follow the wall clock of the
 * zone through clock changes, while hourly rules count elapsed time. Limits apply twice, both when
 * decoding and inside next(), because a rule can also be built directly with values out of range.
 */
#include "Model/RepeatRule.h"
#include "model/JsonText.h"

#include <QTest>
#include <QTimeZone>

namespace {

// A wall clock time in the zone. For times that a clock change skips or repeats this is not a
// clear instant, so such rows use utc() for the expected value.
QDateTime local(const QTimeZone &zone, int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), zone);
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

// Leaves the kind alone and so relies on a new rule being a daily one.
RepeatRule daily(int hour, int minute)
{
    RepeatRule r;
    r.hour = hour;
    r.minute = minute;
    return r;
}

// Days are numbered from 1 for Sunday to 7 for Saturday. The list is stored as given, unsorted and
// unchecked, so that tests can pass duplicates and numbers that are no day.
RepeatRule onDays(QList<qint64> days, int hour, int minute)
{
    RepeatRule r = daily(hour, minute);
    r.kind = RepeatRule::Kind::weekdays;
    r.weekdays = days;
    return r;
}

} // namespace

class TestRepeatRule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Tells a missing time zone database apart from a wrong rule: without these zones the rows
    // below would fail for a reason outside the code under test.
    void zonesAreAvailable()
    {
        QVERIFY(QTimeZone(QByteArrayLiteral("Europe/Berlin")).isValid());
        QVERIFY(QTimeZone(QByteArrayLiteral("America/New_York")).isValid());
        QVERIFY(QTimeZone(QByteArrayLiteral("America/Sao_Paulo")).isValid());
    }

    void nextOccurrence_data()
    {
        QTest::addColumn<QByteArray>("zoneName");
        QTest::addColumn<RepeatRule>("rule");
        QTest::addColumn<QDateTime>("after");
        QTest::addColumn<QDateTime>("expected"); // invalid: no occurrence

        const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
        const QTimeZone ny(QByteArrayLiteral("America/New_York"));
        const QTimeZone sp(QByteArrayLiteral("America/Sao_Paulo"));

        QTest::newRow("just before") << QByteArray("Europe/Berlin") << daily(9, 0)
            << local(berlin, 2024, 6, 10, 8, 59, 59) << local(berlin, 2024, 6, 10, 9, 0);
        // The next time must be strictly later than the given moment. Otherwise a rule that has
        // just run at 9:00 would be due again at once.
        QTest::newRow("exactly at") << QByteArray("Europe/Berlin") << daily(9, 0)
            << local(berlin, 2024, 6, 10, 9, 0) << local(berlin, 2024, 6, 11, 9, 0);
        QTest::newRow("half a minute after") << QByteArray("Europe/Berlin") << daily(9, 0)
            << local(berlin, 2024, 6, 10, 9, 0, 30) << local(berlin, 2024, 6, 11, 9, 0);
        QTest::newRow("end of year") << QByteArray("Europe/Berlin") << daily(0, 5)
            << local(berlin, 2024, 12, 31, 23, 0) << local(berlin, 2025, 1, 1, 0, 5);

        // Spring forward: 02:00 CET jumps to 03:00 CEST (01:00 UTC).
        QTest::newRow("skipped time gives the jump") << QByteArray("Europe/Berlin") << daily(2, 30)
            << local(berlin, 2024, 3, 31, 1, 0) << utc(2024, 3, 31, 1, 0);
        // 9:00 in Berlin is 08:00 UTC on the 30th and 07:00 UTC on the 31st. Adding 24 hours would
        // land on 10:00, so the time has to be built anew for the day.
        QTest::newRow("wall clock kept across spring") << QByteArray("Europe/Berlin") << daily(9, 0)
            << local(berlin, 2024, 3, 30, 10, 0) << utc(2024, 3, 31, 7, 0);
        // Starts at the very instant that stood in for the skipped 2:30, so the rule goes on to
        // the next day, where 2:30 exists again at 00:30 UTC.
        QTest::newRow("skipped time next day normal") << QByteArray("Europe/Berlin") << daily(2, 30)
            << utc(2024, 3, 31, 1, 0) << utc(2024, 4, 1, 0, 30);
        // The clock goes from 2:00 to 3:00 at 07:00 UTC, and that jump is the answer for the
        // missing 2:30.
        QTest::newRow("new york skipped") << QByteArray("America/New_York") << daily(2, 30)
            << local(ny, 2024, 3, 10, 1, 0) << utc(2024, 3, 10, 7, 0);

        // Fall back in New York: 01:00-02:00 happens twice on 2024-11-03
        // (first at UTC-4, 05:00-06:00 UTC; then at UTC-5, 06:00-07:00 UTC).
        QTest::newRow("repeated time first occurrence") << QByteArray("America/New_York") << daily(1, 30)
            << utc(2024, 11, 3, 4, 50) << utc(2024, 11, 3, 5, 30);
        // 05:40 UTC is 1:40 in the first pass, so 1:30 is over for the day. The second 1:30, at
        // 06:30 UTC, does not count, or a daily rule would run twice.
        QTest::newRow("repeated time never the second") << QByteArray("America/New_York") << daily(1, 30)
            << utc(2024, 11, 3, 5, 40) << local(ny, 2024, 11, 4, 1, 30);
        // 06:10 UTC reads 1:10 on the clock, before 1:30, but in the second pass. Comparing clock
        // times alone would wrongly find a run still to come that day.
        QTest::newRow("during the second pass") << QByteArray("America/New_York") << daily(1, 30)
            << utc(2024, 11, 3, 6, 10) << local(ny, 2024, 11, 4, 1, 30);
        // The reverse of the spring case: 9:00 moves from 07:00 to 08:00 UTC, so 25 hours lie
        // between the two runs.
        QTest::newRow("wall clock kept across autumn") << QByteArray("Europe/Berlin") << daily(9, 0)
            << local(berlin, 2024, 10, 26, 10, 0) << utc(2024, 10, 27, 8, 0);

        // São Paulo skipped midnight when its summer time began (2018-11-04).
        QTest::newRow("skipped midnight hour") << QByteArray("America/Sao_Paulo") << daily(0, 30)
            << local(sp, 2018, 11, 3, 23, 0) << utc(2018, 11, 4, 3, 0);

        // 2024-06-10 is a Monday (2); 2024-06-12 a Wednesday (4).
        QTest::newRow("weekday later this week") << QByteArray("Europe/Berlin") << onDays({4, 6}, 8, 0)
            << local(berlin, 2024, 6, 10, 12, 0) << local(berlin, 2024, 6, 12, 8, 0);
        // The day of the starting moment is a candidate too, as long as the time still lies ahead.
        QTest::newRow("weekday same day before") << QByteArray("Europe/Berlin") << onDays({2}, 8, 0)
            << local(berlin, 2024, 6, 10, 7, 0) << local(berlin, 2024, 6, 10, 8, 0);
        // With a single day in the rule and its time reached, the search must go as far as the
        // same weekday a week later, 17 June.
        QTest::newRow("weekday same day after gives next week") << QByteArray("Europe/Berlin") << onDays({2}, 8, 0)
            << local(berlin, 2024, 6, 10, 8, 0) << local(berlin, 2024, 6, 17, 8, 0);
        // From Friday the 14th, Saturday (7) comes before Sunday (1) although it is listed after
        // it: the calendar decides, not the list.
        QTest::newRow("weekend from friday") << QByteArray("Europe/Berlin") << onDays({1, 7}, 10, 15)
            << local(berlin, 2024, 6, 14, 18, 0) << local(berlin, 2024, 6, 15, 10, 15);
        // No day can match, so the result is empty and the search must still end.
        QTest::newRow("no days") << QByteArray("Europe/Berlin") << onDays({}, 8, 0)
            << local(berlin, 2024, 6, 10, 7, 0) << QDateTime();

        // Month and year edges: the next day is the first of the next month.
        QTest::newRow("end of january") << QByteArray("America/Sao_Paulo") << daily(8, 0)
            << local(sp, 2026, 1, 31, 9, 0) << local(sp, 2026, 2, 1, 8, 0);
        QTest::newRow("end of february") << QByteArray("America/Sao_Paulo") << daily(8, 0)
            << local(sp, 2026, 2, 28, 9, 0) << local(sp, 2026, 3, 1, 8, 0);
        // 2028 is a leap year, so the day after 28 February is the 29th; in the row above, for
        // 2026, it is 1 March.
        QTest::newRow("leap day") << QByteArray("America/Sao_Paulo") << daily(8, 0)
            << local(sp, 2028, 2, 28, 9, 0) << local(sp, 2028, 2, 29, 8, 0);
        QTest::newRow("after the leap day") << QByteArray("Europe/Berlin") << daily(8, 0)
            << local(berlin, 2028, 2, 29, 9, 0) << local(berlin, 2028, 3, 1, 8, 0);
        // Starts exactly at the time of the rule on the last day of April, so both the strict
        // comparison and the change of month matter.
        QTest::newRow("30-day month") << QByteArray("Europe/Berlin") << daily(23, 59)
            << local(berlin, 2026, 4, 30, 23, 59) << local(berlin, 2026, 5, 1, 23, 59);
        // 31 December 2026 is a Thursday: next Monday is in January.
        QTest::newRow("weekday across the year") << QByteArray("Europe/Berlin") << onDays({2}, 9, 0)
            << local(berlin, 2026, 12, 31, 10, 0) << local(berlin, 2027, 1, 4, 9, 0);
        // Friday 30 January 2026, after the time: Monday 2 February.
        QTest::newRow("workdays across the month") << QByteArray("America/Sao_Paulo") << onDays({2, 3, 4, 5, 6}, 7, 30)
            << local(sp, 2026, 1, 30, 8, 0) << local(sp, 2026, 2, 2, 7, 30);
        // Weekly across both of Berlin's changes of the clock.
        QTest::newRow("weekly over spring forward") << QByteArray("Europe/Berlin") << onDays({1}, 2, 30)
            << local(berlin, 2026, 3, 22, 3, 0) << local(berlin, 2026, 3, 29, 3, 0);
        // 2:30 happens twice on 25 October. The first, still in summer time, is 00:30 UTC, and it
        // is the one expected.
        QTest::newRow("weekly over fall back") << QByteArray("Europe/Berlin") << onDays({1}, 2, 30)
            << local(berlin, 2026, 10, 18, 3, 0) << utc(2026, 10, 25, 0, 30);
        // Rules edited by hand: days that do not exist are passed over, in
        // a bounded search, and only real days count.
        QTest::newRow("only days that do not exist") << QByteArray("Europe/Berlin") << onDays({0, 8, -3, 99}, 8, 0)
            << local(berlin, 2026, 6, 10, 7, 0) << QDateTime();
        // 10 June 2026 is a Wednesday (4) and 8:00 has passed, so the answer is a week later. The
        // 0 and 8 must not wrap round to a neighbouring day, which would give an earlier date.
        QTest::newRow("one real day among bad ones") << QByteArray("Europe/Berlin") << onDays({0, 4, 8}, 8, 0)
            << local(berlin, 2026, 6, 10, 9, 0) << local(berlin, 2026, 6, 17, 8, 0);
        // Hour and minute are limited one by one, 30 to 23 and 75 to 59, with no carry into the
        // next day.
        QTest::newRow("hour past the day") << QByteArray("Europe/Berlin") << daily(30, 75)
            << local(berlin, 2026, 6, 10, 9, 0) << local(berlin, 2026, 6, 10, 23, 59);
        // Both parts rise to 0, and as midnight of the 10th is past, the 11th follows.
        QTest::newRow("negative time") << QByteArray("America/Sao_Paulo") << daily(-4, -1)
            << local(sp, 2026, 6, 10, 9, 0) << local(sp, 2026, 6, 11, 0, 0);
    }
    void nextOccurrence()
    {
        QFETCH(QByteArray, zoneName);
        QFETCH(RepeatRule, rule);
        QFETCH(QDateTime, after);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> next = rule.next(after, QTimeZone(zoneName));
        // An invalid expected time stands for no occurrence. The early return keeps the
        // dereference below from an empty optional.
        if (!expected.isValid()) {
            QVERIFY(!next);
            return;
        }
        QVERIFY(next);
        // Comparing in UTC catches a result with the right clock time in the wrong pass of a
        // repeated hour.
        QCOMPARE(next->toUTC(), expected.toUTC());
    }

    void weekdayRulesMatchDailyAndIgnoreRepeats()
    {
        const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
        const RepeatRule all = onDays({1, 2, 3, 4, 5, 6, 7}, 6, 45);
        // Ten steps from 25 March reach 4 April and so cross the spring change on the 31st, where
        // both kinds of rule must still agree.
        QDateTime moment = local(berlin, 2024, 3, 25, 12, 0);
        for (int i = 0; i < 10; ++i) {
            const std::optional<QDateTime> a = all.next(moment, berlin);
            QCOMPARE(a, daily(6, 45).next(moment, berlin));
            // Each result is the next starting point, so a rule that gave back its own starting
            // moment would stay in place.
            moment = *a;
        }
        const QDateTime start = local(berlin, 2024, 6, 10, 12, 0);
        // Neither the order of the days nor a repeated one may change the answer.
        QCOMPARE(onDays({2, 2, 4}, 9, 0).next(start, berlin), onDays({4, 2}, 9, 0).next(start, berlin));
    }

    void everyHoursCountsElapsedTime()
    {
        const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
        RepeatRule r;
        r.kind = RepeatRule::Kind::hours;
        r.everyHours = 3;
        const QDateTime start = utc(2024, 3, 31, 0, 0); // one hour before the spring jump
        // Three hours of real time, although the Berlin clock moves from 1:00 to 5:00 because of
        // the jump.
        QCOMPARE(r.next(start, berlin), start.addSecs(10800));
        r.everyHours = 0;
        // Intervals below one hour count as one, here for 0 and below for -20. Otherwise the next
        // time would be the same moment or an earlier one.
        QCOMPARE(r.next(start, berlin), start.addSecs(3600));
        r.everyHours = -20;
        QCOMPARE(r.next(start, berlin), start.addSecs(3600));
        // The largest value would overflow when turned into seconds, so next() has to limit it
        // first. The exact result is left open: it must be a valid date and later than the start.
        r.everyHours = std::numeric_limits<qint64>::max();
        const std::optional<QDateTime> far = r.next(start, berlin);
        QVERIFY(far && far->isValid() && *far > start);
    }

    void decoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("hour");
        QTest::addColumn<qint64>("minute");
        QTest::addColumn<QList<qint64>>("weekdays");
        QTest::addColumn<qint64>("everyHours");
        const QList<qint64> workdays{2, 3, 4, 5, 6};
        // Shows the default of each field. The weekdays and the interval are filled in even for a
        // daily rule, which uses neither.
        QTest::newRow("empty") << QByteArray("{}") << "daily" << qint64(9) << qint64(0) << workdays << qint64(4);
        // Hour, minute and interval move to the nearest limit, but weekdays out of range are
        // dropped: 0 and 8 go, and the repeated 7 stays.
        QTest::newRow("clamped") << QByteArray("{'kind':'hours','hour':30,'minute':-5,'weekdays':[0,1,8,7,7],'everyHours':0}")
                                 << "hours" << qint64(23) << qint64(0) << QList<qint64>{1, 7, 7} << qint64(1);
        QTest::newRow("unknown kind") << QByteArray("{'kind':'monthly','hour':7}") << "daily" << qint64(7) << qint64(0) << workdays << qint64(4);
        // Numbers written as text are not converted; each such field takes its default, while the
        // valid kind is kept.
        QTest::newRow("texts for numbers") << QByteArray("{'kind':'weekdays','hour':'7','minute':'5','weekdays':'seg','everyHours':'2'}")
                                           << "weekdays" << qint64(9) << qint64(0) << workdays << qint64(4);
        // One item of the wrong type discards the whole list and gives the default workdays,
        // unlike a number out of range, which is dropped alone.
        QTest::newRow("weekdays with a text") << QByteArray("{'weekdays':[2,'3']}") << "daily" << qint64(9) << qint64(0) << workdays << qint64(4);
        // An interval has an upper limit as well, and a larger one is lowered to it.
        QTest::newRow("huge interval") << QByteArray("{'everyHours':9007199254740993}") << "daily" << qint64(9) << qint64(0) << workdays << RepeatRule::maxEveryHours;
        // Here the items are numbers but none is a day, so the list ends up empty and the default
        // does not step in.
        QTest::newRow("only bad weekdays") << QByteArray("{'kind':'weekdays','hour':25,'minute':60,'weekdays':[0,8,12,-1]}")
                                           << "weekdays" << qint64(23) << qint64(59) << QList<qint64>{} << qint64(4);
        // An empty list given in the JSON is kept; the default is for an absent or unreadable one.
        // For a rule by weekdays it means no occurrence.
        QTest::newRow("empty weekdays kept") << QByteArray("{'weekdays':[]}") << "daily" << qint64(9) << qint64(0) << QList<qint64>{} << qint64(4);
    }
    void decoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, kind);
        QFETCH(qint64, hour);
        QFETCH(qint64, minute);
        QFETCH(QList<qint64>, weekdays);
        QFETCH(qint64, everyHours);
        const std::optional<RepeatRule> r = RepeatRule::fromJson(JsonText::parse(json));
        QVERIFY(r);
        QCOMPARE(r->kindText(), kind);
        QCOMPARE(r->hour, hour);
        QCOMPARE(r->minute, minute);
        QCOMPARE(r->weekdays, weekdays);
        QCOMPARE(r->everyHours, everyHours);
        const QJsonObject written = r->toJson();
        // The five keys are written whatever the kind, so settings of the other kinds survive a
        // change of kind.
        QCOMPARE(JsonText::keys(written), QStringList({"everyHours", "hour", "kind", "minute", "weekdays"}));
        // Checks that values already brought into range read back equal, so saving and loading
        // again changes nothing more.
        QCOMPARE(*RepeatRule::fromJson(written), *r);
    }

    void notAnObjectFails()
    {
        // A bare text is refused even if it names a valid kind: the rule must be an object. An
        // empty object, in contrast, is accepted.
        QVERIFY(!RepeatRule::fromJson(QJsonValue(QStringLiteral("daily"))));
        QVERIFY(!RepeatRule::fromJson(QJsonValue()));
    }

    void label_data()
    {
        QTest::addColumn<RepeatRule>("rule");
        QTest::addColumn<QString>("expected");
        // The hour has no leading zero, while the minute has two digits.
        QTest::newRow("daily") << daily(7, 5) << "Todo dia às 7:05";
        QTest::newRow("midnight") << daily(0, 0) << "Todo dia às 0:00";
        // Days given backwards still count as Monday to Friday, so the set is compared and not the
        // list.
        QTest::newRow("workdays") << onDays({6, 5, 4, 3, 2}, 9, 30) << "Seg a sex às 9:30";
        QTest::newRow("weekend") << onDays({7, 1}, 10, 0) << "Fim de semana às 10:00";
        // All seven days read the same as a daily rule, in line with
        // weekdayRulesMatchDailyAndIgnoreRepeats().
        QTest::newRow("all days") << onDays({1, 2, 3, 4, 5, 6, 7}, 8, 0) << "Todo dia às 8:00";
        QTest::newRow("some days") << onDays({6, 2, 4}, 18, 0) << "Seg, qua, sex às 18:00";
        // Days are named from Monday on, so Sunday comes last despite being number 1. The first
        // name gets a capital.
        QTest::newRow("sunday last") << onDays({1, 7, 2}, 18, 0) << "Seg, sáb, dom às 18:00";
        QTest::newRow("saturday only") << onDays({7}, 18, 0) << "Sáb às 18:00";
        QTest::newRow("none") << onDays({}, 18, 0) << "Nenhum dia às 18:00";
        // One rule serves two rows. Changing it in between is fine because a row stores its own
        // copy when it is added.
        RepeatRule hourly;
        hourly.kind = RepeatRule::Kind::hours;
        hourly.everyHours = 1;
        // An interval of 1 has its own wording without a number.
        QTest::newRow("every hour") << hourly << "A cada hora";
        hourly.everyHours = 6;
        QTest::newRow("every six hours") << hourly << "A cada 6 horas";
    }
    void label()
    {
        QFETCH(RepeatRule, rule);
        QFETCH(QString, expected);
        QCOMPARE(rule.label(), expected);
    }

    void tables()
    {
        // These are day numbers, Monday (2) first and Sunday (1) last, and not positions in the
        // list of names.
        QCOMPARE(RepeatRule::displayOrder(), QList<int>({2, 3, 4, 5, 6, 7, 1}));
        // Names start with Sunday, so day n is at index n - 1: day 2 is "seg" at index 1.
        QCOMPARE(RepeatRule::dayNames(), QStringList({"dom", "seg", "ter", "qua", "qui", "sex", "sáb"}));
    }
};

QTEST_GUILESS_MAIN(TestRepeatRule)
#include "tst_repeatrule.moc"
