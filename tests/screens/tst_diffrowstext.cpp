// The rules behind the diff rows: a line's changed-word ranges turned into
// marked runs, the sign and fold texts, the entrance
// of fresh rows, and the change ruler's marks, band and click.

#include "Review/DiffRows/DiffRowFacts.h"
#include "Review/DiffRows/DiffRowText.h"
#include "Review/DiffRows/RulerRule.h"

#include <QtTest>

using DiffRowText::Range;
using DiffRowText::Run;

// Tables of input and expected result pin down pure functions: texts and numbers go in, and no
// window or event loop is involved. The first tests cover how a line's text and its highlight
// ranges become plain and marked runs, and which kinds of line may have ranges at all. The later
// ones work on the ruler, where positions and lengths are fractions of the diff that get scaled to
// a 300-high ruler. The declarations here let the list and struct types travel through QVariant,
// which the test tables need for their columns.
Q_DECLARE_METATYPE(QList<Run>)
Q_DECLARE_METATYPE(QList<Range>)
Q_DECLARE_METATYPE(QList<RulerRule::Tick>)
Q_DECLARE_METATYPE(RulerRule::Tick)
Q_DECLARE_METATYPE(QList<RulerRule::Bar>)

namespace {

// "[x]" marks a marked run, anything else is plain: "a[bc]d".
QList<Run> runsFrom(const QString &pattern)
{
    // Brackets are switches and never reach the output, so a pattern can't show a literal bracket.
    // "a[bc]d" gives a plain "a", a marked "bc" and a plain "d".
    QList<Run> out;
    QString current;
    bool marked = false;
    for (const QChar c : pattern) {
        if (c == u'[' || c == u']') {
            // Without this check a pattern that opens with "[" would expect an empty plain run
            // first, as in "[one] two [three]".
            if (!current.isEmpty())
                out << Run{current, marked};
            current.clear();
            marked = c == u'[';
        } else {
            current += c;
        }
    }
    // No bracket follows the last piece of plain text, so it is flushed here. An empty pattern
    // gives an empty list.
    if (!current.isEmpty())
        out << Run{current, marked};
    return out;
}

} // namespace

