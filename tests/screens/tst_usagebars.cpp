// The usage bar and the window block drawn offscreen: the fill's width and
// colour at the thresholds, the elapsed-time marker kept inside the track,
// the block's words and colours for a pace, and pictures of bars at 0, 50,
// 90 and 100 % with blocks, dark and light.

#include "store/StoreTestEnv.h"
#include "support/ScreenTest.h"

#include "Design/Motion.h"
#include "Design/Theme.h"
#include "Model/UsageInfo.h"

#include <QQuickItem>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// Stands for "none" in the data tables. NaN is unequal even to itself, so the tests ask std::isnan
// about it instead of comparing with ==.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Walks the visual tree (childItems), not the QObject tree, depth first: each child is checked
// before its own descendants, and the first match wins. The scope itself is not a candidate, and
// the result is null when nothing below it bears the name.
QQuickItem *child(QQuickItem *scope, const QString &name)
{
    for (QQuickItem *c : scope->childItems()) {
        if (c->objectName() == name)
            return c;
        if (QQuickItem *deeper = child(c, name))
            return deeper;
    }
    return nullptr;
}

// Reads the colour through the property system, so it works for whatever item type the QML uses. A
// property name the item lacks gives an invalid QColor and no error.
QColor colorOf(QQuickItem *item, const char *property = "color")
{
    return item->property(property).value<QColor>();
}

// Builds a pace relative to the present moment: used is a percentage, elapsed a fraction of the
// window, and the two offsets are seconds from now. Both dates come from a single reading of the
// clock, so the distance between them is exactly the difference of the offsets. With nullopt,
// runsOutAt is left as UsagePace initialises it.
UsagePace paceOf(double used, double elapsed, qint64 resetIn, std::optional<qint64> runsOutIn)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    UsagePace p;
    p.used = used;
    p.elapsed = elapsed;
    p.resetsAt = now.addSecs(resetIn);
    if (runsOutIn)
        p.runsOutAt = now.addSecs(*runsOutIn);
    return p;
}

// The track is 200 wide, so each percent is worth 2 points; the expected widths in
// fillAndMarker_data depend on it. Neither used nor marker is set here, because the test assigns
// both.
const QByteArray kBar = R"(
    import QtQuick
    import Varnel.Design
    import Varnel.Screens
    Rectangle {
        color: Theme.panel
        UsageBar { objectName: "bar"; x: 20; y: 20; width: 200; height: 5 }
    })";

} // namespace

