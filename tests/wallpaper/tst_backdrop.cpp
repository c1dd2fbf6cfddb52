// The numbers of the living background and the panel backdrop: the dim
// pair by screen, the evening warmth, the parallax, the flutes' pitch and
// phase, the band's width and its place in the 18-second cycle.

#include "Wallpaper/BackdropRules.h"

#include <QtTest>

namespace BR = BackdropRules;

// The rules are called as plain functions with the time, pointer or size passed in, so no window,
// clock or picture is needed. Each table states its results for fixed inputs, and the expected
// numbers double as the definition of the curves.
class BackdropTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The home pair starts at the set dim; the task pair starts at 0.72 at least. The bottom is
    // the top plus 0.4, held to 0.9: 0.35 gives 0.75 at home, while 0.72 + 0.4 is cut to 0.9 on a
    // task.
    void dimPairs_data()
    {
        QTest::addColumn<double>("dim");
        QTest::addColumn<bool>("home");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::newRow("default home") << 0.35 << true << 0.35 << 0.75;
        QTest::newRow("default task") << 0.35 << false << 0.72 << 0.9;
        QTest::newRow("none home") << 0.0 << true << 0.0 << 0.4;
        QTest::newRow("strongest home") << 0.8 << true << 0.8 << 0.9;
        QTest::newRow("strongest task") << 0.8 << false << 0.8 << 0.9;
        // Above the strongest ordinary setting the top is passed through uncut while the bottom
        // stays at 0.9, so here the bottom is lighter than the top.
        QTest::newRow("edited above home") << 0.95 << true << 0.95 << 0.9;
        QTest::newRow("edited above task") << 0.95 << false << 0.95 << 0.9;
    }
    void dimPairs()
    {
        QFETCH(double, dim);
        QFETCH(bool, home);
        QFETCH(double, top);
        QFETCH(double, bottom);
        const BR::Dim pair = BR::dim(dim, home);
        QCOMPARE(pair.top, top);
        QVERIFY(qAbs(pair.bottom - bottom) < 1e-12);
    }

    // Warmth climbs evenly from 18:00 to 21:00, holds through midnight, and falls evenly from
    // 05:00 to 07:00. At 20:15, 135 of 180 minutes have passed, which gives 0.75.
    void nightWarmth_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<double>("warmth");
        QTest::newRow("noon") << QTime(12, 0) << 0.0;
        QTest::newRow("18:00") << QTime(18, 0) << 0.0;
        QTest::newRow("20:15") << QTime(20, 15) << 0.75;
        QTest::newRow("21:00") << QTime(21, 0) << 1.0;
        QTest::newRow("23:59") << QTime(23, 59) << 1.0;
        QTest::newRow("midnight") << QTime(0, 0) << 1.0;
        QTest::newRow("04:59") << QTime(4, 59) << 1.0;
        QTest::newRow("05:00") << QTime(5, 0) << 1.0;
        QTest::newRow("06:00") << QTime(6, 0) << 0.5;
        QTest::newRow("07:00") << QTime(7, 0) << 0.0;
        // An invalid QTime has to give no warmth, not be taken for midnight, which would give 1.
        QTest::newRow("no time") << QTime() << 0.0;
    }
    void nightWarmth()
    {
        QFETCH(QTime, time);
        QFETCH(double, warmth);
        QCOMPARE(BR::nightWarmth(time), warmth);
    }

    // Ties the tint's strength to the curve: 0.75 of the full opacity must come to 0.0825. Scaling
    // by 10000 and rounding makes it a whole-number comparison.
    void tintAtAQuarterPastEight()
    {
        QCOMPARE(qRound(BR::nightWarmth(QTime(20, 15)) * BR::tintOpacity * 10000), 825);
    }

    // The picture moves against the pointer: at the top left it shifts by positive 8 and 4.8, at
    // the bottom right by the same amounts negated, and at the centre not at all.
    void parallax_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QSizeF>("view");
        QTest::addColumn<QPointF>("offset");
        const QSizeF view(1000, 600);
        QTest::newRow("centre") << QPointF(500, 300) << view << QPointF(0, 0);
        QTest::newRow("top left") << QPointF(0, 0) << view << QPointF(8, 4.8);
        QTest::newRow("bottom right") << QPointF(1000, 600) << view << QPointF(-8, -4.8);
        // A pointer outside the view is held to the nearest edge on either axis, so this equals
        // the bottom left corner.
        QTest::newRow("beyond") << QPointF(-300, 900) << view << QPointF(8, -4.8);
        // A width of zero must give no shift instead of a division by zero.
        QTest::newRow("empty view") << QPointF(10, 10) << QSizeF(0, 600) << QPointF(0, 0);
    }
    void parallax()
    {
        QFETCH(QPointF, point);
        QFETCH(QSizeF, view);
        QFETCH(QPointF, offset);
        const QPointF got = BR::parallaxOffset(point, view);
        QVERIFY2(qAbs(got.x() - offset.x()) < 1e-9 && qAbs(got.y() - offset.y()) < 1e-9,
                 qPrintable(QStringLiteral("%1, %2").arg(got.x()).arg(got.y())));
    }

    void flutesAndBand()
    {
        QCOMPARE(BR::bandWidth(1000), 320.0);
        // In proportion to the line above this would be 192, so the 240 shows a least width. The
        // pitch of 6 below is a floor in the same way.
        QCOMPARE(BR::bandWidth(600), 240.0);
        QCOMPARE(BR::flutePitch(2200), 50.0);
        QCOMPARE(BR::flutePitch(200), 6.0);
        // A picture twice as wide as tall over a 1000 × 600 area: drawn
        // 1200 wide, centred, its left edge at -100; the flutes start from
        // there, and the first one drawn is the last to begin at or left
        // of the view's edge.
        QCOMPARE(BR::drawnWidth(QSizeF(2000, 1000), QSizeF(1000, 600)), 1200.0);
        // A square picture has to fill the 1000 width, and its height of 1000 then covers the 600.
        QCOMPARE(BR::drawnWidth(QSizeF(1000, 1000), QSizeF(1000, 600)), 1000.0);
        const double pitch = BR::flutePitch(1200);
        const double x0 = BR::fluteOrigin(1000, 1200, pitch);
        QVERIFY(x0 <= 0 && x0 > -pitch);
        // The origin must lie a whole number of pitches from the picture's left edge at -100.
        // Rounding can leave the remainder just above 0 or just below a full pitch, so both ends
        // are accepted.
        QVERIFY(qAbs(std::fmod(x0 + 100, pitch)) < 1e-9 || qAbs(std::fmod(x0 + 100, pitch) - pitch) < 1e-9);
    }

    // The cycle is counted from 1.5 seconds. The band takes 7.2 seconds from -320 to 1320, fully
    // outside the view on both sides, then waits at the right until 18 seconds are over.
    void bandCycle_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("crossing");
        QTest::addColumn<double>("centre"); // for a view 1000 wide, band 320
        // Before the first crossing the band waits at the left, not at the right as it does
        // between later ones.
        QTest::newRow("waiting") << 1.0 << false << -320.0;
        QTest::newRow("start") << 1.5 << true << -320.0;
        QTest::newRow("halfway") << 1.5 + 3.6 << true << 500.0;
        QTest::newRow("gone") << 1.5 + 7.25 << false << 1320.0;
        QTest::newRow("waits right") << 1.5 + 17.9 << false << 1320.0;
        QTest::newRow("next cycle") << 1.5 + 18.0 << true << -320.0;
        QTest::newRow("next halfway") << 1.5 + 18.0 + 3.6 << true << 500.0;
    }
    void bandCycle()
    {
        QFETCH(double, seconds);
        QFETCH(bool, crossing);
        QFETCH(double, centre);
        QCOMPARE(BR::bandCrossing(seconds), crossing);
        QVERIFY2(qAbs(BR::bandCentre(seconds, 1000, 320) - centre) < 1e-6,
                 qPrintable(QString::number(BR::bandCentre(seconds, 1000, 320))));
    }

    // Compares three slices of 0.72 seconds, a tenth of the crossing, at its start, middle and
    // end. At an even speed they would be equal.
    void bandEasesInAndOut()
    {
        // Slow at both ends, fastest in the middle.
        const auto at = [](double s) { return BR::bandCentre(1.5 + s, 1000, 320); };
        const double first = at(0.72) - at(0);
        const double middle = at(3.96) - at(3.24);
        const double last = at(7.2) - at(6.48);
        QVERIFY(first < middle / 3);
        QVERIFY(last < middle / 3);
        // The easing is symmetric, so the first and last slices cover the same distance.
        QVERIFY(qAbs(first - last) < 1);
    }
};

// No application object is created; the rules tested here work without one.
QTEST_APPLESS_MAIN(BackdropTest)
#include "tst_backdrop.moc"