// Qt Test calls each _data slot first, then runs the slot of the same name once per row. QFETCH
// finds a column by the variable's name, so the two must stay the same.
class DiffRowsTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Range>>("ranges");
        QTest::addColumn<QList<Run>>("expected");

        // Ranges count from zero and leave out their end: 3 to 7 marks the characters 3, 4, 5 and
        // 6, "defg".
        QTest::newRow("a range inside an eight-character line")
            << "abcdefgh" << QList<Range>{{3, 7}} << runsFrom("abc[defg]h");
        QTest::newRow("a range past the end is cut there")
            << "abcdefgh" << QList<Range>{{5, 20}} << runsFrom("abcde[fgh]");
        QTest::newRow("a range starting at the end marks nothing")
            << "abcdefgh" << QList<Range>{{8, 10}} << runsFrom("abcdefgh");
        QTest::newRow("two ranges, given out of order")
            << "one two three" << QList<Range>{{8, 13}, {0, 3}} << runsFrom("[one] two [three]");
        // Ranges count the characters a reader sees, not UTF-16 units. This emoji takes four
        // units, yet it is index 1 alone and "b" is index 2.
        QTest::newRow("emoji with a skin tone is one character")
            << QString::fromUtf8("a👍🏽b") << QList<Range>{{1, 2}} << runsFrom(QString::fromUtf8("a[👍🏽]b"));
        QTest::newRow("a family joined by ZWJ is one character")
            << QString::fromUtf8("x👨‍👩‍👧y") << QList<Range>{{2, 3}}
            << runsFrom(QString::fromUtf8("x👨‍👩‍👧[y]"));
        QTest::newRow("a combining accent stays with its letter")
            << QString::fromUtf8("cafe\u0301 bom") << QList<Range>{{3, 4}}
            << runsFrom(QString::fromUtf8("caf[e\u0301] bom"));
        QTest::newRow("CJK characters count one each")
            << QString::fromUtf8("漢字テスト") << QList<Range>{{2, 5}} << runsFrom(QString::fromUtf8("漢字[テスト]"));
        // Indexes refer to the text before tabs are expanded: "x" is index 1 here, although it is
        // shown in column 4.
        QTest::newRow("a leading tab becomes four spaces")
            << "\tx = 1" << QList<Range>{{1, 2}} << runsFrom("    [x] = 1");
        // Tab stops are four columns apart, so a tab after two characters fills just columns 2 and
        // 3. Both spaces come from one source character and are marked together.
        QTest::newRow("a tab goes to the next tab column")
            << "ab\tc" << QList<Range>{{2, 3}} << runsFrom("ab[  ]c");
        QTest::newRow("markup-looking text stays as it is")
            << "<b>&amp;</b>" << QList<Range>{{3, 8}} << runsFrom("<b>[&amp;]</b>");
        QTest::newRow("an empty line has no runs") << "" << QList<Range>{{0, 1}} << QList<Run>{};
    }
    void runs()
    {
        QFETCH(QString, text);
        QFETCH(QList<Range>, ranges);
        QFETCH(QList<Run>, expected);
        QCOMPARE(DiffRowText::runs(text, ranges), expected);
    }

    void lineMarksOnlyChangedLines_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("highlights");
        QTest::addColumn<bool>("marked");

        // A highlight may be a [start, end] pair or a map with those keys. The inner list is
        // wrapped in a QVariant so that it stays a single element of the outer list.
        const QVariant pairs = QVariantList{QVariant(QVariantList{0, 2})};
        const QVariant maps = QVariantList{QVariantMap{{"start", 1}, {"end", 3}}};
        QTest::newRow("added line with ranges") << "add" << pairs << true;
        QTest::newRow("deleted line with ranges as maps") << "del" << maps << true;
        QTest::newRow("context line: ranges ignored") << "ctx" << pairs << false;
        QTest::newRow("hunk line: ranges ignored") << "hunk" << pairs << false;
        QTest::newRow("added line without ranges") << "add" << QVariant(QVariantList{}) << false;
        // A pair with one number and a bare string are both dropped, leaving no range to show.
        QTest::newRow("malformed ranges") << "add" << QVariant(QVariantList{QVariantList{1}, "x"}) << false;
    }
    void lineMarksOnlyChangedLines()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, highlights);
        QFETCH(bool, marked);
        // This checks only whether ranges survive; where they fall in the line is the business of
        // runs().
        QCOMPARE(!DiffRowText::shownRanges(kind, highlights).isEmpty(), marked);
    }

    void plainTexts()
    {
        QCOMPARE(DiffRowText::sign(u"add"_qs), u"+"_qs);
        // The deleted sign is U+2212, the true minus, so comparing it with an ASCII hyphen would
        // fail.
        QCOMPARE(DiffRowText::sign(u"del"_qs), QString(QChar(0x2212)));
        QCOMPARE(DiffRowText::sign(u"ctx"_qs), u" "_qs);
        QCOMPARE(DiffRowText::sign(u"info"_qs), u" "_qs);
        QCOMPARE(DiffRowText::foldLabel(1), u"1 linha igual"_qs);
        QCOMPARE(DiffRowText::foldLabel(2), u"2 linhas iguais"_qs);
        QCOMPARE(DiffRowText::foldLabel(12), u"12 linhas iguais"_qs);
        // An empty line is displayed as one space, whereas runs() gives no run for it.
        QCOMPARE(DiffRowText::display(QString()), u" "_qs);
        QCOMPARE(DiffRowText::display(u"\tif (x)"_qs), u"    if (x)"_qs);
    }

    void cascade_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<bool>("reduce");
        QTest::addColumn<bool>("animates");

        QTest::newRow("row 10, 0.1 s after the list") << 10 << 100 << false << true;
        // Two limits must both hold: an index below 48 and less than 600 ms since the list
        // appeared. The rows test each side of the index limit, and 600 ms itself is already too
        // late.
        QTest::newRow("row 47 is the last to cascade") << 47 << 0 << false << true;
        QTest::newRow("row 48 just appears") << 48 << 0 << false << false;
        QTest::newRow("0.7 s after the list") << 0 << 700 << false << false;
        QTest::newRow("exactly 0.6 s after") << 0 << 600 << false << false;
        QTest::newRow("reduce motion") << 0 << 0 << true << false;
    }
    void cascade()
    {
        QFETCH(int, index);
        QFETCH(int, afterMs);
        QFETCH(bool, reduce);
        QFETCH(bool, animates);
        // Both times are passed in, so the result depends on their difference and not on the clock
        // of the machine.
        const QDateTime since(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
        QCOMPARE(DiffRowFacts::cascadeAnimates(index, since, since.addMSecs(afterMs), reduce), animates);
    }

    void rulerPick_data()
    {
        QTest::addColumn<QList<RulerRule::Tick>>("ticks");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("block"); // -1: nothing

        // Scaled to 300, the ticks are centred at 75 and 225, so 150 is equally far from both. The
        // fractions are exact in binary, which keeps the tie free of rounding.
        const QList<RulerRule::Tick> two{{0, 0.125, 0.25, 1, 0}, {1, 0.625, 0.25, 0, 1}};
        QTest::newRow("no ticks: nothing") << QList<RulerRule::Tick>{} << 50.0 << -1;
        // The answer is the tick's block number, 4, and not its index in the list.
        QTest::newRow("one tick wins wherever") << QList<RulerRule::Tick>{{4, 0.9, 0.01, 1, 1}} << 0.0 << 4;
        QTest::newRow("a tie goes to the earlier tick") << two << 150.0 << 0;
        QTest::newRow("slightly above the middle") << two << 149.0 << 0;
        QTest::newRow("slightly below the middle") << two << 151.0 << 1;
        QTest::newRow("the very bottom") << two << 300.0 << 1;
    }
    void rulerPick()
    {
        QFETCH(QList<RulerRule::Tick>, ticks);
        QFETCH(double, y);
        QFETCH(int, block);
        QCOMPARE(RulerRule::pick(ticks, y, 300).value_or(-1), block);
    }

    void rulerGeometry()
    {
        // a one-line block in a 5,000-line diff is still 2 high
        QCOMPARE(RulerRule::markHeight(1.0 / 5000, 300), 2.0);
        // a block at the very end stays inside the ruler
        QCOMPARE(RulerRule::markTop(0.999, 300), 298.0);
        // 0.5 × 300 needs no correction. Above, 299.7 was pulled back to 298 to leave room for the
        // minimum height of 2.
        QCOMPARE(RulerRule::markTop(0.5, 300), 150.0);
        QVERIFY(!RulerRule::band(0, 1, 300));
        // A view that misses each end by a hair, 0.15 or less on this ruler, counts as showing
        // everything, so there is no band.
        QVERIFY(!RulerRule::band(0.0005, 0.9999, 300));
        // The view runs from 60 to 63, only 3 high; the band is raised to 10 and keeps its top.
        const auto small = RulerRule::band(0.2, 0.21, 300);
        QVERIFY(small);
        QCOMPARE(small->top, 60.0);
        QCOMPARE(small->height, 10.0);
        QCOMPARE(RulerRule::accessibleName(0), u"Régua de mudanças, 0 trechos"_qs);
        QCOMPARE(RulerRule::accessibleName(1), u"Régua de mudanças, 1 trechos"_qs);
    }

    void rulerBars_data()
    {
        using Bar = RulerRule::Bar;
        QTest::addColumn<RulerRule::Tick>("tick");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<Bar>>("bars");

        // a 12-wide ruler 300 high; a block at 0.5 spanning 0.1
        QTest::newRow("deleted only: one red bar, inset")
            << RulerRule::Tick{3, 0.5, 0.1, 0, 2} << 0 << QList<Bar>{{2, 150, 8, 30, true, 0.7}};
        QTest::newRow("added only: one green bar, inset")
            << RulerRule::Tick{3, 0.5, 0.1, 2, 0} << 0 << QList<Bar>{{2, 150, 8, 30, false, 0.7}};
        // The inset of 2 on each side leaves 8 of the 12. Less the gap of 1, that is 7, or 3.5 per
        // bar, and the second starts at 2 + 3.5 + 1 = 6.5.
        QTest::newRow("both: red then green, 1 apart")
            << RulerRule::Tick{3, 0.5, 0.1, 1, 1} << 0
            << QList<Bar>{{2, 150, 3.5, 30, true, 0.7}, {6.5, 150, 3.5, 30, false, 0.7}};
        // The tick's block matches the current one, so the inset goes: (12 - 1) / 2 = 5.5 per bar.
        QTest::newRow("the current block: full width and opacity")
            << RulerRule::Tick{3, 0.5, 0.1, 1, 1} << 3
            << QList<Bar>{{0, 150, 5.5, 30, true, 1}, {6.5, 150, 5.5, 30, false, 1}};
        QTest::newRow("tiny and at the very end: 2 high, inside")
            << RulerRule::Tick{0, 0.999, 0.0001, 1, 0} << 5 << QList<Bar>{{2, 298, 8, 2, false, 0.7}};
    }
    void rulerBars()
    {
        QFETCH(RulerRule::Tick, tick);
        QFETCH(int, current);
        QFETCH(QList<RulerRule::Bar>, bars);
        QCOMPARE(RulerRule::bars({tick}, current, 12, 300), bars);
    }

    void rulerReadsTicksGivenAsMaps()
    {
        const QVariantList ticks{QVariantMap{{"block", 2}, {"position", 0.5}, {"length", 0.25}, {"added", 3}},
                                 QVariantMap{{"position", 0.1}}};
        // The first map has no "deleted" and reads as 0; the second holds only a position and
        // yields no tick.
        const QList<RulerRule::Tick> read = RulerRule::ticksFrom(ticks);
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE(read, (QList<RulerRule::Tick>{{2, 0.5, 0.25, 3, 0}}));
    }
};

// A core application is enough, as nothing here opens a window.
QTEST_GUILESS_MAIN(DiffRowsTextTest)
#include "tst_diffrowstext.moc"
