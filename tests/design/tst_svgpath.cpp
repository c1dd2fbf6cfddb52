/*
 * Checks the SVG path reader from its number scanner up to whole brand marks. Most tests feed path
 * text to SvgPath::parse and turn the resulting QPainterPath back into short strings or curve
 * counts, so an expected drawing can be written as plain text. Tables of rows supply the input,
 * and the slot of the same name without _data reads one row per run. The tests share no state
 * except the C locale, which one of them changes and puts back before its checks.
 */
#include "Design/BrandPaths.h"
#include "Design/SvgPath.h"

#include <QPainterPath>
#include <QtTest>

#include <clocale>
#include <cmath>

namespace {

// A path as text, one segment per entry: "M x y", "L x y", "C x1 y1 x2 y2 x y".
QStringList segments(const QPainterPath &path)
{
    // Values within 1e-9 of zero print as "0", so rounding dust or a negative zero cannot break a
    // text comparison. Other values keep six significant digits.
    auto num = [](qreal v) {
        if (std::abs(v) < 1e-9)
            v = 0;
        return QString::number(v, 'g', 6);
    };
    QStringList out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            out << QStringLiteral("M %1 %2").arg(num(e.x), num(e.y));
            break;
        case QPainterPath::LineToElement:
            out << QStringLiteral("L %1 %2").arg(num(e.x), num(e.y));
            break;
        // QPainterPath stores a cubic as three elements: the first control, the second control and
        // the end point. All three are read here, then i skips the two data elements so the loop
        // resumes at the next segment.
        case QPainterPath::CurveToElement: {
            const auto c2 = path.elementAt(i + 1);
            const auto end = path.elementAt(i + 2);
            out << QStringLiteral("C %1 %2 %3 %4 %5 %6")
                       .arg(num(e.x), num(e.y), num(c2.x), num(c2.y), num(end.x), num(end.y));
            i += 2;
            break;
        }
        // The cubic case has already consumed the data elements of a well-formed curve, so one met
        // on its own adds no text.
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return out;
}

// Counts cubics by their first element, so a curve of three elements adds 1.
int curveCount(const QPainterPath &path)
{
    int n = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        n += path.elementAt(i).type == QPainterPath::CurveToElement;
    return n;
}

// Returns where the cubics end, in drawing order. The end point sits two elements after the one
// that marks the curve.
QList<QPointF> curveEnds(const QPainterPath &path)
{
    QList<QPointF> ends;
    for (int i = 0; i < path.elementCount(); ++i)
        if (path.elementAt(i).type == QPainterPath::CurveToElement)
            ends << QPointF(path.elementAt(i + 2));
    return ends;
}

} // namespace

class TestSvgPath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numbers_data();
    void numbers();
    void commands_data();
    void commands();
    void quadraticsBecomeEquivalentCubics();
    void arcSegments_data();
    void arcSegments();
    void undersizedArcIsEnlarged();
    void stopsWhereItCannotRead_data();
    void stopsWhereItCannotRead();
    void hugeArcValuesDoNotCrash();
    void brandMarksParseWhole_data();
    void brandMarksParseWhole();
    void readsTheSameUnderTheBrazilianLocale();
    void fittingCentresOnTheShorterSide();
};