// Each test loads its own small QML scene, sets properties on the loaded items, waits for a frame
// and then looks up the inner parts by objectName. Those names (usageFill, usageMarker,
// blockPercent and so on) are therefore a contract with the QML: renaming one there makes the
// lookup return null.
class UsageBarsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        Motion::instance()->setReduceMotion(true); // still pictures
    }
    // Runs after every data row as well as after every plain test, so a mode changed by one case
    // does not reach the next. Reduce motion, in contrast, is set once for the whole run.
    void cleanup() { Theme::instance()->setMode(u"dark"_s); }

    void fillAndMarker_data()
    {
        QTest::addColumn<double>("used");      // NaN: none
        QTest::addColumn<double>("marker");    // NaN: none
        QTest::addColumn<bool>("filled");
        QTest::addColumn<double>("fillWidth");
        QTest::addColumn<QString>("tone");     // the theme colour's name
        QTest::addColumn<double>("markerX");   // NaN: no marker

        // Without a reading the fill must be hidden, so the width and tone of this row are
        // placeholders that are not compared. The marker is independent of the reading: 0.5 x 200
        // less half of a 1.5-wide marker gives 99.25.
        QTest::newRow("no reading") << kNaN << 0.5 << false << 0.0 << u""_s << 99.25;
        QTest::newRow("0%: a dot") << 0.0 << kNaN << true << 5.0 << u"text3"_s << kNaN;
        // A negative reading counts as 0: the fill keeps a minimum width of 5, equal to the bar's
        // height.
        QTest::newRow("below zero: a dot") << -3.0 << kNaN << true << 5.0 << u"text3"_s << kNaN;
        QTest::newRow("59.9") << 59.9 << kNaN << true << 119.8 << u"text3"_s << kNaN;
        // The tone changes at exactly 60 and again at exactly 85, which is why 59.9 and 84.99 are
        // tested beside them. Centred on 0 the marker would start at -0.75, so it is held at 0.
        QTest::newRow("60") << 60.0 << 0.0 << true << 120.0 << u"amber"_s << 0.0;
        // Centred on the track's end the marker would start at 199.25 and stick out, so it is held
        // at 200 - 1.5 = 198.5.
        QTest::newRow("84.99") << 84.99 << 1.0 << true << 169.98 << u"amber"_s << 198.5;
        QTest::newRow("85") << 85.0 << kNaN << true << 170.0 << u"delText"_s << kNaN;
        // 130 % would be 260 points, so the width is capped at the track's 200. The marker at
        // 0.001 would start at 0.2 - 0.75, below zero, and is held at 0.
        QTest::newRow("130: the whole track") << 130.0 << 0.001 << true << 200.0 << u"delText"_s << 0.0;
    }

    void fillAndMarker()
    {
        QFETCH(double, used);
        QFETCH(double, marker);
        QFETCH(bool, filled);
        QFETCH(double, fillWidth);
        QFETCH(QString, tone);
        QFETCH(double, markerX);

        ScreenTest screen;
        QVERIFY(screen.loadText(kBar, {240, 40}));
        QQuickItem *bar = screen.item(u"bar"_s);
        QVERIFY(bar);
        bar->setProperty("used", used);
        bar->setProperty("marker", marker);
        QVERIFY(screen.nextFrame());

        QQuickItem *fill = child(bar, u"usageFill"_s);
        QQuickItem *mark = child(bar, u"usageMarker"_s);
        QCOMPARE(fill->isVisible(), filled);
        if (filled) {
            // The fill grows to its width (a short animation).
            QVERIFY(screen.waitUntil([&] { return qFuzzyCompare(fill->width(), fillWidth); }, u"the fill's width"_s));
            // The tone is the name of a Theme property, read anew at each poll, so the row follows
            // the palette and holds no colour value of its own.
            QVERIFY(screen.waitUntil([&] {
                return colorOf(fill) == Theme::instance()->property(tone.toLatin1()).value<QColor>();
            }, u"the fill's colour"_s));
        }
        QCOMPARE(mark->isVisible(), !std::isnan(markerX));
        if (!std::isnan(markerX)) {
            // For the rows that expect 0 the match must be exact, since QCOMPARE's tolerance for
            // doubles is relative and shrinks to nothing at zero.
            QCOMPARE(mark->x(), markerX);
            // The marker overshoots the 5-high track by 2 on both sides: it starts at -2 and ends
            // at -2 + 9 = 7.
            QCOMPARE(mark->height(), 9.0);
            QCOMPARE(mark->y(), -2.0);
        }
    }

    void blockWords_data()
    {
        QTest::addColumn<double>("used");
        QTest::addColumn<bool>("runsOut");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("percentTone");
        QTest::addColumn<QString>("forecastTone");

        // A half goes up: rounding halves to the even neighbour would show 42%.
        QTest::newRow("42.5 rounds up") << 42.5 << false << u"43%"_s << u"text2"_s << u"text4"_s;
        // The number shown is rounded but the tone is chosen from the raw value. 84.6 reads 85%
        // and is still below the threshold of 85, so it stays text2. The forecast's amber depends
        // on runsOut, not on the percentage.
        QTest::newRow("84.6 shows 85 but is not red") << 84.6 << true << u"85%"_s << u"text2"_s << u"amber"_s;
        QTest::newRow("85 is red") << 85.0 << true << u"85%"_s << u"delText"_s << u"amber"_s;
    }

    void blockWords()
    {
        QFETCH(double, used);
        QFETCH(bool, runsOut);
        QFETCH(QString, percent);
        QFETCH(QString, percentTone);
        QFETCH(QString, forecastTone);

        ScreenTest screen;
        QVERIFY(screen.loadText(R"(
            import QtQuick
            import Varnel.Design
            import Varnel.Screens
            Rectangle {
                color: Theme.raised
                UsageWindowBlock { objectName: "block"; x: 14; y: 14; width: 300; title: "5 horas" }
            })",
                                {328, 80}));
        QQuickItem *block = screen.item(u"block"_s);
        QVERIFY(block);
        // The extra 30 seconds are slack. The remaining time is worked out a little after the pace
        // is built, and it still reads 2h 7m as long as less than 30 seconds have passed; with
        // exactly 2h 7m it would drop to 2h 6m at once.
        const UsagePace pace = paceOf(used, 0.5, 2 * 3600 + 7 * 60 + 30, runsOut ? std::optional<qint64>(600) : std::nullopt);
        block->setProperty("pace", QVariant::fromValue(pace));
        QVERIFY(screen.nextFrame());

        const auto text = [&](const char *name) { return child(block, QString::fromLatin1(name)); };
        const auto themed = [](const QString &token) { return Theme::instance()->property(token.toLatin1()).value<QColor>(); };
        QCOMPARE(text("blockTitle")->property("text").toString(), u"5 horas"_s);
        QCOMPARE(text("blockRemaining")->property("text").toString(), u"renova em 2h 7m"_s);
        QCOMPARE(text("blockPercent")->property("text").toString(), percent);
        QCOMPARE(colorOf(text("blockPercent")), themed(percentTone));
        // Compared with the pace's own wording, so this checks that the block shows that text, not
        // what the text says.
        QCOMPARE(text("blockPace")->property("text").toString(), pace.paceText());
        // Only the beginning is compared, because what follows "acaba " depends on the moment the
        // test runs.
        QVERIFY(text("blockForecast")->property("text").toString().startsWith(
            runsOut ? u"No ritmo de agora, acaba "_s : u"No ritmo de agora, dura até renovar"_s));
        QCOMPARE(colorOf(text("blockForecast")), themed(forecastTone));
        // The bar inside follows the pace: elapsed half-way on 300 points.
        QQuickItem *marker = child(block, u"usageMarker"_s);
        // The same rule as in fillAndMarker on a wider track: 0.5 x 300 - 0.75 = 149.25.
        QCOMPARE(marker->x(), 149.25);
    }

    void pictures()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(R"(
            import QtQuick
            import Varnel.Design
            import Varnel.Screens
            Rectangle {
                color: Theme.panel
                Column {
                    x: 20; y: 20
                    spacing: 14
                    UsageBar { objectName: "b0"; width: 300; height: 5; used: 0 }
                    UsageBar { objectName: "b50"; width: 300; height: 5; used: 50; marker: 0.4 }
                    UsageBar { objectName: "b90"; width: 300; height: 5; used: 90; marker: 0.7 }
                    UsageBar { objectName: "b100"; width: 300; height: 5; used: 100; marker: 1 }
                    UsageBar { objectName: "none"; width: 300; height: 5; marker: 0 }
                    Rectangle {
                        width: 328; height: blocks.implicitHeight + 28
                        radius: 12
                        color: Theme.raised
                        border.color: Theme.hairline
                        Column {
                            id: blocks
                            x: 14; y: 14
                            spacing: 12
                            UsageWindowBlock { objectName: "short"; width: 300; title: "5 horas" }
                            UsageWindowBlock { objectName: "week"; width: 300; title: "Semana" }
                        }
                    }
                }
            })",
                                {370, 320}));
        QQuickItem *shortBlock = screen.item(u"short"_s);
        QQuickItem *weekBlock = screen.item(u"week"_s);
        QVERIFY(shortBlock && weekBlock);
        // The session block is the one that runs out early: 2400 seconds (40 minutes) from now,
        // well before the renewal at 8100 seconds (2h 15m). The week block has no such moment, so
        // the picture holds both kinds of forecast.
        shortBlock->setProperty("pace", QVariant::fromValue(paceOf(72, 0.55, 8100, 2400)));
        weekBlock->setProperty("pace", QVariant::fromValue(paceOf(31, 0.5, 3 * 86400 + 5 * 3600, std::nullopt)));
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"usagebars"_s, u"levels"_s));
    }
};

QTEST_MAIN(UsageBarsTest)
#include "tst_usagebars.moc"
