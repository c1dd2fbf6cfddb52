// The voice glow's picture as numbers: the palette lookup, the hash behind
// its random-looking choices, and what a frame holds at the edges of its
// inputs (tiny boxes, light scheme, reduce motion, silence, processing).

#include "Voice/VoiceGlowRenderer.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <limits>

using namespace VoiceGlowRenderer;

namespace {

constexpr double kNow = 819500000.25; // a moment in 2026, in seconds since 2001

// The tolerance of 0.002 is about half of one 8-bit colour step (1/255 is roughly 0.0039), enough
// to absorb rounding in QColor but not a visible difference. Alpha counts too.
bool sameColour(const QColor &a, const QColor &b)
{
    return std::abs(a.redF() - b.redF()) < 0.002 && std::abs(a.greenF() - b.greenF()) < 0.002
        && std::abs(a.blueF() - b.blueF()) < 0.002 && std::abs(a.alphaF() - b.alphaF()) < 0.002;
}

// Compares cells and ellipses pair by pair, so the order in which a frame lists them matters. The
// sizes are checked first to keep the indexes valid; columns and rows are not compared.
bool sameFrame(const Frame &a, const Frame &b)
{
    if (a.cells.size() != b.cells.size() || a.glow.size() != b.glow.size())
        return false;
    for (qsizetype i = 0; i < a.cells.size(); ++i)
        if (a.cells[i].rect != b.cells[i].rect || a.cells[i].color != b.cells[i].color)
            return false;
    for (qsizetype i = 0; i < a.glow.size(); ++i)
        if (a.glow[i].rect != b.glow[i].rect || a.glow[i].color != b.glow[i].color)
            return false;
    return true;
}

// Identifies a column by the left edge of its cells. The comparison is relative, so it forgives
// rounding for edges away from zero, but an edge of 0 has to match exactly.
int cellsInColumn(const Frame &f, double left)
{
    int n = 0;
    for (const Cell &c : f.cells)
        n += qFuzzyCompare(c.rect.left(), left) ? 1 : 0;
    return n;
}

} // namespace

