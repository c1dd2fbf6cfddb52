// The plan windows of one account: which windows still count, the worst
// percentage, the one-line summary, the reset times (across daylight-saving
// changes, in more than one time zone), the pace of a window with its
// forecast and time left, and the records' JSON form.

#include "Model/UsageInfo.h"

#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Every case is computed at this instant.
const QDateTime kNow = QDateTime(QDate(2026, 6, 10), QTime(12, 0), QTimeZone::utc());

// The lowest qint64 marks "no such moment" in the tables. It has to be tested for before it
// reaches addSecs, since no real offset is meant by it, while 0 and negative values are real
// offsets here: a reset right now, or one already past.
constexpr qint64 kNone = std::numeric_limits<qint64>::min();

// Builds a window whose reset is given relative to kNow. With kNone the reset time stays unset,
// which is a different case from a reset that has passed: a window without one still counts in the
// summary but has no pace.
UsageWindow window(double used, qint64 resetIn)
{
    UsageWindow w;
    w.usedPercent = used;
    if (resetIn != kNone)
        w.resetsAt = kNow.addSecs(resetIn);
    return w;
}

// Lets a double column of a table also say that the window is missing. NaN does the job because 0
// and negative percentages are values under test.
std::optional<UsageWindow> maybe(double used, qint64 resetIn)
{
    // NaN compares unequal even to itself, so comparing with kAbsent by == would not find it.
    if (std::isnan(used))
        return std::nullopt;
    return window(used, resetIn);
}

// Fills a pace by hand instead of through UsagePace::of, so the text tests can pick used, elapsed
// and run-out independently. That allows combinations of() would not compute, such as 60% used
// with a run-out one minute ago.
UsagePace pace(double used, double elapsed, qint64 resetIn, qint64 runsOutIn)
{
    UsagePace p;
    p.used = used;
    p.elapsed = elapsed;
    p.resetsAt = kNow.addSecs(resetIn);
    if (runsOutIn != kNone)
        p.runsOutAt = kNow.addSecs(runsOutIn);
    return p;
}

// The strings passed here end in Z, which makes the parsed time UTC. Without the Z, Qt::ISODate
// would read local time, and the clock-change cases would shift with the machine's zone.
QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Stands for a missing window in the input columns and for a missing result in the expected ones.
const double kAbsent = std::numeric_limits<double>::quiet_NaN();

} // namespace

