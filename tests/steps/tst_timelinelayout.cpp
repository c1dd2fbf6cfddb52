// The step timeline's arithmetic: clock texts, the step summary, the bars'
// places and widths from step dates, and the ruler's ticks.

#include "Steps/TimelineLayout.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace TimelineLayout;

namespace {

// Checks the layout functions as plain arithmetic on fixed dates. A row's times pass through at()
// and datesOf() into bars(), whose result feeds contentWidth(), rulerTicks() and fitTitles(), so
// one wrong width also moves the bars and ticks after it. The expected numbers follow one rule: a
// bar gets 0.6 points per second of its step, held between 84 and 280, and the next bar starts 4
// points after its end. Tick labels and the summary's span read as clock() writes them.
QDateTime at(const QString &hms)
{
    // The day is the same for every call, so two times differ by their clock difference alone
    // (14:02:00 less 14:00:00 is 120 s) and a row cannot run past midnight. UTC keeps the
    // machine's time zone and its clock changes out of the result.
    return QDateTime(QDate(2026, 12, 19), QTime::fromString(hms, QStringLiteral("HH:mm:ss")), Qt::UTC);
}

// Keeps the order given, even when a time is earlier than the one before it; some rows depend on
// that to test steps dated backwards.
QList<QDateTime> datesOf(const QStringList &times)
{
    QList<QDateTime> dates;
    for (const QString &t : times)
        dates.append(at(t));
    return dates;
}

} // namespace

class TimelineLayoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Seconds are first rounded to a whole number, then minutes are cut, not rounded: 119.0 stays
    // 1m, while 119.6 becomes 120 and so 2m. From an hour on, the minutes take two digits: 3725 s
    // is 1h02.
    void clockText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0s";
        QTest::newRow("0.4 rounds down") << 0.4 << "0s";
        QTest::newRow("half rounds up") << 0.5 << "1s";
        QTest::newRow("59.4") << 59.4 << "59s";
        QTest::newRow("59.5 becomes a minute") << 59.5 << "1m";
        QTest::newRow("60") << 60.0 << "1m";
        QTest::newRow("119 is still 1m") << 119.0 << "1m";
        QTest::newRow("119.6") << 119.6 << "2m";
        QTest::newRow("3540") << 3540.0 << "59m";
        QTest::newRow("3599.4") << 3599.4 << "59m";
        // Rounding has to come before the unit is chosen: 3599.5 becomes 3600 and moves into the
        // hour form, where choosing first would give 60m.
        QTest::newRow("3599.5 becomes an hour") << 3599.5 << "1h00";
        QTest::newRow("3600") << 3600.0 << "1h00";
        QTest::newRow("3725") << 3725.0 << "1h02";
        QTest::newRow("7322") << 7322.0 << "2h02";
        // Hours run on past a day; there is no unit above them.
        QTest::newRow("25 hours") << 90000.0 << "25h00";
        QTest::newRow("negative") << -3.0 << "0s";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0s";
    }

    void clockText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(clock(seconds), text);
    }

    // Far beyond any span of step dates the text is still made.
    void clockOfAnInfiniteSpan()
    {
        // Only the ending is checked, whole hours with zero minutes, so the hour count shown for
        // such a span may change freely.
        QVERIFY(clock(std::numeric_limits<double>::infinity()).endsWith(QStringLiteral("h00")));
    }

    // The span appears only from two steps on, since a single step has nothing to be apart from.
    // Zero takes the plural, and the time is cut as in clock(): 945 s is 15 min 45 s and reads
    // 15m.
    void summaryText_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<double>("span");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << qint64(0) << 500.0 << "0 passos";
        QTest::newRow("one, whatever the span") << qint64(1) << 500.0 << "1 passo";
        QTest::newRow("two, 95 s apart") << qint64(2) << 95.0 << QStringLiteral("2 passos \u00B7 1m");
        QTest::newRow("five over 945 s") << qint64(5) << 945.0 << QStringLiteral("5 passos \u00B7 15m");
        QTest::newRow("two at once") << qint64(2) << 0.0 << QStringLiteral("2 passos \u00B7 0s");
    }

    void summaryText()
    {
        QFETCH(qint64, count);
        QFETCH(double, span);
        QFETCH(QString, text);
        QCOMPARE(summary(count, span), text);
    }

    // A step's duration is the time since the step before it, never below zero, and the first step
    // counts as 60 s. In the first row the third step lasts 750 - 120 = 630 s; 630 x 0.6 = 378 is
    // capped at 280, so the fourth bar starts at 176 + 280 + 4 = 460.
    void barsAndTicks_data()
    {
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QList<double>>("xs");
        QTest::addColumn<QList<double>>("widths");
        QTest::addColumn<QList<double>>("elapsed");
        QTest::addColumn<QList<double>>("durations");
        QTest::addColumn<QStringList>("labels56");
        // With a spacing of 100, a bar 88 points after the last tick gets none, which is why 88 is
        // absent from the lists below.
        QTest::addColumn<QList<double>>("tickXs100");
        QTest::addColumn<double>("content");

        // The worked example: the last step is dated five seconds before its predecessor.
        QTest::newRow("five steps")
            << QStringList{"14:00:00", "14:02:00", "14:12:30", "14:15:50", "14:15:45"}
            << QList<double>{0, 88, 176, 460, 584} << QList<double>{84, 84, 280, 120, 84}
            << QList<double>{0, 120, 750, 950, 945} << QList<double>{60, 120, 630, 200, 0}
            << QStringList{"0s", "2m", "12m", "15m", "15m"} << QList<double>{0, 176, 460, 584} << 668.0;
        QTest::newRow("none") << QStringList{} << QList<double>{} << QList<double>{} << QList<double>{}
                              << QList<double>{} << QStringList{} << QList<double>{} << 0.0;
        // A lone step lasts the assumed 60 s, which would give 36 points, so the minimum of 84
        // applies. The content ends with the bar, with no gap after it.
        QTest::newRow("one") << QStringList{"10:00:00"} << QList<double>{0} << QList<double>{84}
                             << QList<double>{0} << QList<double>{60} << QStringList{"0s"} << QList<double>{0}
                             << 84.0;
        QTest::newRow("two at the same instant")
            << QStringList{"10:00:00", "10:00:00"} << QList<double>{0, 88} << QList<double>{84, 84}
            << QList<double>{0, 0} << QList<double>{60, 0} << QStringList{"0s", "0s"} << QList<double>{0} << 172.0;
        // Elapsed time keeps its sign while the duration stops at 0, so the bar still follows its
        // predecessor; the label of -60 s reads 0s.
        QTest::newRow("before the first step")
            << QStringList{"10:00:00", "09:59:00"} << QList<double>{0, 88} << QList<double>{84, 84}
            << QList<double>{0, -60} << QList<double>{60, 0} << QStringList{"0s", "0s"} << QList<double>{0} << 172.0;
        // 140 s is the last 84-wide step; 200 s gives 120; an hour gives the widest.
        QTest::newRow("widths grow with time")
            << QStringList{"10:00:00", "10:02:20", "10:05:40", "11:05:40"} << QList<double>{0, 88, 176, 300}
            << QList<double>{84, 84, 120, 280} << QList<double>{0, 140, 340, 3940}
            << QList<double>{60, 140, 200, 3600} << QStringList{"0s", "2m", "5m", "1h05"}
            << QList<double>{0, 176, 300} << 580.0;
    }

    void barsAndTicks()
    {
        QFETCH(QStringList, times);
        QFETCH(QList<double>, xs);
        QFETCH(QList<double>, widths);
        QFETCH(QList<double>, elapsed);
        QFETCH(QList<double>, durations);
        QFETCH(QStringList, labels56);
        QFETCH(QList<double>, tickXs100);
        QFETCH(double, content);

        const QList<Bar> made = bars(datesOf(times));
        // Must come before the loop: a failed QCOMPARE leaves the method, so the indexing below
        // cannot run past the expected lists.
        QCOMPARE(made.size(), times.size());
        for (qsizetype i = 0; i < made.size(); ++i) {
            QCOMPARE(made[i].x, xs[i]);
            QCOMPARE(made[i].width, widths[i]);
            QCOMPARE(made[i].elapsed, elapsed[i]);
            QCOMPARE(made[i].duration, durations[i]);
        }
        QCOMPARE(contentWidth(made), content);

        // At the track's spacing every bar has its tick, at its own x.
        const QList<Tick> ticks = rulerTicks(made, 56);
        QStringList labels;
        // Covers only the ticks that were made; a missing one shows up in the comparison of the
        // labels afterwards.
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            labels.append(ticks[i].label);
            QCOMPARE(ticks[i].x, made[i].x);
        }
        QCOMPARE(labels, labels56);

        QList<double> wider;
        for (const Tick &t : rulerTicks(made, 100))
            wider.append(t.x);
        QCOMPARE(wider, tickXs100);
    }

    // A run of narrow bars gets a tick every few bars: the spacing counts
    // from the last tick kept, and exactly the spacing is enough.
    void spacingCountsFromTheLastTick()
    {
        QList<QDateTime> dates;
        for (int i = 0; i < 7; ++i)
            dates.append(at(QStringLiteral("10:00:00")).addSecs(i * 10));
        // Steps 10 s apart all get the minimum width, so the bars start at 0, 88, 176 and so on up
        // to 528, and a spacing of 176 keeps every second one.
        const QList<Bar> made = bars(dates);
        QList<double> xs;
        for (const Tick &t : rulerTicks(made, 176))
            xs.append(t.x);
        QCOMPARE(xs, (QList<double>{0, 176, 352, 528}));
    }

    // Between 140 s and 466.67 s a step grows by 0.6 points a second.
    void widthBetweenTheBounds()
    {
        const QList<Bar> made = bars({at(QStringLiteral("10:00:00")), at(QStringLiteral("10:05:00")),
                                      at(QStringLiteral("10:12:47"))});
        // 300 s x 0.6 = 180. The next step lasts 467 s, just past the bound: 280.2 is cut to 280.
        QCOMPARE(made[1].width, 180.0);
        QCOMPARE(made[2].width, 280.0);
    }

    // Spare room on the track goes to the bars too narrow for their titles,
    // as much as each lacks when there is enough, in proportion when not;
    // later bars move right by what the earlier ones took; without spare
    // room, or with every title fitting, nothing changes.
    void titlesTakeTheSpareRoom_data()
    {
        QTest::addColumn<QList<double>>("wanted");
        QTest::addColumn<double>("track");
        QTest::addColumn<QList<double>>("xs");
        QTest::addColumn<QList<double>>("widths");
        // Three 84-point bars 4 apart: 260 of content.
        QTest::newRow("enough for all") << QList<double>{150, 84, 120} << 400.0 << QList<double>{0, 154, 242}
                                        << QList<double>{150, 84, 120};
        // 335 - 260 leaves 75 spare points, while the titles lack 100, 0 and 50. Each gets half of
        // what it lacks, 50 and 25, and the bars then end exactly at 226 + 109 = 335.
        QTest::newRow("shared in proportion") << QList<double>{184, 84, 134} << 335.0 << QList<double>{0, 138, 226}
                                              << QList<double>{134, 84, 109};
        QTest::newRow("no spare room") << QList<double>{184, 184, 184} << 260.0 << QList<double>{0, 88, 176}
                                       << QList<double>{84, 84, 84};
        QTest::newRow("every title fits") << QList<double>{40, 84, 60} << 400.0 << QList<double>{0, 88, 176}
                                          << QList<double>{84, 84, 84};
        // The list of wanted widths may be shorter than the list of bars; those past its end keep
        // their width and only move right, here by 16.
        QTest::newRow("a missing width needs nothing") << QList<double>{100} << 400.0 << QList<double>{0, 104, 192}
                                                       << QList<double>{100, 84, 84};
    }

    void titlesTakeTheSpareRoom()
    {
        QFETCH(QList<double>, wanted);
        QFETCH(double, track);
        QFETCH(QList<double>, xs);
        QFETCH(QList<double>, widths);
        const QList<Bar> made = bars({at(QStringLiteral("10:00:00")), at(QStringLiteral("10:00:10")),
                                      at(QStringLiteral("10:00:20"))});
        const QList<Bar> fitted = fitTitles(made, wanted, track);
        QCOMPARE(fitted.size(), made.size());
        for (qsizetype i = 0; i < fitted.size(); ++i) {
            QCOMPARE(fitted[i].x, xs[i]);
            QCOMPARE(fitted[i].width, widths[i]);
            // Fitting changes places and widths only; the times behind the labels stay as bars()
            // made them.
            QCOMPARE(fitted[i].elapsed, made[i].elapsed);
            QCOMPARE(fitted[i].duration, made[i].duration);
        }
        // Widening may fill the track but not overrun it, and content already wider than the track
        // must not grow.
        QVERIFY(contentWidth(fitted) <= std::max(track, contentWidth(made)));
    }
};

// Runs without an application object, which this arithmetic does not need; a case that needs an
// event loop would have to use another main macro.
QTEST_APPLESS_MAIN(TimelineLayoutTest)
#include "tst_timelinelayout.moc"