// The tests call the renderer's functions directly with a given time, so they need neither a clock
// nor a window. They go from the small parts (rgb, rand, fmix64, shape) to whole frames, blur and
// draw. In calls to frame the arguments are size, time, level, processing, reduce motion and light
// scheme, in that order.
class TestVoiceGlowRenderer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void palette_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("g");
        QTest::addColumn<double>("b");
        QTest::newRow("left edge") << -1.0 << 0.55 << 0.25 << 0.95;
        // Positions outside -1 to 1 take the colour of the nearer edge; nothing is extrapolated.
        QTest::newRow("beyond the left edge") << -3.0 << 0.55 << 0.25 << 0.95;
        QTest::newRow("a stop") << -0.32 << 1.00 << 0.36 << 0.33;
        QTest::newRow("centre") << 0.0 << 0.8455 << 0.7564 << 0.7382;
        QTest::newRow("half way between two stops") << 0.725 << 0.345 << 0.89 << 0.85;
        QTest::newRow("right edge") << 1.0 << 0.36 << 0.92 << 0.72;
        QTest::newRow("beyond the right edge") << 2.0 << 0.36 << 0.92 << 0.72;
        // NaN must give a defined colour, and it is the right edge's. A rewrite of the lookup can
        // easily change this, because every ordered comparison with NaN is false.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.36 << 0.92 << 0.72;
    }
    void palette()
    {
        QFETCH(double, position);
        QFETCH(double, r);
        QFETCH(double, g);
        QFETCH(double, b);
        const Rgb c = rgb(position);
        // The tolerance is half a unit of the fourth decimal, so expected values written with four
        // decimals are precise enough.
        QVERIFY2(std::abs(c.r - r) < 0.00005 && std::abs(c.g - g) < 0.00005 && std::abs(c.b - b) < 0.00005,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(c.r).arg(c.g).arg(c.b)));
    }

    void hash()
    {
        // Zero is a fixed point of the hash: shifting, xoring and multiplying zero leaves zero.
        QCOMPARE(rand(0), 0.0);
        // MurmurHash3's finaliser of 1 (the published constant chain)
        QCOMPARE(fmix64(1), Q_UINT64_C(0xb456bcfc34c2cb2c));
        for (quint64 v : {Q_UINT64_C(1), Q_UINT64_C(83492791), ~Q_UINT64_C(0)}) {
            const double r = rand(v);
            // The range is half open, and the next check makes the result a multiple of 0.0001, so
            // the largest value possible is 0.9999. ~0 is the largest seed a quint64 can hold.
            QVERIFY(r >= 0 && r < 1);
            QCOMPARE(std::round(r * 10000), r * 10000);
        }
    }

    void edges_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("anyGlow");
        QTest::addColumn<int>("cells");

        // Below a width of 18 the whole frame is empty: no columns, no glow and no cells.
        QTest::newRow("narrower than 18: nothing") << QSizeF(17.9, 120) << 0 << 0 << false << 0;
        // Columns are 6 wide, so 300 gives 50. They are counted from the width alone, even when
        // there is no height to put a cell in, and the glow is still present.
        QTest::newRow("no height: no cells") << QSizeF(300, 0) << 50 << 0 << true << 0;
        // rows is 0 and yet there are 10 cells: each of the 60 / 6 = 10 columns keeps its base
        // cell, which rows does not count.
        QTest::newRow("lower than 7.5: base cells only") << QSizeF(60, 7) << 10 << 0 << true << 10;
        QTest::newRow("lower than 5.3: no cells") << QSizeF(60, 5.2) << 10 << 0 << true << 0;
        // The -1 means the number of cells is not checked for this row.
        QTest::newRow("tall box: 16 rows") << QSizeF(300, 400) << 50 << 16 << true << -1;
    }
    void edges()
    {
        QFETCH(QSizeF, size);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(bool, anyGlow);
        QFETCH(int, cells);
        const Frame f = frame(size, kNow, 1, false, false, false);
        QCOMPARE(f.columns, columns);
        QCOMPARE(f.rows, rows);
        QCOMPARE(!f.glow.isEmpty(), anyGlow);
        if (cells >= 0)
            QCOMPARE(int(f.cells.size()), cells);
        // Vertically no cell may leave the box, even at full level. For rows without cells this
        // loop checks nothing.
        for (const Cell &c : f.cells)
            QVERIFY(c.rect.top() > 0 && c.rect.bottom() <= size.height());
    }

    void lightSchemeDimsTheCellsOnly()
    {
        const Frame dark = frame({300, 120}, kNow, 0.7, false, false, false);
        const Frame light = frame({300, 120}, kNow, 0.7, false, false, true);
        QCOMPARE(light.cells.size(), dark.cells.size());
        for (qsizetype i = 0; i < dark.cells.size(); ++i) {
            const QColor d = dark.cells[i].color;
            // The three colour channels are scaled by 0.86 and alpha is kept: a red of 0.5 becomes
            // 0.43. The comparison goes through sameColour because the scaled values are rounded
            // when stored.
            const QColor expected = QColor::fromRgbF(d.redF() * 0.86f, d.greenF() * 0.86f, d.blueF() * 0.86f, d.alphaF());
            QVERIFY(sameColour(light.cells[i].color, expected));
        }
        QCOMPARE(light.glow.size(), dark.glow.size());
        for (qsizetype i = 0; i < dark.glow.size(); ++i)
            QCOMPARE(light.glow[i].color, dark.glow[i].color);
    }

    void reduceMotionStandsStillButFollowsTheLevel()
    {
        const Frame a = frame({300, 120}, kNow, 0.6, false, true, false);
        // The same level 7.3 seconds later must give the same frame, so under reduce motion the
        // time has no influence.
        const Frame b = frame({300, 120}, kNow + 7.3, 0.6, false, true, false);
        QVERIFY(sameFrame(a, b));
        // the cells are those of the first moment; the light's anchors stand
        // at -0.5, 0 and 0.5 exactly
        Frame first = frame({300, 120}, 0, 0.6, false, false, false);
        // The moving frame at time 0 has its light anchored elsewhere, so its glow is replaced by
        // that of the still frame. sameFrame then effectively compares the cells only.
        first.glow = a.glow;
        QVERIFY(sameFrame(a, first));
        QCOMPARE(a.glow.size(), 3);
        // The middle of the three ellipses is anchored at 0, which is the centre of the box: 300 /
        // 2 = 150.
        QCOMPARE(a.glow[1].rect.center().x(), 150.0);
        // Standing still concerns time only: a higher level must still add cells.
        const Frame louder = frame({300, 120}, kNow, 1, false, true, false);
        QVERIFY(louder.cells.size() > a.cells.size());
        // moving, two moments a second apart differ
        QVERIFY(!sameFrame(frame({300, 120}, kNow, 0.6, false, false, false),
                           frame({300, 120}, kNow + 1, 0.6, false, false, false)));
    }

    // Silence while listening keeps a low band: amp 0.14 of the full shape.
    void silenceKeepsALowBand()
    {
        const Frame silent = frame({300, 120}, 0, 0, false, true, false);
        QCOMPARE(silent.columns, 50);
        // More cells than columns means that at least one column is higher than its base cell, so
        // silence is not a flat line.
        QVERIFY(silent.cells.size() > silent.columns);
        // The band stays within the lowest 24 points, four steps of 6, so no cell may start above
        // y = 96.
        for (const Cell &c : silent.cells)
            QVERIFY(c.rect.top() >= 120 - 6 * 4);
        QVERIFY(!silent.glow.isEmpty());
        // The bound is 0.22 + 0.35 x 0.14 = 0.269 plus a margin of 0.01, so the light grows with
        // the same amplitude of 0.14 that silence has.
        for (const Ellipse &e : silent.glow)
            QVERIFY(e.color.alphaF() < 0.22 + 0.35 * 0.14 + 0.01);
    }

    // Processing: one bump that swings across the box, whatever the level.
    void processingIsOneSwingingBump()
    {
        // still: the bump stands in the middle
        const Frame f = frame({366, 120}, 0, 0, true, true, false);
        // 366 / 6 = 61 columns fill the width with nothing left over, hence the margin of 0. The
        // odd number puts column 30 in the exact middle: it spans 180 to 186 around 183. Columns
        // 10 and 50 lie 20 steps to either side.
        QCOMPARE(f.columns, 61);
        const double margin = 0;
        const int centre = cellsInColumn(f, margin + 6 * 30);
        QVERIFY(centre > cellsInColumn(f, margin + 6 * 10));
        QVERIFY(centre > cellsInColumn(f, margin + 6 * 50));
        // moving: at 1.7 t = pi/2 it stands near the right edge
        const double t = M_PI / 2 / 1.7;
        const Frame swung = frame({366, 120}, t, 0, true, false, false);
        QVERIFY(shape(0.78, t, 0, true) > shape(0, t, 0, true));
        QVERIFY(!swung.glow.isEmpty());
    }

    void shapes_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("level");
        QTest::addColumn<bool>("processing");
        QTest::addColumn<double>("s");
        // at t = 0: centres 0, 0.12 sin 1 - 0.42, 0.1 sin 2 + 0.42
        QTest::newRow("listening, loud, centre") << 0.0 << 1.0 << false << 0.7186;
        // Silence is the loud shape scaled by 0.14: 0.7186 x 0.14 = 0.1006.
        QTest::newRow("listening, silent, centre") << 0.0 << 0.0 << false << 0.1006;
        // The level is 0 here as well, yet the bump reaches 0.58, because processing does not
        // depend on the voice. At the edge 0.08 remains, so the band does not vanish there.
        QTest::newRow("processing, centre") << 0.0 << 0.0 << true << 0.58;
        QTest::newRow("processing, edge") << 1.0 << 0.0 << true << 0.08;
    }
    void shapes()
    {
        QFETCH(double, x);
        QFETCH(double, level);
        QFETCH(bool, processing);
        QFETCH(double, s);
        QVERIFY2(std::abs(shape(x, 0, level, processing) - s) < 0.0005,
                 qPrintable(QString::number(shape(x, 0, level, processing))));
    }

    void blurSpreadsLightEvenly()
    {
        // The odd size gives the image a true centre pixel at (20, 20), and the 5 x 5 square
        // covers 18 to 22 around it. Without that the symmetry checks below would compare unequal
        // distances.
        QImage image(41, 41, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The painter lives in its own block so that it has finished with the image before
            // blur changes it.
            QPainter p(&image);
            p.fillRect(QRect(18, 18, 5, 5), Qt::white);
        }
        blur(image, 4);
        const int centre = qAlpha(image.pixel(20, 20));
        // The centre has given light away but not all of it. The pixels checked next lie 6 from
        // the centre, 4 beyond the square's edge, so what they hold can only come from the blur.
        QVERIFY(centre > 0 && centre < 255);
        QCOMPARE(qAlpha(image.pixel(20 - 6, 20)), qAlpha(image.pixel(20 + 6, 20)));
        QCOMPARE(qAlpha(image.pixel(20, 20 - 6)), qAlpha(image.pixel(20, 20 + 6)));
        QVERIFY(qAlpha(image.pixel(20 + 6, 20)) < centre);
        // The blur's reach is limited: the corner, 20 pixels away in both directions, stays fully
        // transparent.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    }

    void drawingNothingLeavesTheCanvasUntouched()
    {
        // 17 is below the minimum width of 18, so the frame is empty even though draw is given the
        // loudest level.
        QImage image(17, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        draw(p, {17, 60}, kNow, 1, false, false, false);
        // Painting ends before the pixels are read, so what is compared is the finished image.
        p.end();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(image.pixel(x, y), 0u);
    }
};

// No GUI application is needed, since the tests paint only into a QImage and open no window.
QTEST_GUILESS_MAIN(TestVoiceGlowRenderer)
#include "tst_voiceglowrenderer.moc"