// restPos is the scanner's index after the read that yields no number. In "1.5.5" the second point
// cannot belong to 1.5, so it starts .5, and the scanner rests at 5, the end of the text.
void TestSvgPath::numbers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<double>>("expected");
    QTest::addColumn<int>("restPos");

    QTest::newRow("point start") << QByteArray("-.5") << QList<double>{-0.5} << 3;
    QTest::newRow("second point starts a number") << QByteArray("1.5.5") << QList<double>{1.5, 0.5} << 5;
    QTest::newRow("sign starts a number") << QByteArray("2-3") << QList<double>{2, -3} << 3;
    QTest::newRow("exponent") << QByteArray("1e3") << QList<double>{1000} << 3;
    QTest::newRow("signed exponent") << QByteArray("+.5E-1") << QList<double>{0.05} << 6;
    // An exponent needs digits. Without them the number is just 1 and the scanner rests on the "e"
    // at index 1, where a caller can still see it.
    QTest::newRow("e without digits stays") << QByteArray("1e") << QList<double>{1} << 1;
    QTest::newRow("e and sign without digits") << QByteArray("4e-x") << QList<double>{4} << 1;
    QTest::newRow("separators") << QByteArray(" ,\t\r\n7,8") << QList<double>{7, 8} << 8;
    QTest::newRow("lone point") << QByteArray(".") << QList<double>{} << 0;
    // The two blanks stay consumed but the sign is given back, so the index is 2 and not 3 or 0.
    QTest::newRow("lone sign goes back, separators stay skipped") << QByteArray("  -x") << QList<double>{} << 2;
    QTest::newRow("letter") << QByteArray("L") << QList<double>{} << 0;
}

void TestSvgPath::numbers()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<double>, expected);
    QFETCH(int, restPos);
    SvgPath::Scanner s(text);
    QList<double> read;
    // The loop ends at the first empty result. A scanner that returned a value without moving
    // forward would keep it running forever.
    while (const auto n = s.number())
        read << *n;
    QCOMPARE(read.size(), expected.size());
    for (int i = 0; i < read.size(); ++i)
        QVERIFY2(std::abs(read.at(i) - expected.at(i)) < 1e-12, qPrintable(QString::number(read.at(i))));
    QCOMPARE(int(s.pos), restPos);
}

// Expected entries use the text form of segments(), with relative coordinates already made
// absolute.
void TestSvgPath::commands_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("move then pairs are lines")
        << "M1 2 3 4 5 6" << QStringList{"M 1 2", "L 3 4", "L 5 6"};
    QTest::newRow("relative move then relative lines")
        << "m1 2 3 4 1 1" << QStringList{"M 1 2", "L 4 6", "L 5 7"};
    QTest::newRow("relative move at start counts from origin")
        << "m5 5" << QStringList{"M 5 5"};
    QTest::newRow("horizontal and vertical, repeated")
        << "M1 1 h2 3 V7 v-2" << QStringList{"M 1 1", "L 3 1", "L 6 1", "L 6 7", "L 6 5"};
    // Closing draws the line back to (10, 10). The second "M 10 10" comes from QPainterPath, which
    // opens a new subpath when something is drawn after a close, and l5 5 then counts from that
    // point to reach (15, 15).
    QTest::newRow("after close P is the subpath start")
        << "M10 10 L20 10 L20 20 Z l5 5"
        << QStringList{"M 10 10", "L 20 10", "L 20 20", "L 10 10", "M 10 10", "L 15 15"};
    QTest::newRow("cubic absolute and relative")
        << "M0 0 C1 2 3 4 5 6 c1 1 2 2 3 3"
        << QStringList{"M 0 0", "C 1 2 3 4 5 6", "C 6 7 7 8 8 9"};
    QTest::newRow("smooth cubic after a line uses P")
        << "M0 0 L10 0 S20 10 30 0" << QStringList{"M 0 0", "L 10 0", "C 10 0 20 10 30 0"};
    // The current point is (10, 0) and the last second control is (10, 10). Its mirror image is
    // (2*10 - 10, 2*0 - 10) = (10, -10), the first control of the new curve.
    QTest::newRow("smooth cubic after a cubic reflects its second control")
        << "M0 0 C0 10 10 10 10 0 S20 -10 20 0"
        << QStringList{"M 0 0", "C 0 10 10 10 10 0", "C 10 -10 20 -10 20 0"};
    QTest::newRow("relative smooth cubic chain")
        << "M0 0 c0 10 10 10 10 0 s10 -10 10 0"
        << QStringList{"M 0 0", "C 0 10 10 10 10 0", "C 10 -10 20 -10 20 0"};
    // Arc flags are one character long and need no separator, so after rotation 0 the run "1010,0"
    // reads as 1, 0, 10, 0. The row expects just the move, as commands() tests the curves of this
    // row separately.
    QTest::newRow("compact arc flags") << "M0 0a5,5 0 1010,0" << QStringList{"M 0 0"};
    QTest::newRow("zero radius arc is a line") << "M0 0 A0 5 0 0 1 10 0" << QStringList{"M 0 0", "L 10 0"};
    // (a zero-length line leaves no element; no curve is drawn)
    QTest::newRow("arc to the same point is a line") << "M3 4 A5 5 0 0 1 3 4 L6 4" << QStringList{"M 3 4", "L 6 4"};
    // A close takes no numbers, so the pair after it has no command to repeat. Parsing must end
    // there with the closed shape kept.
    QTest::newRow("numbers after close do not loop")
        << "M0 0 L1 1 Z 2 3" << QStringList{"M 0 0", "L 1 1", "L 0 0"};
}

