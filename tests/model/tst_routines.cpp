/*
 * Checks how scheduled requests are read, written and moved through time, and the texts and
 * choices shown around them. Tests build requests with the helpers below and hand them to
 * Routines::due, which splits a list into what runs now and what is kept for later;
 * Routines::resumed brings a paused request back into that cycle. Current time and zone are passed
 * in as arguments, so results do not hang on the machine's clock. The default locale is
 * process-wide, and a test that changes it has to restore it.
 */
#include "Model/Recipe.h"
#include "Model/Routines.h"
#include "Model/Schedule.h"
#include "Model/ScheduledRequest.h"
#include "model/JsonText.h"

#include <QLocale>
#include <QTest>
#include <QTimeZone>

namespace {

const QTimeZone kUtc = QTimeZone::utc();

// Days fall in December 2026, where the 16th is a Wednesday; the weekday texts expected further
// down rest on that.
QDateTime utc(int d, int h, int mi = 0, int s = 0)
{
    return QDateTime(QDate(2026, 12, d), QTime(h, mi, s), kUtc);
}

ScheduledRequest request(const QString &prompt, const QDateTime &runAt)
{
    ScheduledRequest r;
    r.projectID = QUuid::createUuid();
    r.prompt = prompt;
    r.runAt = runAt;
    return r;
}

ScheduledRequest routine(const QString &prompt, const QDateTime &runAt, RepeatRule rule)
{
    ScheduledRequest r = request(prompt, runAt);
    r.repeatRule = rule;
    return r;
}

RepeatRule everyHours(qint64 hours)
{
    RepeatRule r;
    r.kind = RepeatRule::Kind::hours;
    r.everyHours = hours;
    return r;
}

QStringList prompts(const QList<ScheduledRequest> &list)
{
    QStringList out;
    for (const ScheduledRequest &r : list)
        out.append(r.prompt);
    return out;
}

} // namespace