// The tests feed UsageInfo, UsagePace and UsageNumbers fixed instants and zones, so results do not
// depend on when or where they run. Two tests change process-wide state, the locale and TZ; they
// collect their results first, put the state back, and compare afterwards.
class UsagePaceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows follow one calculation. The part passed is (length - resetIn) / length, and the
    // time to 100% is the seconds passed times (100 - used) / used. At 60% with 9000 of 18000
    // seconds passed that is 9000 * 40 / 60 = 6000 seconds, before the reset at 9000, so a run-out
    // is expected. Where it is not before the reset, none is.
    void paceOfWindow_data()
    {
        QTest::addColumn<double>("used");
        QTest::addColumn<qint64>("resetIn");  // seconds after now; kNone: no reset time
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("present");
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<qint64>("runsOutIn"); // seconds after now; kNone: never

        // The expected fractions are written against 18000 seconds for the short window, and the
        // week's rows against 604800, so a change to either constant breaks these rows.
        const qint64 five = UsageInfo::kShortLength;
        const qint64 week = UsageInfo::kWeekLength;
        QTest::newRow("half passed, 60%: out before the reset") << 60.0 << qint64(9000) << five << true << 0.5 << qint64(6000);
        // 9000 * 70 / 30 gives 21000 seconds, well past the reset at 9000, so the window renews
        // first.
        QTest::newRow("half passed, 30%: lasts past the reset") << 30.0 << qint64(9000) << five << true << 0.5 << kNone;
        // The boundary: 9000 * 50 / 50 lands exactly on the reset, and a tie counts as lasting.
        // The comparison with the reset has to be strict.
        QTest::newRow("half passed, 50%: runs out at the reset itself") << 50.0 << qint64(9000) << five << true << 0.5 << kNone;
        QTest::newRow("used up: out now") << 100.0 << qint64(9000) << five << true << 0.5 << qint64(0);
        // The share left is negative here, so the plain formula would put the run-out in the past.
        // The expected offset 0 pins it to now.
        QTest::newRow("over the limit: out now") << 130.0 << qint64(600) << five << true << (17400.0 / 18000.0) << qint64(0);
        // No use means no rate, and dividing by it must not happen. The window simply lasts.
        QTest::newRow("nothing used") << 0.0 << qint64(9000) << five << true << 0.5 << kNone;
        // A negative percentage is kept as it came in, yet gives no forecast, just like zero.
        QTest::newRow("below zero") << -4.0 << qint64(9000) << five << true << 0.5 << kNone;
        // A reset exactly at now still belongs to the running window, with elapsed at its upper
        // end of 1. One second later, in the next row, the window is gone and there is no pace.
        QTest::newRow("reset now: the whole window passed") << 10.0 << qint64(0) << five << true << 1.0 << kNone;
        QTest::newRow("reset a second ago: renewed") << 10.0 << qint64(-1) << five << false << 0.0 << kNone;
        QTest::newRow("no reset time") << 10.0 << kNone << five << false << 0.0 << kNone;
        // Nothing has passed yet, so there is no time to measure a rate over. The next row, a
        // reset further ahead than the window is long, would even give a negative share.
        QTest::newRow("reset a whole window ahead") << 10.0 << five << five << false << 0.0 << kNone;
        QTest::newRow("reset more than a window ahead") << 10.0 << five + 60 << five << false << 0.0 << kNone;
        // The smallest share with a pace: one second passed and 1% used, so the other 99% take 99
        // seconds.
        QTest::newRow("reset a second under a window ahead") << 1.0 << five - 1 << five << true << (1.0 / 18000.0) << qint64(99);
        // A quarter of the week is 151200 seconds; half the limit went in that time, so the other
        // half goes in as much again.
        QTest::newRow("week, a quarter passed, 50%") << 50.0 << qint64(453600) << week << true << 0.25 << qint64(151200);
        // 453600 seconds passed at 90%, and 453600 * 10 / 90 is 50400, ahead of the reset at
        // 151200.
        QTest::newRow("week, three quarters passed, 90%") << 90.0 << qint64(151200) << week << true << 0.75 << qint64(50400);
    }

    // Runs a row through UsagePace::of and checks the numbers, the carried-over input and the two
    // ways of asking about the run-out.
    void paceOfWindow()
    {
        QFETCH(double, used);
        QFETCH(qint64, resetIn);
        QFETCH(qint64, length);
        QFETCH(bool, present);
        QFETCH(double, elapsed);
        QFETCH(qint64, runsOutIn);

        const std::optional<UsagePace> p = UsagePace::of(window(used, resetIn), length, kNow);
        QCOMPARE(p.has_value(), present);
        // Rows without a pace hold filler in the remaining columns, and reading through the empty
        // optional would be undefined.
        if (!p)
            return;
        QCOMPARE(p->elapsed, elapsed);
        // The percentage is passed on unclamped: 130 stays 130 and -4 stays -4, since the texts
        // are built from it.
        QCOMPARE(p->used, used);
        QCOMPARE(p->resetsAt, kNow.addSecs(resetIn));
        QCOMPARE(p->runsOutAt.has_value(), runsOutIn != kNone);
        if (p->runsOutAt)
            QCOMPARE(*p->runsOutAt, kNow.addSecs(runsOutIn));
        // runsOut() has to agree with the presence of runsOutAt, also when that moment is now.
        QCOMPARE(p->runsOut(), runsOutIn != kNone);
    }

    // A missing window gives no pace, whether it is handed to of() directly or looked up by
    // weekPace. The filled short window next to it shows that the two are looked up separately.
    void paceNeedsAWindow()
    {
        QVERIFY(!UsagePace::of(std::nullopt, UsageInfo::kShortLength, kNow));
        UsageInfo info;
        info.shortWindow = window(60, 9000);
        QVERIFY(!info.weekPace(kNow));
        QCOMPARE(info.shortPace(kNow)->runsOutAt, kNow.addSecs(6000));
    }

    // worstPace picks the window with the higher percentage used, not the one furthest ahead of
    // its time. A missing window leaves the other one to win.
    void worstPace_data()
    {
        QTest::addColumn<double>("shortUsed"); // NaN: no window
        QTest::addColumn<double>("weekUsed");
        QTest::addColumn<double>("expected");  // NaN: no pace

        QTest::newRow("week more used") << 20.0 << 70.0 << 70.0;
        QTest::newRow("five hours more used") << 80.0 << 70.0 << 80.0;
        QTest::newRow("a tie goes to five hours") << 40.0 << 40.0 << 40.0;
        QTest::newRow("only the week") << kAbsent << 12.0 << 12.0;
        QTest::newRow("only five hours") << 33.0 << kAbsent << 33.0;
        QTest::newRow("neither") << kAbsent << kAbsent << kAbsent;
    }

    void worstPace()
    {
        QFETCH(double, shortUsed);
        QFETCH(double, weekUsed);
        QFETCH(double, expected);
        UsageInfo info;
        // The two resets lie inside their windows, so a present window does have a pace. They also
        // differ, which is what tells the two apart when the percentages are equal.
        info.shortWindow = maybe(shortUsed, 3600);
        info.week = maybe(weekUsed, 86400);
        const std::optional<UsagePace> p = info.worstPace(kNow);
        QCOMPARE(p.has_value(), !std::isnan(expected));
        if (!p)
            return;
        QCOMPARE(p->used, expected);
        // The tie: the five-hour window's reset, not the week's.
        if (shortUsed == weekUsed)
            QCOMPARE(p->resetsAt, kNow.addSecs(3600));
    }

    // The text compares used with elapsed * 100 and rounds the gap to whole points. A gap that
    // rounds to 2 still reads as level; from 3 on it is named, ahead or behind.
    void paceText_data()
    {
        QTest::addColumn<double>("used");
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<QString>("expected");

        QTest::newRow("level") << 50.0 << 0.5 << u"no ritmo do tempo"_s;
        QTest::newRow("2.4 ahead") << 52.4 << 0.5 << u"no ritmo do tempo"_s;
        // 52.5 - 50 is 2.5, which becomes 3 and so leaves the level range. Rounding halves to even
        // would give 2 and the wrong sentence; the next row holds the same for a negative gap.
        QTest::newRow("2.5 ahead rounds away from zero") << 52.5 << 0.5 << u"3 pontos à frente do tempo"_s;
        QTest::newRow("2.5 behind rounds away from zero") << 47.5 << 0.5 << u"3 pontos atrás do tempo"_s;
        QTest::newRow("2 behind") << 48.0 << 0.5 << u"no ritmo do tempo"_s;
        QTest::newRow("50% at 40% of the window") << 50.0 << 0.4 << u"10 pontos à frente do tempo"_s;
        QTest::newRow("30% at half the window") << 30.0 << 0.5 << u"20 pontos atrás do tempo"_s;
        // Use above 100% is not capped before the subtraction: 130 - 10 gives 120 points.
        QTest::newRow("over the limit early") << 130.0 << 0.1 << u"120 pontos à frente do tempo"_s;
    }

    // The reset an hour ahead and the missing run-out are fillers, the same for the whole table;
    // used and elapsed alone vary.
    void paceText()
    {
        QFETCH(double, used);
        QFETCH(double, elapsed);
        QFETCH(QString, expected);
        QCOMPARE(pace(used, elapsed, 3600, kNone).paceText(), expected);
    }

    // Time left is cut down to whole minutes, with 1 minute as the least shown, so zero and past
    // resets also read "1m". Under an hour just minutes appear, under a day hours and minutes, and
    // from a day on days and hours.
    void remainingText_data()
    {
        QTest::addColumn<qint64>("msLeft");
        QTest::addColumn<QString>("expected");

        QTest::newRow("59 s") << qint64(59000) << u"renova em 1m"_s;
        QTest::newRow("59.9 s") << qint64(59900) << u"renova em 1m"_s;
        QTest::newRow("0 s") << qint64(0) << u"renova em 1m"_s;
        QTest::newRow("passed") << qint64(-120000) << u"renova em 1m"_s;
        QTest::newRow("60 s") << qint64(60000) << u"renova em 1m"_s;
        // The 59 seconds are dropped. Rounding to the nearest minute would give 60 minutes here.
        QTest::newRow("59 min 59 s") << qint64(3599000) << u"renova em 59m"_s;
        QTest::newRow("one hour") << qint64(3600000) << u"renova em 1h 0m"_s;
        QTest::newRow("3 h 7 min") << qint64((3 * 3600 + 7 * 60 + 30) * 1000) << u"renova em 3h 7m"_s;
        QTest::newRow("86,399 s") << qint64(86399000) << u"renova em 23h 59m"_s;
        // The reason the column is in milliseconds: rounding to seconds first would make this
        // 86,400 and jump to "1d 0h" too early.
        QTest::newRow("86,399.9 s is still under a day") << qint64(86399900) << u"renova em 23h 59m"_s;
        QTest::newRow("a day") << qint64(86400000) << u"renova em 1d 0h"_s;
        QTest::newRow("2 d 5 h 59 min: no minutes") << qint64((2 * 86400 + 5 * 3600 + 59 * 60) * 1000) << u"renova em 2d 5h"_s;
    }

    void remainingText()
    {
        QFETCH(qint64, msLeft);
        QFETCH(QString, expected);
        UsagePace p = pace(10, 0.5, 0, kNone);
        // pace() takes whole seconds, so its reset is replaced with one that keeps the
        // milliseconds.
        p.resetsAt = kNow.addMSecs(msLeft);
        QCOMPARE(p.remainingText(kNow), expected);
    }

    // Three outcomes hang on the run-out moment: absent means the window lasts, now or earlier
    // means the limit is reached, later names the day and time. With kNow at 12:00, 4 h 40 min
    // ahead reads 16:40.
    void forecast_data()
    {
        QTest::addColumn<qint64>("runsOutIn");
        QTest::addColumn<QString>("expected");

        QTest::newRow("lasts") << kNone << u"No ritmo de agora, dura até renovar"_s;
        QTest::newRow("out now") << qint64(0) << u"Limite atingido"_s;
        QTest::newRow("out already") << qint64(-60) << u"Limite atingido"_s;
        QTest::newRow("out later today") << qint64(4 * 3600 + 40 * 60) << u"No ritmo de agora, acaba hoje 16:40"_s;
    }

    void forecast()
    {
        QFETCH(qint64, runsOutIn);
        QFETCH(QString, expected);
        // The reset six hours ahead lies beyond the latest run-out in the table, and the UTC zone
        // keeps the clock time independent of the machine.
        QCOMPARE(pace(60, 0.5, 6 * 3600, runsOutIn).forecast(kNow, QTimeZone::utc()), expected);
    }

    // Joins the calculation to the text: a window built by UsagePace::of at 100% has to reach the
    // same sentence as the hand-made paces above.
    void usedUpForecastsTheLimit()
    {
        UsageInfo info;
        info.shortWindow = window(100, 3600);
        const UsagePace p = *info.shortPace(kNow);
        QCOMPARE(p.forecast(kNow, QTimeZone::utc()), u"Limite atingido"_s);
        // The run-out was fixed at kNow, so five seconds later it lies in the past. A pace kept
        // for a while must go on saying the limit is reached.
        QCOMPARE(p.forecast(kNow.addSecs(5), QTimeZone::utc()), u"Limite atingido"_s);
        info.shortWindow = window(0, 3600);
        QCOMPARE(info.shortPace(kNow)->forecast(kNow, QTimeZone::utc()), u"No ritmo de agora, dura até renovar"_s);
    }

    // Covers the largest percentage and the summary line together, since both must agree on which
    // windows still count. A window drops out once its reset is before now; a reset at now, or no
    // reset time, keeps it in.
    void worstAndSummary_data()
    {
        QTest::addColumn<double>("shortUsed"); // NaN: no window
        QTest::addColumn<qint64>("shortReset");
        QTest::addColumn<double>("weekUsed");
        QTest::addColumn<qint64>("weekReset");
        QTest::addColumn<double>("worst");     // NaN: none
        QTest::addColumn<QString>("text");     // empty: none

        const qint64 six = 6 * 3600; // 18:00 of the same day
        // The summary rounds, 41.6 to 42 and 12.5 to 13, while worst() returns the unrounded 41.6.
        // The reset shown belongs to the week.
        QTest::newRow("both") << 41.6 << qint64(3600) << 12.5 << six << 41.6
                              << u"42% em 5 h · 13% na semana (renova hoje 18:00)"_s;
        QTest::newRow("only the week") << kAbsent << kNone << 12.5 << six << 12.5 << u"13% na semana (renova hoje 18:00)"_s;
        // Without a reset time the brackets disappear altogether. Such a window has no pace, but
        // its percentage is still shown.
        QTest::newRow("week without a reset") << kAbsent << kNone << 7.0 << kNone << 7.0 << u"7% na semana"_s;
        QTest::newRow("five hours never shows its reset") << 9.0 << qint64(3600) << kAbsent << kNone << 9.0 << u"9% em 5 h"_s;
        QTest::newRow("0.5 rounds up") << 0.5 << qint64(3600) << kAbsent << kNone << 0.5 << u"1% em 5 h"_s;
        QTest::newRow("99.5 rounds up") << 99.5 << qint64(3600) << kAbsent << kNone << 99.5 << u"100% em 5 h"_s;
        QTest::newRow("0.4 rounds down") << 0.4 << qint64(3600) << kAbsent << kNone << 0.4 << u"0% em 5 h"_s;
        // The expired 90% must not win over the running 20%, nor appear in the line.
        QTest::newRow("a renewed window drops out") << 90.0 << qint64(-1) << 20.0 << six << 20.0
                                                    << u"20% na semana (renova hoje 18:00)"_s;
        QTest::newRow("a reset right now still counts") << 90.0 << qint64(0) << 20.0 << six << 90.0
                                                        << u"90% em 5 h · 20% na semana (renova hoje 18:00)"_s;
        // Both windows exist, yet neither counts, so the result is the same as with no windows:
        // empty optionals, not 0 or an empty string.
        QTest::newRow("both renewed") << 90.0 << qint64(-60) << 20.0 << qint64(-1) << kAbsent << QString();
        QTest::newRow("no windows") << kAbsent << kNone << kAbsent << kNone << kAbsent << QString();
        QTest::newRow("the week more used") << 10.0 << qint64(60) << 130.0 << six << 130.0
                                            << u"10% em 5 h · 130% na semana (renova hoje 18:00)"_s;
    }

    void worstAndSummary()
    {
        QFETCH(double, shortUsed);
        QFETCH(qint64, shortReset);
        QFETCH(double, weekUsed);
        QFETCH(qint64, weekReset);
        QFETCH(double, worst);
        QFETCH(QString, text);
        UsageInfo info;
        info.shortWindow = maybe(shortUsed, shortReset);
        info.week = maybe(weekUsed, weekReset);
        const std::optional<double> w = info.worst(kNow);
        QCOMPARE(w.has_value(), !std::isnan(worst));
        if (w)
            QCOMPARE(*w, worst);
        const std::optional<QString> t = info.text(kNow, QTimeZone::utc());
        // An empty text in the table stands for a missing summary, so a summary that is present
        // but empty fails here.
        QCOMPARE(t.has_value(), !text.isEmpty());
        if (t)
            QCOMPARE(*t, text);
    }

    // Rounding is never the C library's: halves go away from zero, and what
    // no whole number can hold has no number at all.
    void wholeNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("present");
        QTest::addColumn<qint64>("expected");

        QTest::newRow("0.5") << 0.5 << true << qint64(1);
        // Half-to-even rounding would give 12, so this row tells the two ways apart, as does -2.5
        // below. The 0.5 row does as well, where half-to-even gives 0.
        QTest::newRow("12.5") << 12.5 << true << qint64(13);
        QTest::newRow("-2.5") << -2.5 << true << qint64(-3);
        QTest::newRow("2.4999") << 2.4999 << true << qint64(2);
        // Rounds to a negative zero as a double; the text made from it must read "0%" without a
        // sign.
        QTest::newRow("-0.4") << -0.4 << true << qint64(0);
        // Just under 2^63, about 9.223e18, and exactly representable as a double, so the result
        // can be compared digit for digit.
        QTest::newRow("large but fits") << 9.2e18 << true << qint64(9200000000000000000LL);
        // The first value too large. The qint64 maximum, 2^63 - 1, has no exact double and becomes
        // 2^63 when converted, so a "not greater than the maximum" check would let this one
        // through to an overflowing cast.
        QTest::newRow("2^63") << 9223372036854775808.0 << false << qint64(0);
        QTest::newRow("1e300") << 1e300 << false << qint64(0);
        QTest::newRow("-1e300") << -1e300 << false << qint64(0);
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false << qint64(0);
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false << qint64(0);
    }

    void wholeNumbers()
    {
        QFETCH(double, value);
        QFETCH(bool, present);
        QFETCH(qint64, expected);
        const std::optional<qint64> n = UsageNumbers::whole(value);
        QCOMPARE(n.has_value(), present);
        if (n)
            QCOMPARE(*n, expected);
        // The text follows the same rule as the number: what has no whole number shows a dash
        // instead of a percentage.
        QCOMPARE(UsageNumbers::percentText(value), present ? QString::number(expected) + u'%' : u"–"_s);
    }

    void textsIgnoreTheProcessLocale()
    {
        // Under pt_BR the C library writes "1,5"; the texts never go through it.
        const QByteArray before = std::setlocale(LC_ALL, nullptr);
        // The previous name was copied into a QByteArray above because setlocale may reuse its
        // returned buffer on the next call.
        std::setlocale(LC_ALL, "pt_BR.UTF-8");
        // Qt formats with its own default locale, apart from the C library's, so both are
        // switched. In Brazilian style a grouped 1235 would read "1.235", which is why the values
        // under test are above a thousand.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        UsageInfo info;
        info.shortWindow = window(1234.5, 3600);
        const QString text = *info.text(kNow, QTimeZone::utc());
        const QString paceText = pace(1052.5, 0.5, 60, kNone).paceText();
        // Put back before the comparisons, since a failing QCOMPARE leaves the function at once
        // and later tests would inherit the Brazilian locale.
        std::setlocale(LC_ALL, before.constData());
        QLocale::setDefault(QLocale::c());
        QCOMPARE(text, u"1235% em 5 h"_s);
        // 1052.5 - 50 is 1002.5, which rounds to 1003.
        QCOMPARE(paceText, u"1003 pontos à frente do tempo"_s);
    }

    // Reset times name the local day and the local hour, also on the days
    // the clocks move.
    void resetTextAcrossClockChanges_data()
    {
        // Both instants are given in UTC and the expected text in the zone's clock. "hoje" depends
        // on the two local dates being equal, not on the UTC dates or on fewer than 24 hours
        // between them.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("reset");
        QTest::addColumn<QString>("expected");

        // Berlin springs forward at 02:00 on 29 March 2026 and falls back at
        // 03:00 on 25 October 2026.
        QTest::newRow("Berlin: the hour after the jump, same day")
            << QByteArray("Europe/Berlin") << utc("2026-03-28T23:30:00Z") << utc("2026-03-29T02:00:00Z") << u"hoje 04:00"_s;
        // Now is 23:30 on the 28th in Berlin and the reset 03:30 on the 29th: three hours apart,
        // yet another local day, so the weekday is named.
        QTest::newRow("Berlin: after midnight is another day")
            << QByteArray("Europe/Berlin") << utc("2026-03-28T22:30:00Z") << utc("2026-03-29T01:30:00Z") << u"dom. 03:30"_s;
        // 01:30 UTC falls after the change back, at an offset of one hour, and reads 02:30. The
        // row below is one hour earlier at an offset of two and reads the same; the text does not
        // tell them apart.
        QTest::newRow("Berlin: the repeated hour, second time")
            << QByteArray("Europe/Berlin") << utc("2026-10-24T22:30:00Z") << utc("2026-10-25T01:30:00Z") << u"hoje 02:30"_s;
        QTest::newRow("Berlin: the repeated hour, first time")
            << QByteArray("Europe/Berlin") << utc("2026-10-24T22:30:00Z") << utc("2026-10-25T00:30:00Z") << u"hoje 02:30"_s;
        // Pins the leading zeros of both the hour and the minutes.
        QTest::newRow("Berlin: five past seven")
            << QByteArray("Europe/Berlin") << utc("2026-06-10T04:00:00Z") << utc("2026-06-10T05:05:00Z") << u"hoje 07:05"_s;
        // New York springs forward at 02:00 on 8 March 2026.
        QTest::newRow("New York: after midnight, reset after the jump")
            << QByteArray("America/New_York") << utc("2026-03-08T06:30:00Z") << utc("2026-03-08T07:30:00Z") << u"hoje 03:30"_s;
        QTest::newRow("New York: before midnight, reset after the jump")
            << QByteArray("America/New_York") << utc("2026-03-08T04:30:00Z") << utc("2026-03-08T07:30:00Z") << u"dom. 03:30"_s;
        // The UTC dates differ, the 8th and the 9th, but 00:15 UTC is 20:15 on the 8th in New
        // York, so it is still today.
        QTest::newRow("New York: the next evening")
            << QByteArray("America/New_York") << utc("2026-03-08T06:30:00Z") << utc("2026-03-09T00:15:00Z") << u"hoje 20:15"_s;
        QTest::newRow("New York: the day after")
            << QByteArray("America/New_York") << utc("2026-03-08T06:30:00Z") << utc("2026-03-09T13:00:00Z") << u"seg. 09:00"_s;
        // São Paulo kept summer time until 2019: on 4 November 2018 midnight
        // became 01:00.
        QTest::newRow("São Paulo 2018: midnight skipped")
            << QByteArray("America/Sao_Paulo") << utc("2018-11-04T01:00:00Z") << utc("2018-11-04T03:10:00Z") << u"dom. 01:10"_s;
        // At 03:10 UTC the clocks have already jumped to 01:10, so now and the reset share the
        // date although that day had no midnight.
        QTest::newRow("São Paulo 2018: later that day")
            << QByteArray("America/Sao_Paulo") << utc("2018-11-04T03:10:00Z") << utc("2018-11-04T20:00:00Z") << u"hoje 18:00"_s;
        QTest::newRow("São Paulo 2026: no summer time")
            << QByteArray("America/Sao_Paulo") << utc("2026-12-15T12:00:00Z") << utc("2026-12-17T21:00:00Z") << u"qui. 18:00"_s;
    }

    void resetTextAcrossClockChanges()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, reset);
        QFETCH(QString, expected);
        const QTimeZone tz(zone);
        // An unknown zone id makes an invalid QTimeZone; stopping here with its name tells a
        // machine without that zone's data from a wrong text.
        QVERIFY2(tz.isValid(), zone.constData());
        QCOMPARE(UsageInfo::resetText(reset, now, tz), expected);
    }

    // The same table with the process's own time zone (as the app runs:
    // nobody passes a zone), switched through TZ.
    void resetTextInTheSystemZone_data() { resetTextAcrossClockChanges_data(); }

    // Leaves the zone argument out of resetText and text, so both fall back to the system zone.
    // Results are gathered while TZ is changed and compared after it is restored.
    void resetTextInTheSystemZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, reset);
        QFETCH(QString, expected);
        const QByteArray before = qgetenv("TZ");
        // qgetenv returns an empty array for an unset variable as well as for an empty one. The
        // flag keeps the two apart, so a TZ that was not set is removed again and not left empty.
        const bool hadTz = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", zone);
        // Makes the C library read the changed TZ. It is called again after the restore, or the
        // old zone would stay in force for later tests.
        tzset();
        // Proves that the switch took effect; otherwise a wrong text could come from the machine's
        // own zone.
        const QByteArray seen = QTimeZone::systemTimeZoneId();
        const QString text = UsageInfo::resetText(reset, now);
        UsageInfo info;
        info.week = UsageWindow{1, reset};
        const std::optional<QString> summary = info.text(now);
        if (hadTz)
            qputenv("TZ", before);
        else
            qunsetenv("TZ");
        tzset();
        QCOMPARE(seen, zone);
        QCOMPARE(text, expected);
        QCOMPARE(*summary, u"1% na semana (renova "_s + expected + u')');
    }

    // Writes a record, reads it back and compares. One window has a reset and the other none, so
    // both forms make the trip, and the written strings are checked as well because a matching
    // error in writing and reading would cancel out.
    void jsonRoundTrip()
    {
        UsageInfo info;
        info.shortWindow = window(41.6, 3600);
        info.week = window(12.5, kNone);
        info.updated = kNow;
        const QJsonObject json = info.toJson();
        QCOMPARE(json.value(u"updated"_s).toString(), u"2026-06-10T12:00:00Z"_s);
        QCOMPARE(json.value(u"short"_s).toObject().value(u"resetsAt"_s).toString(), u"2026-06-10T13:00:00Z"_s);
        // A missing reset is left out as a key, not written as null or as an empty string.
        QVERIFY(!json.value(u"week"_s).toObject().contains(u"resetsAt"_s));
        const std::optional<UsageInfo> back = UsageInfo::fromJson(json);
        QVERIFY(back);
        QCOMPARE(*back, info);

        UsageInfo bare;
        bare.updated = kNow;
        // Missing windows leave no key either; the update time alone is written.
        QCOMPARE(bare.toJson().keys(), QStringList{u"updated"_s});
        QCOMPARE(*UsageInfo::fromJson(bare.toJson()), bare);
    }

    // A record needs a valid update time, and a window that is present needs a numeric percentage.
    // One broken part refuses the whole record instead of dropping just that window.
    void jsonRefusesBrokenRecords_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");

        QTest::newRow("complete") << QByteArray(R"({"short":{"usedPercent":3},"updated":"2026-06-10T12:00:00Z"})") << true;
        QTest::newRow("no updated") << QByteArray(R"({"short":{"usedPercent":3}})") << false;
        QTest::newRow("updated not a date") << QByteArray(R"({"updated":"ontem"})") << false;
        QTest::newRow("window without a percentage") << QByteArray(R"({"week":{"resetsAt":"2026-06-10T12:00:00Z"},"updated":"2026-06-10T12:00:00Z"})") << false;
        // A number in quotes is refused, not converted.
        QTest::newRow("percentage as text") << QByteArray(R"({"week":{"usedPercent":"3"},"updated":"2026-06-10T12:00:00Z"})") << false;
        // An explicit null counts like an absent key, unlike the rows above where the window is an
        // object with bad contents.
        QTest::newRow("null window is no window") << QByteArray(R"({"week":null,"updated":"2026-06-10T12:00:00Z"})") << true;
    }

    void jsonRefusesBrokenRecords()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        QCOMPARE(UsageInfo::fromJson(QJsonDocument::fromJson(json).object()).has_value(), readable);
    }

    // Two records with equal windows but different update times are different, so a refresh that
    // brings the same percentages still counts as a change.
    void equalityCoversTheDate()
    {
        UsageInfo a;
        a.shortWindow = window(10, 60);
        a.updated = kNow;
        UsageInfo b = a;
        // The copy is equal first, which leaves the one-second shift as the sole cause of the
        // inequality below.
        QVERIFY(a == b);
        b.updated = kNow.addSecs(1);
        QVERIFY(a != b);
    }
};

// Runs with a QCoreApplication and no GUI. The moc file included after it is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(UsagePaceTest)
#include "tst_usagepace.moc"