void TestSvgPath::commands()
{
    QFETCH(QString, data);
    QFETCH(QStringList, expected);
    const QStringList got = segments(SvgPath::parse(data));
    // The inner control points of this arc are not round numbers, so the row is checked by its
    // number of segments and its end point.
    if (QTest::currentDataTag() == QLatin1String("compact arc flags")) {
        // large-arc 1, sweep 0, end (10, 0): a half circle in two segments ending at E
        QCOMPARE(got.first(), expected.first());
        // One move and two curves.
        QCOMPARE(got.size(), 3);
        QVERIFY2(got.last().endsWith(QLatin1String(" 10 0")), qPrintable(got.last()));
        return;
    }
    QCOMPARE(got, expected);
}

// For the first curve the controls are 2/3 of (6, 9) = (4, 6) and (12 - 4, 0 + 6) = (8, 6). With
// the reflected control (18, -9), the next pair is (12 + 4, -6) and (24 - 4, -6). After a line
// ending at (3, 0), the second control is 9 - 2/3 * 6 = 5.
void TestSvgPath::quadraticsBecomeEquivalentCubics()
{
    // Q from (0,0) with control (6,9) to (12,0) is the cubic with controls
    // P + 2/3 (Q - P) and E + 2/3 (Q - E).
    QCOMPARE(segments(SvgPath::parse(QStringLiteral("M0 0 Q6 9 12 0"))),
             (QStringList{"M 0 0", "C 4 6 8 6 12 0"}));
    // T after Q reflects the control: (24 - 6, 0 - 9) = (18, -9).
    QCOMPARE(segments(SvgPath::parse(QStringLiteral("M0 0 Q6 9 12 0 T24 0"))).last(),
             QStringLiteral("C 16 -6 20 -6 24 0"));
    // T after a line takes P as its control: a straight curve.
    QCOMPARE(segments(SvgPath::parse(QStringLiteral("M0 0 L3 0 T9 0"))).last(),
             QStringLiteral("C 3 0 5 0 9 0"));
    // relative quadratic and smooth forms
    QCOMPARE(segments(SvgPath::parse(QStringLiteral("M0 0 q6 9 12 0 t12 0"))),
             segments(SvgPath::parse(QStringLiteral("M0 0 Q6 9 12 0 T24 0"))));
}

void TestSvgPath::arcSegments_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("segments");
    QTest::addColumn<QPointF>("end");

    QTest::newRow("quarter turn is one segment") << "M10 0 A10 10 0 0 1 0 10" << 1 << QPointF(0, 10);
    QTest::newRow("half turn is two segments") << "M0 0 A5 5 0 0 1 10 0" << 2 << QPointF(10, 0);
    // from angle 0 to angle -2.5 degrees the long way round: 357.5 degrees
    QTest::newRow("just under a full turn is four segments")
        << "M10 0 A10 10 0 1 1 9.990482 -0.436194" << 4 << QPointF(9.990482, -0.436194);
    // Only the end point is an offset: (10 - 10, 0 + 10) = (0, 10), the same arc as in the first
    // row.
    QTest::newRow("relative arc") << "M10 0 a10 10 0 0 1 -10 10" << 1 << QPointF(0, 10);
}