class TestRoutines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    void minimalRequestReadsWithDefaults()
    {
        const std::optional<ScheduledRequest> r = ScheduledRequest::fromJson(JsonText::parse(
            "{'projectID':'0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3','prompt':'Rode os testes','runAt':'2026-12-16T09:00:00Z'}"));
        QVERIFY(r);
        QVERIFY(!r->id.isNull());
        QVERIFY(!r->useMaestro && !r->profileID && r->label.isEmpty() && !r->repeatRule && !r->lastRun && !r->paused);
        // Unset optional fields are left out, while label and useMaestro are written even at their
        // defaults.
        QCOMPARE(JsonText::keys(r->toJson()), QStringList({"id", "label", "projectID", "prompt", "runAt", "useMaestro"}));
    }

    void requestReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("outcome"); // 0 unreadable, 1 one-time, 2 routine
        // Left without its closing brace so that each row can append its own fields.
        const QByteArray head = "{'projectID':'0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3','prompt':'p'";
        QTest::newRow("no runAt") << QByteArray(head + "}") << 0;
        QTest::newRow("prompt number") << QByteArray("{'projectID':'0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3','prompt':3,'runAt':'2026-12-16T09:00:00Z'}") << 0;
        QTest::newRow("no project") << QByteArray("{'prompt':'p','runAt':'2026-12-16T09:00:00Z'}") << 0;
        // A malformed optional field does not reject the request: a rule that is not an object
        // counts as no rule, so this reads as one-time. An empty object does count as a rule.
        QTest::newRow("rule as text") << QByteArray(head + ",'runAt':'2026-12-16T09:00:00Z','repeatRule':'daily'}") << 1;
        QTest::newRow("rule object") << QByteArray(head + ",'runAt':'2026-12-16T09:00:00Z','repeatRule':{}}") << 2;
        QTest::newRow("bad id replaced") << QByteArray(head + ",'runAt':'2026-12-16T09:00:00Z','id':'x'}") << 1;
        QTest::newRow("label number") << QByteArray(head + ",'runAt':'2026-12-16T09:00:00Z','label':5}") << 1;
    }
    void requestReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, outcome);
        const std::optional<ScheduledRequest> r = ScheduledRequest::fromJson(JsonText::parse(json));
        QCOMPARE(r.has_value(), outcome > 0);
        // The guard matters for outcome 0, where there is no value to dereference.
        if (r)
            QCOMPARE(r->isRoutine(), outcome == 2);
    }

    void requestRoundTripAndPausedFalseKept()
    {
        ScheduledRequest r = routine(QStringLiteral("Resumo diário"), utc(16, 9), RepeatRule());
        r.useMaestro = true;
        r.profileID = QUuid::createUuid();
        r.label = QStringLiteral("Todo dia às 9:00");
        r.lastRun = utc(15, 9);
        r.paused = false;
        const QJsonObject json = r.toJson();
        QCOMPARE(json.size(), 10);
        // An explicit false is not the same as unset: it is written out and survives the round
        // trip.
        QCOMPARE(json.value("paused"), QJsonValue(false));
        QCOMPARE(json.value("runAt").toString(), QStringLiteral("2026-12-16T09:00:00Z"));
        QCOMPARE(*ScheduledRequest::fromJson(json), r);
    }

    void oneTimeRequestLeavesTheList()
    {
        // A run time equal to now is already due. With no rule there is no next run, so the
        // request is not kept.
        const auto result = Routines::due({request(QStringLiteral("a"), utc(16, 9))}, utc(16, 9), kUtc);
        QCOMPARE(prompts(result.run), QStringList({"a"}));
        QVERIFY(result.keep.isEmpty());
    }

    // One millisecond ahead of now is not yet due. A paused routine stays behind even when
    // overdue, and paused set to false behaves like unset.
    void dueBoundaryAndPause()
    {
        const QDateTime now = utc(16, 9);
        ScheduledRequest later = request(QStringLiteral("later"), now.addMSecs(1));
        ScheduledRequest paused = routine(QStringLiteral("paused"), utc(15, 9), RepeatRule());
        paused.paused = true;
        ScheduledRequest pausedFalse = request(QStringLiteral("pausedFalse"), utc(15, 9));
        pausedFalse.paused = false;
        const auto result = Routines::due({later, paused, pausedFalse}, now, kUtc);
        QCOMPARE(prompts(result.run), QStringList({"pausedFalse"}));
        // Sorted by run time: the paused one from the 15th comes first although it was passed in
        // second.
        QCOMPARE(prompts(result.keep), QStringList({"paused", "later"}));
        QCOMPARE(result.keep.at(0), paused);
    }

    // Run times lie on a grid that starts at runAt: 10:00 in steps of 2 hours gives 12:00, 14:00,
    // 16:00. At 15:30 the next is 16:00; at exactly 16:00 it is 18:00, because the next run must
    // lie after now. Days later the grid still holds: 37 steps reach the 19th at 12:00.
    void hourlyRoutineKeepsItsPhase_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("next");
        QTest::newRow("mid interval") << utc(16, 15, 30) << utc(16, 16);
        QTest::newRow("exactly on a run time") << utc(16, 16) << utc(16, 18);
        QTest::newRow("right at runAt") << utc(16, 10) << utc(16, 12);
        QTest::newRow("days later") << utc(19, 11, 59) << utc(19, 12);
    }
    void hourlyRoutineKeepsItsPhase()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, next);
        const ScheduledRequest r = routine(QStringLiteral("h"), utc(16, 10), everyHours(2));
        const auto result = Routines::due({r}, now, kUtc);
        QCOMPARE(result.run.size(), 1);
        // The copy to run still shows its planned time; the kept copy carries the new runAt, with
        // lastRun set to now rather than to the planned time.
        QCOMPARE(result.run.first().runAt, utc(16, 10));
        QVERIFY(!result.run.first().lastRun);
        QCOMPARE(result.keep.size(), 1);
        QCOMPARE(result.keep.first().runAt, next);
        QCOMPARE(result.keep.first().lastRun, now);
    }

    void hugeIntervalDoesNotOverflow()
    {
        // This many hours does not fit in a qint64 as milliseconds, so a plain multiplication
        // would overflow. The exact date is left open, but it must lie after now or the routine
        // would be due again at once.
        RepeatRule rule = everyHours(std::numeric_limits<qint64>::max());
        const auto result = Routines::due({routine(QStringLiteral("h"), utc(16, 10), rule)}, utc(16, 11), kUtc);
        QCOMPARE(result.keep.size(), 1);
        QVERIFY(result.keep.first().runAt > utc(16, 11));
    }

    // Missed days are not made up one by one: the routine runs once and moves to the first 9:00
    // after now. At 10:15 on the 16th that is the 17th; at 8:30 it is still the 16th. The hour is
    // read in the zone passed in, not in UTC.
    void dailyRoutineRunsOnceAfterMissedDays()
    {
        const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
        RepeatRule nine; // daily 9:00
        const QDateTime yesterday(QDate(2026, 12, 15), QTime(9, 0), berlin);
        auto result = Routines::due({routine(QStringLiteral("d"), yesterday, nine)},
                                    QDateTime(QDate(2026, 12, 16), QTime(10, 15), berlin), berlin);
        QCOMPARE(result.run.size(), 1);
        QCOMPARE(result.keep.first().runAt, QDateTime(QDate(2026, 12, 17), QTime(9, 0), berlin));
        result = Routines::due({routine(QStringLiteral("d"), yesterday, nine)},
                               QDateTime(QDate(2026, 12, 16), QTime(8, 30), berlin), berlin);
        QCOMPARE(result.keep.first().runAt, QDateTime(QDate(2026, 12, 16), QTime(9, 0), berlin));
    }

    // With no weekday chosen there is no next run. The routine still runs when due, then is kept
    // paused with its old runAt; left active, it would be due again on each check. Resuming finds
    // no next time either, so the past runAt stays and the next call to due runs and pauses it
    // again.
    void routineWithoutDaysPausesAndResumeRunsItAgain()
    {
        RepeatRule none;
        none.kind = RepeatRule::Kind::weekdays;
        none.weekdays = {};
        const ScheduledRequest r = routine(QStringLiteral("n"), utc(15, 9), none);
        auto result = Routines::due({r}, utc(16, 9), kUtc);
        QCOMPARE(result.run.size(), 1);
        QCOMPARE(result.keep.first().runAt, utc(15, 9));
        QCOMPARE(result.keep.first().paused, std::optional<bool>(true));
        const ScheduledRequest resumed = Routines::resumed(result.keep.first(), utc(16, 10), kUtc);
        QVERIFY(!resumed.paused);
        QCOMPARE(resumed.runAt, utc(15, 9));
        result = Routines::due({resumed}, utc(16, 10), kUtc);
        QCOMPARE(result.run.size(), 1);
        QCOMPARE(result.keep.first().paused, std::optional<bool>(true));
    }

    void keepIsOrderedByRunTimeStably()
    {
        const ScheduledRequest a = request(QStringLiteral("a"), utc(20, 9));
        const ScheduledRequest b = request(QStringLiteral("b"), utc(18, 9));
        const ScheduledRequest c = request(QStringLiteral("c"), utc(20, 9));
        // Due now, so it moves 72 hours ahead to the 19th, between b on the 18th and the pair on
        // the 20th. a and c share a run time and keep their input order.
        const ScheduledRequest d = routine(QStringLiteral("d"), utc(16, 9), everyHours(24 * 3));
        const auto result = Routines::due({a, b, c, d}, utc(16, 9), kUtc);
        QCOMPARE(prompts(result.run), QStringList({"d"}));
        QCOMPARE(prompts(result.keep), QStringList({"b", "d", "a", "c"}));
    }

    void resuming()
    {
        RepeatRule nine;
        ScheduledRequest old = routine(QStringLiteral("r"), utc(14, 9), nine);
        old.paused = true;
        old.lastRun = utc(13, 9);
        // At 10:00 the 9:00 of the 16th has passed, so the next run is the 17th. Resuming is not a
        // run, so lastRun stays.
        ScheduledRequest resumed = Routines::resumed(old, utc(16, 10), kUtc);
        QVERIFY(!resumed.paused.has_value());
        QCOMPARE(resumed.runAt, utc(17, 9));
        QCOMPARE(resumed.lastRun, old.lastRun);

        // A run time still ahead is kept. Clearing paused on the original must make both equal,
        // which shows that nothing else changed.
        ScheduledRequest ahead = routine(QStringLiteral("r"), utc(20, 9), nine);
        ahead.paused = true;
        resumed = Routines::resumed(ahead, utc(16, 10), kUtc);
        ahead.paused.reset();
        QCOMPARE(resumed, ahead);

        ScheduledRequest hourly = routine(QStringLiteral("h"), utc(16, 10), everyHours(2));
        hourly.paused = true;
        QCOMPARE(Routines::resumed(hourly, utc(16, 15, 30), kUtc).runAt, utc(16, 16));

        // A one-time request has no rule to move it on, so it keeps its past run time and is due
        // at the next check.
        ScheduledRequest once = request(QStringLiteral("o"), utc(15, 9));
        once.paused = true;
        QCOMPARE(Routines::resumed(once, utc(16, 10), kUtc).runAt, utc(15, 9));
    }

    void whenTexts()
    {
        const QDateTime now = utc(16, 12); // Wednesday
        QCOMPARE(Routines::when(utc(16, 18, 5), now, kUtc), QStringLiteral("hoje às 18:05"));
        // Today is decided by the calendar day, so a time already past still reads as hoje.
        QCOMPARE(Routines::when(utc(16, 8), now, kUtc), QStringLiteral("hoje às 08:00"));
        QCOMPARE(Routines::when(utc(17, 7), now, kUtc), QStringLiteral("amanhã às 07:00"));
        const QString yesterday = Routines::when(utc(15, 9, 30), now, kUtc);
        const QString later = Routines::when(utc(18, 9, 30), now, kUtc);
        QVERIFY2(yesterday.endsWith(QStringLiteral(", 15/12 às 09:30")), qPrintable(yesterday));
        QVERIFY2(later.endsWith(QStringLiteral(", 18/12 às 09:30")), qPrintable(later));
        // Locale data may write short weekday names with a dot, as in "ter."; the text must come
        // without it.
        QVERIFY(!yesterday.contains(QLatin1Char('.')) && !later.contains(QLatin1Char('.')));
        QVERIFY2(yesterday.startsWith(QStringLiteral("ter")), qPrintable(yesterday));
        QVERIFY2(later.startsWith(QStringLiteral("sex")), qPrintable(later));
    }

    // The time is written the Brazilian way on a system in another language.
    void whenTextsIgnoreTheSystemLocale()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString text = Routines::when(utc(16, 18, 5), utc(16, 12), kUtc);
        // Restored before the comparison, because a failing QCOMPARE returns from the slot at once
        // and would leave later slots with the English locale.
        QLocale::setDefault(before);
        QCOMPARE(text, QStringLiteral("hoje às 18:05"));
    }

    void runLaterOptions()
    {
        // One second before 21:30 the 22h choice is still offered; at 21:30 it is gone, so it
        // needs more than 30 minutes of lead.
        QList<Schedule::Option> options = Schedule::options(utc(16, 21, 29, 59), std::nullopt, kUtc);
        QCOMPARE(options.size(), 3);
        QCOMPARE(options.at(0).label, QStringLiteral("Daqui a 1 hora"));
        QCOMPARE(options.at(0).date, utc(16, 22, 29, 59));
        QCOMPARE(options.at(1).label, QStringLiteral("Hoje às 22h"));
        QCOMPARE(options.at(1).date, utc(16, 22));
        QCOMPARE(options.at(2).label, QStringLiteral("Amanhã às 7h"));
        QCOMPARE(options.at(2).date, utc(17, 7));

        options = Schedule::options(utc(16, 21, 30), std::nullopt, kUtc);
        QCOMPARE(options.size(), 2);
        QCOMPARE(options.at(1).label, QStringLiteral("Amanhã às 7h"));

        const QDateTime now = utc(16, 14);
        QCOMPARE(Schedule::options(now, now, kUtc).size(), 3);
        QCOMPARE(Schedule::options(now, now.addSecs(-60), kUtc).size(), 3);
        options = Schedule::options(now, now.addSecs(60), kUtc);
        QCOMPARE(options.size(), 4);
        QCOMPARE(options.first().label, QStringLiteral("Quando o limite renovar (hoje 14:01)"));
        // The label names the reset itself, 14:01, while the date is a minute later, 14:02.
        QCOMPARE(options.first().date, now.addSecs(120));
    }

    void runLaterOptionsOnADaylightSavingEvening()
    {
        // New York falls back on 2024-11-03 at 02:00; "tomorrow at 7" is still
        // 07:00 on the wall clock, now five hours behind UTC instead of four.
        const QTimeZone ny(QByteArrayLiteral("America/New_York"));
        const QDateTime now(QDate(2024, 11, 2), QTime(20, 0), ny);
        const QList<Schedule::Option> options = Schedule::options(now, std::nullopt, ny);
        QCOMPARE(options.size(), 3);
        // 22:00 on the 2nd is still four hours behind UTC. Tomorrow's 7:00 is 12:00 UTC; adding 11
        // elapsed hours to 20:00 would give 06:00 on the wall clock instead.
        QCOMPARE(options.at(1).date.toUTC(), QDateTime(QDate(2024, 11, 3), QTime(2, 0), QTimeZone::utc()));
        QCOMPARE(options.at(2).date.toUTC(), QDateTime(QDate(2024, 11, 3), QTime(12, 0), QTimeZone::utc()));
    }

    void resetTexts()
    {
        const QDateTime now = utc(16, 12); // Wednesday
        QCOMPARE(UsageInfo::resetText(utc(16, 23, 59), now, kUtc), QStringLiteral("hoje 23:59"));
        const QString later = UsageInfo::resetText(utc(19, 14, 5), now, kUtc);
        QVERIFY2(later.startsWith(QStringLiteral("sáb")) && later.endsWith(QStringLiteral(" 14:05")), qPrintable(later));
    }

    // A window counts from a used value of 60: 59.9 drops out, so the first row falls through to
    // the week. With both full, the short window's reset in 2 hours wins over 72. A reset that is
    // absent or past gives nothing.
    void limitReset_data()
    {
        QTest::addColumn<double>("shortUsed");
        QTest::addColumn<int>("shortResetHours"); // 0: no reset moment
        QTest::addColumn<double>("weekUsed");
        QTest::addColumn<int>("weekResetHours");
        QTest::addColumn<int>("expectedHours");   // 0: none
        QTest::newRow("below threshold and weekly") << 59.9 << 2 << 60.0 << 72 << 72;
        QTest::newRow("both full") << 100.0 << 2 << 100.0 << 72 << 2;
        QTest::newRow("no reset moment") << 80.0 << 0 << 10.0 << 72 << 0;
        QTest::newRow("reset in the past") << 90.0 << -1 << 10.0 << 72 << 0;
        QTest::newRow("nothing used") << 5.0 << 2 << 5.0 << 72 << 0;
    }
    void limitReset()
    {
        QFETCH(double, shortUsed);
        QFETCH(int, shortResetHours);
        QFETCH(double, weekUsed);
        QFETCH(int, weekResetHours);
        QFETCH(int, expectedHours);
        const QDateTime now = utc(16, 12);
        UsageInfo usage;
        usage.shortWindow = UsageWindow{shortUsed, shortResetHours ? std::optional<QDateTime>(now.addSecs(shortResetHours * 3600)) : std::nullopt};
        usage.week = UsageWindow{weekUsed, weekResetHours ? std::optional<QDateTime>(now.addSecs(weekResetHours * 3600)) : std::nullopt};
        const std::optional<QDateTime> reset = Schedule::limitReset(usage, now);
        if (!expectedHours)
            QVERIFY(!reset);
        else
            QCOMPARE(reset, std::optional<QDateTime>(now.addSecs(expectedHours * 3600)));
        QVERIFY(!Schedule::limitReset(std::nullopt, now));
    }

    void recipes()
    {
        QCOMPARE(Recipe::all().size(), 6);
        QCOMPARE(Recipe::apply(std::nullopt, QStringLiteral("  texto \n")), QStringLiteral("  texto \n"));
        const std::optional<Recipe> tests = Recipe::byId(QStringLiteral("tests"));
        QVERIFY(tests);
        // The newline at the end is trimmed before the blank line and the instructions are added.
        // Empty text still gets that blank line in front, as the feature recipe below shows.
        QCOMPARE(Recipe::apply(tests, QStringLiteral("Cubra o parser\n")),
                 QStringLiteral("Cubra o parser\n\nComo fazer (escrever testes): ") + tests->instructions);
        QVERIFY(Recipe::apply(Recipe::byId(QStringLiteral("feature")), QString())
                    .startsWith(QStringLiteral("\n\nComo fazer (feature com revisão): ")));
    }
};

QTEST_GUILESS_MAIN(TestRoutines)
#include "tst_routines.moc"
