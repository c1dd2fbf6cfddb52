/*
 * Runs table-driven checks on the helpers that turn raw values into what the views show, from key
 * caps and status words to dot-matrix digits. Each slot ending in _data fills a table, and Qt Test
 * calls the slot of the same name once per row, where QFETCH reads the columns back by name. The
 * helpers get literals and the tests share no state. The dot tests go from whether a text can be
 * drawn, through its width, to single lit cells.
 */
#include "Design/DotFont.h"
#include "Design/Facts.h"

#include <QtTest>

class TestFacts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keycaps_data();
    void keycaps();
    void diffBlocks_data();
    void diffBlocks();
    void metaLineDropsEmptyParts();
    void statusLabels_data();
    void statusLabels();
    void glyphIds_data();
    void glyphIds();
    void dotSupport_data();
    void dotSupport();
    void dotLayout_data();
    void dotLayout();
    void dotLayoutPlacesGlyphs();
};

// Blanks and plus signs separate caps, while symbols split off with no separator at all: "⇧⌘P"
// gives three caps and "⌘Enter" gives two.
void TestFacts::keycaps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("caps");
    QTest::newRow("symbol and word") << QStringLiteral("⌘ Enter") << QStringList{"⌘", "Enter"};
    QTest::newRow("symbols together") << QStringLiteral("⇧⌘P") << QStringList{"⇧", "⌘", "P"};
    QTest::newRow("symbol and letter") << QStringLiteral("⌘K") << QStringList{"⌘", "K"};
    QTest::newRow("words stay whole") << QStringLiteral("Esc  Tab") << QStringList{"Esc", "Tab"};
    QTest::newRow("shortcut joined by plus") << QStringLiteral("Ctrl+Shift+K") << QStringList{"Ctrl", "Shift", "K"};
    QTest::newRow("alt and enter") << QStringLiteral("Ctrl+Alt+Enter") << QStringList{"Ctrl", "Alt", "Enter"};
    QTest::newRow("digit key") << QStringLiteral("Ctrl+Shift+1") << QStringList{"Ctrl", "Shift", "1"};
    QTest::newRow("punctuation key") << QStringLiteral("Ctrl+,") << QStringList{"Ctrl", ","};
    // The first plus joins and the second is the key itself, so splitting on each plus and
    // dropping empty parts would lose a cap.
    QTest::newRow("plus key") << QStringLiteral("Ctrl++") << QStringList{"Ctrl", "+"};
    QTest::newRow("plus alone") << QStringLiteral("+") << QStringList{"+"};
    QTest::newRow("function key") << QStringLiteral("F12") << QStringList{"F12"};
    QTest::newRow("function key joined") << QStringLiteral("Shift+F1") << QStringList{"Shift", "F1"};
    QTest::newRow("digits after other letters") << QStringLiteral("X12") << QStringList{"X", "1", "2"};
    QTest::newRow("named keys") << QStringLiteral("Backspace Del Home End PgUp PgDown Space")
                                << QStringList{"Backspace", "Del", "Home", "End", "PgUp", "PgDown", "Space"};
    QTest::newRow("arrows") << QStringLiteral("Alt+↑ ↓") << QStringList{"Alt", "↑", "↓"};
    QTest::newRow("symbol before word") << QStringLiteral("⌘Enter") << QStringList{"⌘", "Enter"};
    // A letter outside ASCII has to count as part of the word, or the ç would break this into
    // several caps.
    QTest::newRow("accented word") << QStringLiteral("Espaço") << QStringList{"Espaço"};
    QTest::newRow("one character") << QStringLiteral(" K ") << QStringList{"K"};
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("spaces") << QStringLiteral("   ") << QStringList{};
}

void TestFacts::keycaps()
{
    QFETCH(QString, text);
    QFETCH(QStringList, caps);
    QCOMPARE(Facts::splitKeys(text), caps);
}

// Line counts go in and block counts come out. The number of blocks grows with the size of the
// change, from one for 5 lines to five for 900. With 1 and 999 the single added line still gets a
// block and red takes four.
void TestFacts::diffBlocks_data()
{
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("red");
    QTest::newRow("nothing") << 0 << 0 << 0 << 0;
    QTest::newRow("5 added") << 5 << 0 << 1 << 0;
    QTest::newRow("4 deleted") << 0 << 4 << 0 << 1;
    QTest::newRow("6 and 3") << 6 << 3 << 0 << 1;
    QTest::newRow("30 and 10") << 30 << 10 << 1 << 1;
    QTest::newRow("1 and 999") << 1 << 999 << 1 << 4;
    QTest::newRow("900 added") << 900 << 0 << 5 << 0;
    QTest::newRow("half of four rounds away from zero") << 250 << 250 << 2 << 2;
    QTest::newRow("negative counts") << -3 << -4 << 0 << 0;
}

void TestFacts::diffBlocks()
{
    QFETCH(int, added);
    QFETCH(int, deleted);
    QFETCH(int, green);
    QFETCH(int, red);
    const auto [g, r] = Facts::splitBlocks(added, deleted);
    QCOMPARE(g, green);
    QCOMPARE(r, red);
}

// An invalid QVariant and a null QString both count as empty and leave no separator behind: four
// parts go in, two come out joined by one dot.
void TestFacts::metaLineDropsEmptyParts()
{
    Facts facts;
    QCOMPARE(facts.metaLine({QStringLiteral("Claude Code"), QVariant(), QString(), QStringLiteral("porta 3001")}),
             QStringLiteral("Claude Code · porta 3001"));
    // QString treats null and empty as equal, so either form of an empty line passes.
    QCOMPARE(facts.metaLine({}), QString());
}