void TestSvgPath::arcSegments()
{
    QFETCH(QString, data);
    // This number hides the segments() helper for the rest of the function.
    QFETCH(int, segments);
    QFETCH(QPointF, end);
    const QPainterPath path = SvgPath::parse(data);
    QCOMPARE(curveCount(path), segments);
    // last() needs a non-empty list. The count check above returns from the test on a mismatch,
    // and the rows all expect at least one curve.
    const QPointF last = curveEnds(path).last();
    QCOMPARE(last, end); // the last segment ends exactly at E
}

void TestSvgPath::undersizedArcIsEnlarged()
{
    // radius 1 cannot span 10 units: it grows to 5, a half circle around (5, 0)
    const QPainterPath path = SvgPath::parse(QStringLiteral("M0 0 A1 1 0 0 1 10 0"));
    QCOMPARE(curveCount(path), 2);
    const QPointF mid = curveEnds(path).first();
    // The upper and lower half circles both pass this distance check; the sign of y below tells
    // them apart.
    QVERIFY2(std::abs(QLineF(QPointF(5, 0), mid).length() - 5) < 1e-9, qPrintable(QString::number(mid.y())));
    // sweep 1 in y-down space passes through the top (y = -5)
    QVERIFY(std::abs(mid.y() + 5) < 1e-9);
}

// stoppedAt is a byte offset. If a command cannot be read whole, it is the offset of its letter;
// if the text is read to the end, it equals the size, as in the row with 7.
void TestSvgPath::stopsWhereItCannotRead_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("stoppedAt");

    QTest::newRow("half-read command draws nothing")
        << QByteArray("M0 0 L10 0 L5") << QStringList{"M 0 0", "L 10 0"} << 11;
    // The line to (5, 1) is complete before the "e", so it is drawn and the stop is at the "e"
    // itself, byte 9.
    QTest::newRow("e without digits ends the parse")
        << QByteArray("M0 0 L5 1e") << QStringList{"M 0 0", "L 5 1"} << 9;
    // A flag must be 0 or 1. The 2 drops the whole arc, the stop goes back to the "A" at byte 5,
    // and the valid line after it is not drawn either.
    QTest::newRow("bad arc flag")
        << QByteArray("M0 0 A5 5 0 2 0 10 0 L5 5") << QStringList{"M 0 0"} << 5;
    QTest::newRow("non-ASCII byte") << QByteArray("M0 0 L1 1 \xc3\xa9 L2 2") << QStringList{"M 0 0", "L 1 1"} << 10;
    QTest::newRow("text before any command") << QByteArray("10 10 L5 5") << QStringList{} << 0;
    QTest::newRow("separators then a command") << QByteArray(" \n,M1 1") << QStringList{"M 1 1"} << 7;
    QTest::newRow("empty") << QByteArray() << QStringList{} << 0;
}

void TestSvgPath::stopsWhereItCannotRead()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, expected);
    QFETCH(int, stoppedAt);
    // No row expects -1, so a parse that fails to report its position is caught.
    qsizetype at = -1;
    QCOMPARE(segments(SvgPath::parse(data, &at)), expected);
    QCOMPARE(int(at), stoppedAt);
}

// Squaring 1e308 overflows to infinity, squaring 1e-320 underflows to zero, and 1e999 is beyond
// the range of a double. The checks ask just for the opening move and leave the drawing of such
// arcs open.
void TestSvgPath::hugeArcValuesDoNotCrash()
{
    const QPainterPath a = SvgPath::parse(QByteArray("M0 0 A1e308 1e308 0 0 1 1e308 1e308 L1 1"));
    const QPainterPath b = SvgPath::parse(QByteArray("M0 0 A1e-320 1e308 45 1 1 1e300 -1e300"));
    const QPainterPath c = SvgPath::parse(QByteArray("M0 0 A5 5 1e999 0 1 10 0"));
    QVERIFY(a.elementCount() >= 1);
    QVERIFY(b.elementCount() >= 1);
    QVERIFY(c.elementCount() >= 1);
}

