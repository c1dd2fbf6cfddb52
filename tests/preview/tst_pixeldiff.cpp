// The comparison of two step pictures on synthetic pages: the threshold, the
// colour bytes that count (alpha only through them), the grid that follows
// the after picture, the cells of the overlay and where they are painted,
// pictures that cannot be compared; and which earlier step's picture a step
// is compared with.

#include "store/StoreTestEnv.h"

#include "Preview/PixelDiff.h"
#include "Preview/StepShots.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QtTest>

using namespace StoreTest;

namespace {

// A page of one colour with an optional block of another.
QImage page(QSize size, QColor fill, QRect block = {}, QColor blockColour = Qt::black)
{
    // A size with a zero or negative side is empty, so page({0, 10}, ...) gives a null picture,
    // like QImage().
    if (size.isEmpty())
        return QImage();
    // This format stores the colour bytes unmultiplied, so a translucent fill keeps its red of 200
    // beside an alpha of 100. The alpha rows of compare_data() depend on that.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(fill);
    if (!block.isNull()) {
        QPainter painter(&image);
        // Source mode writes the block's colour and alpha as they are; the default mode would
        // blend a translucent block with the fill.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(block, blockColour);
    }
    return image;
}

// Covered in translucent red: far redder than what lies under it.
bool reddened(QColor painted, QColor under)
{
    // Comparing red minus green cancels out grey: on white or black the difference underneath is
    // 0, so the painted pixel needs red more than 40 above green.
    return painted.red() - painted.green() > under.red() - under.green() + 40;
}

} // namespace

class PixelDiffTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }
    // QtTest calls this before each data row as well as before each plain test, so no picture
    // saved by one case is seen by the next.
    void init() { resetCase(); }

    void gridHeight_data()
    {
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        QTest::addColumn<qint64>("rows");
        // The grid is 320 samples wide and keeps the picture's proportions: 320 * 800 / 1280 =
        // 200.
        QTest::newRow("a desktop page") << qint64(1280) << qint64(800) << qint64(200);
        // 320 * 999 / 1000 is 319.68, and the fraction is dropped.
        QTest::newRow("truncated, not rounded") << qint64(1000) << qint64(999) << qint64(319);
        // 320 * 5 / 3200 is 0.5, which truncates to 0 and is raised to 1 so that the grid is never
        // without rows.
        QTest::newRow("wide and short keeps one row") << qint64(3200) << qint64(5) << qint64(1);
        QTest::newRow("a zero width counts as one") << qint64(0) << qint64(10) << qint64(3200);
        QTest::newRow("tall and narrow") << qint64(1) << qint64(200) << qint64(64000);
    }
    void gridHeight()
    {
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        QFETCH(qint64, rows);
        QCOMPARE(PixelDiff::gridHeight(width, height), rows);
    }

    void compare_data()
    {
        QTest::addColumn<QImage>("before");
        QTest::addColumn<QImage>("after");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("fraction");
        // Overlay pixels painted red, and pixels left as the after picture.
        QTest::addColumn<QPolygon>("red");
        QTest::addColumn<QPolygon>("clear");

        const QColor white(Qt::white);
        // This size gives a grid of 320 by 200, so each sample stands for 2 by 2 pixels. A 12 by
        // 12 block then covers 6 by 6 = 36 of the 64000 samples.
        const QSize desk(640, 400);
        QTest::newRow("identical pictures")
            << page(desk, white, {40, 40, 100, 50}) << page(desk, white, {40, 40, 100, 50}) << 48 << 0.0
            << QPolygon() << QPolygon({{0, 0}, {60, 60}, {639, 399}});
        // Each channel differs by 16 and 3 * 16 = 48, the largest sum that still counts as equal.
        QTest::newRow("colour differences adding up to 48 are no change")
            << page(desk, QColor(100, 100, 100)) << page(desk, QColor(116, 116, 116)) << 48 << 0.0 << QPolygon()
            << QPolygon({{0, 0}, {639, 399}});
        // One more step in red makes 17 + 16 + 16 = 49, and as the whole page differs the fraction
        // is 1.
        QTest::newRow("49 is a change")
            << page(desk, QColor(100, 100, 100)) << page(desk, QColor(117, 116, 116)) << 48 << 1.0
            << QPolygon({{0, 0}, {639, 399}}) << QPolygon();
        // Black multiplied by any alpha stays 0, so no colour byte differs although one picture is
        // opaque and the other fully transparent.
        QTest::newRow("alpha alone on black is no change")
            << page(desk, QColor(0, 0, 0, 255)) << page(desk, QColor(0, 0, 0, 0)) << 48 << 0.0 << QPolygon()
            << QPolygon();
        // Premultiplied, a red of 200 at alpha 100 becomes about 78, so the difference is about
        // 122 and well above 48.
        QTest::newRow("alpha counts through the premultiplied colour")
            << page(desk, QColor(200, 0, 0, 255)) << page(desk, QColor(200, 0, 0, 100)) << 48 << 1.0 << QPolygon()
            << QPolygon();
        // Both pictures are black in their upper half. Squeezed to the after picture's 320 by 160
        // grid, the before picture's edge falls on the same row, so nothing differs.
        QTest::newRow("the before picture is stretched to the after's shape")
            << page({640, 640}, white, {0, 0, 640, 320}) << page({640, 320}, white, {0, 0, 640, 160}) << 48 << 0.0
            << QPolygon() << QPolygon({{5, 5}, {5, 300}});
        // Rows 100 to 199 of 200 differ, which is half. Cells are 6 samples high and the one that
        // holds row 100 starts at row 96, so the rows expected to stay clear end at 95.
        QTest::newRow("the grid follows the after picture")
            << page({320, 100}, white) << page({320, 200}, white, {0, 100, 320, 100}) << 48 << 0.5
            << QPolygon({{0, 100}, {319, 199}}) << QPolygon({{0, 0}, {319, 95}});
        // One row of 320 samples, each 10 pixels wide: the black half covers 160 of them, which
        // gives 0.5.
        QTest::newRow("a wide short picture has one row")
            << page({3200, 5}, white) << page({3200, 5}, white, {0, 0, 1600, 5}) << 48 << 0.5
            << QPolygon({{0, 0}, {1500, 4}}) << QPolygon({{3199, 0}});
        // 6-sample cells, 54 a row: the last covers samples 318 and 319 and
        // is painted 6 wide, cut at the edge.
        QTest::newRow("the last cell column is cut at the edge")
            << page({320, 12}, white) << page({320, 12}, white, {319, 0, 1, 1}) << 48 << 1.0 / (320 * 12)
            << QPolygon({{318, 0}, {319, 5}}) << QPolygon({{317, 0}, {319, 6}});
        // Twice the grid: a cell is 12 pixels of the picture.
        QTest::newRow("cells are painted at the picture's scale")
            << page(desk, white) << page(desk, white, {0, 0, 12, 12}) << 48 << 36.0 / (320 * 200)
            << QPolygon({{0, 0}, {11, 11}}) << QPolygon({{12, 0}, {0, 12}, {30, 30}});
        // With 0 taken as 1, a single cell spans all 320 samples and the full height, so one
        // changed sample out of 320 * 10 = 3200 paints the whole picture.
        QTest::newRow("no columns count as one cell across")
            << page({320, 10}, white) << page({320, 10}, white, {0, 0, 1, 1}) << 0 << 1.0 / 3200
            << QPolygon({{0, 0}, {319, 9}}) << QPolygon();
    }
    void compare()
    {
        QFETCH(QImage, before);
        QFETCH(QImage, after);
        QFETCH(int, columns);
        QFETCH(double, fraction);
        QFETCH(QPolygon, red);
        QFETCH(QPolygon, clear);
        const std::optional<PixelDiff::Result> result = PixelDiff::compare(before, after, columns);
        QVERIFY(result);
        // Blocks sit on whole samples, so the count is exact.
        QVERIFY2(std::abs(result->fraction - fraction) < 1e-9,
                 qPrintable(QStringLiteral("%1 instead of %2").arg(result->fraction).arg(fraction)));
        QCOMPARE(result->overlay.size(), after.size());
        for (const QPoint &at : red) {
            QVERIFY2(reddened(result->overlay.pixelColor(at), after.pixelColor(at)),
                     qPrintable(QStringLiteral("(%1, %2) is %3").arg(at.x()).arg(at.y())
                                    .arg(result->overlay.pixelColor(at).name())));
        }
        // Outside the marked cells the overlay must equal the after picture exactly, not just look
        // similar.
        for (const QPoint &at : clear)
            QCOMPARE(result->overlay.pixelColor(at).rgba(), after.pixelColor(at).rgba());
    }

    void theOverlayHasThePicturesPixelSize()
    {
        QImage after = page({640, 400}, Qt::white, {0, 0, 320, 400});
        // Qt scales a painter's coordinates by this ratio. If the overlay were painted with it in
        // force, the red half would reach twice as far and cover x = 340, which is checked below.
        after.setDevicePixelRatio(2);
        const std::optional<PixelDiff::Result> result = PixelDiff::compare(page({640, 400}, Qt::white), after, 48);
        QVERIFY(result);
        QCOMPARE(result->overlay.size(), QSize(640, 400));
        QVERIFY(std::abs(result->fraction - 0.5) < 1e-9);
        QVERIFY(reddened(result->overlay.pixelColor(300, 10), Qt::black));
        QCOMPARE(result->overlay.pixelColor(340, 10), QColor(Qt::white));
    }

    void picturesThatCannotBeCompared_data()
    {
        QTest::addColumn<QImage>("before");
        QTest::addColumn<QImage>("after");
        QTest::newRow("no before picture") << QImage() << page({10, 10}, Qt::white);
        QTest::newRow("no after picture") << page({10, 10}, Qt::white) << QImage();
        QTest::newRow("a zero-size after picture") << page({10, 10}, Qt::white) << page({0, 10}, Qt::white);
        // The after picture sets the grid: 320 * 200 / 1 = 64000 rows, the tall case of
        // gridHeight_data(), and compare() declines that.
        QTest::newRow("a grid taller than any page") << page({10, 10}, Qt::white) << page({1, 200}, Qt::white);
    }
    void picturesThatCannotBeCompared()
    {
        QFETCH(QImage, before);
        QFETCH(QImage, after);
        QVERIFY(!PixelDiff::compare(before, after, 48));
    }

    // Steps 1, 2, 3, only 1 with a picture: step 3 is compared with step 1;
    // the first step, and a task without pictures, with nothing.
    void theNearestEarlierPicture()
    {
        TaskItem task = makeTask(QUuid::createUuid(), QStringLiteral("site"));
        task.turns = {makeTurn(1, 1, 0), makeTurn(2, 1, 0), makeTurn(3, 1, 0)};
        // Checked before a picture exists, so a path that could be worked out but has no file
        // behind it must not be returned.
        QCOMPARE(StepShots::previousShot(task, task.turns[2]), std::nullopt);
        const QString first = StepShots::shot(task.id, 1);
        // QImage::save() does not create folders, so the picture's folder has to be there first.
        QDir().mkpath(QFileInfo(first).path());
        QVERIFY(page({40, 30}, Qt::white).save(first, "PNG"));
        QCOMPARE(StepShots::previousShot(task, task.turns[2]), std::optional<QString>(first));
        QCOMPARE(StepShots::previousShot(task, task.turns[1]), std::optional<QString>(first));
        // Step 1 now has a picture of its own, but only earlier steps count and it has none.
        QCOMPARE(StepShots::previousShot(task, task.turns[0]), std::nullopt);
        QCOMPARE(StepShots::previousShot(TaskItem{}, Turn{}), std::nullopt);
    }
};

// Images can be painted and saved without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(PixelDiffTest)
#include "tst_pixeldiff.moc"