// The views take a status as its raw text or its index; both read the same
// words as the replies to agents, and nothing unknown shows as a real state.
void TestFacts::statusLabels_data()
{
    QTest::addColumn<QVariant>("status");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::newRow("running") << QVariant(QStringLiteral("running")) << QStringLiteral("Trabalhando") << QStringLiteral("running");
    QTest::newRow("waiting by index") << QVariant(1) << QStringLiteral("Precisa de você") << QStringLiteral("waiting");
    QTest::newRow("review") << QVariant(QStringLiteral("review")) << QStringLiteral("Pronto pra revisar") << QStringLiteral("review");
    QTest::newRow("idle by index") << QVariant(3) << QStringLiteral("Parado") << QStringLiteral("idle");
    // The match is case sensitive: the capital R makes this text unknown, so it reads as idle.
    QTest::newRow("unknown text") << QVariant(QStringLiteral("Running")) << QStringLiteral("Parado") << QStringLiteral("idle");
    QTest::newRow("index past the end") << QVariant(4) << QStringLiteral("Parado") << QStringLiteral("idle");
    QTest::newRow("negative index") << QVariant(-1) << QStringLiteral("Parado") << QStringLiteral("idle");
    QTest::newRow("nothing") << QVariant() << QStringLiteral("Parado") << QStringLiteral("idle");
}

void TestFacts::statusLabels()
{
    QFETCH(QVariant, status);
    QFETCH(QString, label);
    QFETCH(QString, name);
    QCOMPARE(Facts().statusLabel(status), label);
    QCOMPARE(Facts().statusName(status), name);
}

void TestFacts::glyphIds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("two letters") << "ab" << QStringList{"0:a", "1:b"};
    // The position keeps repeated characters apart; without it both ids would be the same "a".
    QTest::newRow("repeated") << "aa" << QStringList{"0:a", "1:a"};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("12") << "12" << QStringList{"0:1", "1:2"};
}

void TestFacts::glyphIds()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ids);
    QCOMPARE(Facts::glyphIds(text), ids);
    // 12 -> 13 swaps only the second glyph; 9 -> 10 swaps the first and adds one
    const QStringList a = Facts::glyphIds(QStringLiteral("12"));
    const QStringList b = Facts::glyphIds(QStringLiteral("13"));
    QCOMPARE(a.first(), b.first());
    QVERIFY(a.last() != b.last());
}

void TestFacts::dotSupport_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("supported");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("clock") << "12:30" << true;
    QTest::newRow("tokens") << "1,5k" << true;
    QTest::newRow("money") << "$ 3.50" << true;
    QTest::newRow("percent and M") << "-12% 4M" << true;
    // One character outside the font refuses the whole text, even after two digits it can draw.
    QTest::newRow("other letter") << "12s" << false;
}

void TestFacts::dotSupport()
{
    QFETCH(QString, text);
    QFETCH(bool, supported);
    QCOMPARE(DotFont::supports(text), supported);
}

// A width is the glyphs plus one blank column between neighbours, so "12" takes 5 + 1 + 5 = 11. In
// "1,5k" the two digits and three gaps take 13 of the 19 columns, which leaves 6 for the comma and
// the k.
void TestFacts::dotLayout_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cols");
    QTest::newRow("1") << "1" << 5;
    QTest::newRow("12") << "12" << 11;
    QTest::newRow("1,5k") << "1,5k" << 19;
    QTest::newRow("nothing drawable") << "abc" << 0;
    // The skipped x leaves no gap of its own, so the width equals that of "12".
    QTest::newRow("skips unknown") << "1x2" << 11;
}

void TestFacts::dotLayout()
{
    QFETCH(QString, text);
    QFETCH(int, cols);
    const DotFont::Layout l = DotFont::layout(text);
    QCOMPARE(l.cols, cols);
    QCOMPARE(l.lit.size(), qsizetype(cols) * 7);
}

void TestFacts::dotLayoutPlacesGlyphs()
{
    // "1:" - the colon sits after a blank column, lit in rows 3 and 5
    const DotFont::Layout l = DotFont::layout(QStringLiteral("1:"));
    QCOMPARE(l.cols, 7);
    // Cells are stored row by row and counted from zero, so rows 3 and 5 in the note above are r =
    // 2 and r = 4. The upper colon dot is entry 2 * 7 + 6 = 20.
    auto lit = [&](int r, int c) { return l.lit.at(r * l.cols + c); };
    QVERIFY(lit(0, 2));  // top of the 1
    QVERIFY(!lit(0, 5)); // the gap
    QVERIFY(lit(2, 6) && lit(4, 6));
    QVERIFY(!lit(3, 6));
    // 12:59 -> 13:00 keeps the colon's column lit
    const auto a = DotFont::layout(QStringLiteral("12:59"));
    const auto b = DotFont::layout(QStringLiteral("13:00"));
    QCOMPARE(a.cols, b.cols);
    // Two digits, each followed by a gap, fill columns 0 to 11, which puts the colon at 12.
    QVERIFY(a.lit.at(2 * a.cols + 12) && b.lit.at(2 * b.cols + 12));
}

// This main creates no application object, so the helpers tested here must work without one.
QTEST_APPLESS_MAIN(TestFacts)
#include "tst_facts.moc"