void TestSvgPath::brandMarksParseWhole_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("claude") << QByteArray(BrandPaths::claudeData());
    QTest::newRow("codex") << QByteArray(BrandPaths::openaiData());
    QTest::newRow("gemini") << QByteArray(BrandPaths::geminiData());
}

void TestSvgPath::brandMarksParseWhole()
{
    QFETCH(QByteArray, data);
    qsizetype at = -1;
    const QPainterPath path = SvgPath::parse(data, &at);
    // An unreadable command would end the parse early and leave a partial mark that could still
    // look plausible, so the stop position is compared first.
    QCOMPARE(at, data.size()); // read to the end, nothing dropped
    const QRectF box = path.boundingRect();
    // The marks are drawn in a 24 by 24 box. The 0.01 margin allows for rounding in curve extents.
    QVERIFY2(box.left() >= -0.01 && box.top() >= -0.01 && box.right() <= 24.01 && box.bottom() <= 24.01,
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(box.left()).arg(box.top()).arg(box.right()).arg(box.bottom())));
    QVERIFY(box.width() > 20 || box.height() > 20); // the mark fills its box
    // A new QPainterPath uses the odd-even rule, so the parser has to set winding fill itself.
    // Overlapping outlines would fill differently without it.
    QCOMPARE(path.fillRule(), Qt::WindingFill);
}

// The application takes the C library's locale from the environment; on a
// Brazilian system its decimal separator is a comma, which path data never is.
void TestSvgPath::readsTheSameUnderTheBrazilianLocale()
{
    // setlocale returns a pointer that a later call may overwrite, so the name is copied before
    // the locale changes.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    QVERIFY2(std::setlocale(LC_ALL, "pt_BR.UTF-8"),
             "the pt_BR.UTF-8 locale is missing: run scripts/install-deps.sh to generate it");
    // A reader that obeyed this locale would stop at the point and read 4 instead of 4.7144.
    SvgPath::Scanner s(QByteArray("4.7144 -.5e1"));
    const auto first = s.number();
    const auto second = s.number();
    const QPainterPath mark = SvgPath::parse(QByteArray(BrandPaths::claudeData()));
    // The locale belongs to the whole process. It is restored before the checks, because a failing
    // check returns at once and would leave the comma in force for later tests.
    std::setlocale(LC_ALL, before.c_str());

    QVERIFY(first && second);
    QCOMPARE(*first, 4.7144);
    QCOMPARE(*second, -5.0);
    QVERIFY(mark.boundingRect().width() > 20 || mark.boundingRect().height() > 20);
}

// The 24-unit box is scaled by the shorter side of the frame divided by 24, and the space left on
// the longer side is split evenly. The diagonal's two ends show both the offset and the scale.
void TestSvgPath::fittingCentresOnTheShorterSide()
{
    const QPainterPath diagonal = SvgPath::parse(QStringLiteral("M0 0 L24 24"));
    // a 48 x 24 frame: scale 1, centred horizontally
    const QPainterPath wide = BrandPaths::fitted(diagonal, QRectF(0, 0, 48, 24));
    QCOMPARE(QPointF(wide.elementAt(0)), QPointF(12, 0));
    QCOMPARE(QPointF(wide.elementAt(1)), QPointF(36, 24));
    // a 16-point mark is scaled by 16/24
    const QPainterPath small = BrandPaths::fitted(diagonal, QRectF(0, 0, 16, 16));
    QCOMPARE(QPointF(small.elementAt(1)), QPointF(16, 16));
    // a tall frame centres vertically
    const QPainterPath tall = BrandPaths::fitted(diagonal, QRectF(10, 0, 12, 40));
    // Scale 12/24 = 0.5 and top margin (40 - 12) / 2 = 14. The far corner is (10 + 12, 14 + 12) =
    // (22, 26).
    QCOMPARE(QPointF(tall.elementAt(0)), QPointF(10, 14));
    QCOMPARE(QPointF(tall.elementAt(1)), QPointF(22, 26));
}

// No application object is created, so code tested here must work without one.
QTEST_APPLESS_MAIN(TestSvgPath)
#include "tst_svgpath.moc"
