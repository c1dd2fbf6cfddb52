// The drawn glyphs: the check and merge paths in any rectangle, the part of
// a path drawn so far, and the real glyphs and entry animations on screen,
// mid-way and at rest, with and without reduce motion.

#include "store/StoreTestEnv.h"
#include "support/ScreenTest.h"

#include "Design/Motion.h"
#include "Glyphs/GlyphPaths.h"

#include <QImage>
#include <QPainterPath>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// Flattens a path into the positions of its elements, in drawing order. The element types are
// dropped, so a move and a line to the same place look alike to the callers, which compare only
// where the path goes.
QList<QPointF> points(const QPainterPath &path)
{
    QList<QPointF> out;
    for (int i = 0; i < path.elementCount(); ++i)
        out.append(QPointF(path.elementAt(i).x, path.elementAt(i).y));
    return out;
}

// The tolerance is there because the glyph points come out of floating point products: 10 + 0.38 *
// 40 need not equal the literal 25.2 to the last bit.
bool near(QPointF a, QPointF b)
{
    return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
}

// The scene both screen tests load. The aliases let C++ reach the two glyphs through the root
// object, and the object names serve screen.item(). Both glyphs are scaled by 2 from their top
// left corner, so a point p inside the check lands at 20 + 2 * p in the window. A Row lays its
// children out by their unscaled size, hence the 30 pixel spacer that makes room for the doubled
// check.
const QByteArray glyphsQml = R"(
import QtQuick
import Varnel.Design
import Varnel.Screens

Rectangle {
    color: Theme.panel
    property alias check: check
    property alias merge: merge
    property alias row: row
    Row {
        x: 20; y: 20; spacing: 20
        DrawnCheck { id: check; objectName: "check"; key: "a"; color: Theme.green; scale: 2; transformOrigin: Item.TopLeft }
        Item { width: 30; height: 1 }
        MergeGlyph { id: merge; objectName: "merge"; key: "a"; scale: 2; transformOrigin: Item.TopLeft }
    }
    Column {
        id: row
        x: 20; y: 100; spacing: 6
        Repeater {
            model: 6
            delegate: Rectangle {
                id: item
                required property int index
                objectName: "arrive" + index
                width: 160; height: 14; radius: 7
                color: Theme.hover
                property ArriveIn arrival: ArriveIn { target: item; index: item.index }
            }
        }
    }
}
)";

} // namespace

class GlyphsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
        // Motion is one object for the whole process, so the setting has to be put in a known
        // state before each case. The replay in the mid-way test needs the animations on.
        Motion::instance()->setReduceMotion(false);
    }

    void cleanup()
    {
        // QtTest calls cleanup() even after a failed check has left the test function early, so
        // the reduce motion case cannot leak its setting into the next one.
        Motion::instance()->setReduceMotion(false);
        // The shared pointer is cleared while the store is still alive; the other order would
        // leave it dangling for a moment.
        AppStore::setShared(nullptr);
        store.reset();
    }

    void checkRunsThroughItsThreePoints_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("bottom");
        QTest::addColumn<QPointF>("end");
        // With sides of 100 the points read as percentages of the rectangle: the check starts at
        // 0% and 52%, turns at 38% and 92%, and ends at 100% and 10%.
        QTest::newRow("square") << QRectF(0, 0, 100, 100) << QPointF(0, 52) << QPointF(38, 92)
                                << QPointF(100, 10);
        // Each axis keeps its own proportions.
        QTest::newRow("wide, moved") << QRectF(10, 10, 40, 20) << QPointF(10, 20.4)
                                     << QPointF(25.2, 28.4) << QPointF(50, 12);
        // With no width or height each proportion is multiplied by zero, so the three points fall
        // on the rectangle's corner.
        QTest::newRow("empty") << QRectF(5, 5, 0, 0) << QPointF(5, 5) << QPointF(5, 5) << QPointF(5, 5);
    }

    void checkRunsThroughItsThreePoints()
    {
        QFETCH(QRectF, rect);
        QFETCH(QPointF, start);
        QFETCH(QPointF, bottom);
        QFETCH(QPointF, end);
        const QList<QPointF> got = points(GlyphPaths::check(rect));
        if (rect.isEmpty()) {
            // The three points coincide (the path keeps one of them).
            for (const QPointF &p : got)
                QVERIFY(near(p, start) && near(start, bottom) && near(bottom, end));
            return;
        }
        // The size is compared before any indexing: QCOMPARE leaves the function on a mismatch, so
        // got[2] is not read from a shorter list.
        QCOMPARE(got.size(), 3);
        QVERIFY2(near(got[0], start), qPrintable(u"start %1,%2"_s.arg(got[0].x()).arg(got[0].y())));
        QVERIFY2(near(got[1], bottom), qPrintable(u"bottom %1,%2"_s.arg(got[1].x()).arg(got[1].y())));
        QVERIFY2(near(got[2], end), qPrintable(u"end %1,%2"_s.arg(got[2].x()).arg(got[2].y())));
    }

    // In the 30 x 30 glyph both lines end at the join (15, 9).
    void mergeLinesMeetAtTheJoin()
    {
        const QRectF frame(0, 0, 30, 30);
        // The order of the points counts as well: both lines start at the bottom, y = 27, and run
        // up to the join.
        QCOMPARE(points(GlyphPaths::mergeMain(frame)), (QList<QPointF>{{15, 27}, {15, 9}}));
        QCOMPARE(points(GlyphPaths::mergeBranch(frame)),
                 (QList<QPointF>{{25, 27}, {25, 15}, {17, 15}, {15, 9}}));
    }

    void trimKeepsTheDrawnFraction_data()
    {
        QTest::addColumn<qreal>("fraction");
        QTest::addColumn<QPointF>("last");
        // The line (0,0)-(30,0)-(30,40) is 70 long.
        QTest::newRow("nothing") << 0.0 << QPointF();
        // 2/7 of 70 is 20, which lies on the first leg, 30 long.
        QTest::newRow("on the first leg") << 2.0 / 7 << QPointF(20, 0);
        QTest::newRow("at the corner") << 3.0 / 7 << QPointF(30, 0);
        // 5/7 of 70 is 50: the first leg uses up 30 and the remaining 20 go down the second one,
        // to (30, 20).
        QTest::newRow("on the second leg") << 5.0 / 7 << QPointF(30, 20);
        QTest::newRow("all") << 1.0 << QPointF(30, 40);
    }

    void trimKeepsTheDrawnFraction()
    {
        QFETCH(qreal, fraction);
        QFETCH(QPointF, last);
        QPainterPath line;
        line.moveTo(0, 0);
        line.lineTo(30, 0);
        line.lineTo(30, 40);
        const QPainterPath drawn = GlyphPaths::trimmed(line, fraction);
        // A null point in the table stands for "nothing drawn". A row that really ended at the
        // origin would be taken for it, so the line under test must not end there.
        if (last.isNull()) {
            QVERIFY(drawn.isEmpty());
            return;
        }
        // The current position is the end point of the last element, which for a trimmed path is
        // how far the pen got.
        const QPointF end = drawn.currentPosition();
        QVERIFY2(std::abs(end.x() - last.x()) < 1e-6 && std::abs(end.y() - last.y()) < 1e-6,
                 qPrintable(u"%1,%2"_s.arg(end.x()).arg(end.y())));
    }

    void glyphsDrawMidWayAndAtRest()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(glyphsQml, {420, 240}));
        QObject *root = screen.rootObject();
        auto *check = root->property("check").value<QQuickItem *>();
        auto *merge = root->property("merge").value<QQuickItem *>();
        QVERIFY(check && merge);

        // Six items start 45 ms apart, the first after 60 ms.
        for (int i = 0; i < 6; ++i) {
            QQuickItem *item = screen.item(u"arrive%1"_s.arg(i));
            QVERIFY(item);
            // The delays run 60, 105, 150 and so on up to 285 ms for the item with index 5.
            QCOMPARE(item->property("arrival").value<QObject *>()->property("delay").toInt(), 60 + 45 * i);
        }

        // The stroke, the dot and the item with the longest delay stand for the whole scene here.
        // They are compared with exactly 1, so a value still on its way does not pass.
        QVERIFY(screen.waitUntil([&] {
            return check->property("stroke").toReal() == 1 && merge->property("dot").toReal() == 1
                   && screen.item(u"arrive5"_s)->opacity() == 1;
        }, u"the glyphs at rest"_s));
        QVERIFY(screen.render(u"glyphs"_s, u"at-rest"_s));
        // Each item rose and grew through its own two transforms.
        QQmlListReference transforms(screen.item(u"arrive3"_s), "transform");
        QCOMPARE(transforms.count(), 2);

        // The disc is green around the check; the check is dark.
        QImage shot = screen.window()->grabWindow();
        // Window pixel (26, 42) is the point (3, 11) inside the unscaled check glyph. That is left
        // of the mark, which starts at x = 7, so the pixel shows the bare disc.
        const QColor disc = shot.pixelColor(20 + 6, 20 + 22);
        QVERIFY2(disc.green() > disc.red() && disc.green() > 120, qPrintable(disc.name()));
        // The lowest point of the mark, taken from an 8 x 8 frame at (7, 7): (10.04, 14.36)
        // unscaled, doubled and cut to (20, 28), plus the glyph's offset of 20. One pixel is taken
        // off y to stay within the stroke, giving (40, 47).
        const QColor stroke = shot.pixelColor(20 + int(2 * (7 + 0.38 * 8)), 20 + int(2 * (7 + 0.92 * 8)) - 1);
        QVERIFY2(stroke.lightness() < 90, qPrintable(stroke.name()));

        // A new key restarts from a small disc and no check.
        check->setProperty("key", u"b"_s);
        // Read right after the key changes, with no event loop turn in between, so these are the
        // values the replay starts from.
        QCOMPARE(check->property("circle").toReal(), 0.3);
        QCOMPARE(check->property("stroke").toReal(), 0.0);
        merge->setProperty("key", u"b"_s);
        QCOMPARE(merge->property("progress").toReal(), 0.0);
        QCOMPARE(merge->property("dot").toReal(), 0.0);

        // Mid-way, held still for the picture once the replay is over.
        QVERIFY(screen.waitUntil([&] {
            return check->property("stroke").toReal() == 1 && merge->property("dot").toReal() == 1;
        }, u"the replay over"_s));
        // Values written while the replay still ran would be overwritten by its next step, which
        // is why the wait above comes first.
        check->setProperty("circle", 0.8);
        check->setProperty("stroke", 0.5);
        merge->setProperty("progress", 0.5);
        merge->setProperty("dot", 0.0);
        QVERIFY(screen.render(u"glyphs"_s, u"mid-way"_s));
        QVERIFY(screen.allControlsNamed());
    }

    void reduceMotionShowsEverythingAtOnce()
    {
        // Switched on before the scene is loaded, so the glyphs and items are created with it
        // already in force.
        Motion::instance()->setReduceMotion(true);
        ScreenTest screen;
        QVERIFY(screen.loadText(glyphsQml, {420, 240}));
        QObject *root = screen.rootObject();
        auto *check = root->property("check").value<QQuickItem *>();
        auto *merge = root->property("merge").value<QQuickItem *>();
        // No waiting here, on purpose: the end values must be there as soon as the scene is
        // loaded.
        QCOMPARE(check->property("circle").toReal(), 1.0);
        QCOMPARE(check->property("stroke").toReal(), 1.0);
        QCOMPARE(merge->property("progress").toReal(), 1.0);
        QCOMPARE(merge->property("dot").toReal(), 1.0);
        for (int i = 0; i < 6; ++i) {
            QQuickItem *item = screen.item(u"arrive%1"_s.arg(i));
            QObject *arrival = item->property("arrival").value<QObject *>();
            // The stagger of 60 + 45 * i ms is gone, so the last item does not start later than
            // the first.
            QCOMPARE(arrival->property("delay").toInt(), 0);
            // Neither moved nor scaled, whatever the fade.
            QCOMPARE(arrival->property("rise").value<QObject *>()->property("y").toReal(), 0.0);
            QCOMPARE(arrival->property("grow").value<QObject *>()->property("xScale").toReal(), 1.0);
        }
        // The fade is the one part that may still take time under reduce motion, so the opacity is
        // waited for and not read at once.
        QVERIFY(screen.waitUntil([&] { return screen.item(u"arrive5"_s)->opacity() == 1; },
                                 u"the items faded in"_s));
    }
};

QTEST_MAIN(GlyphsTest)
#include "tst_glyphs.moc"
