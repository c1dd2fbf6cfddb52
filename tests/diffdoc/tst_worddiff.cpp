// Word marks inside a changed line: tokens, the comparison with its token
// cap and its share threshold, and the merged ranges, all counted in
// user-perceived characters.

#include "DiffDoc/WordDiff.h"

#include <QtTest>

namespace {

// "4-5 8-11": the ranges as the tables write them.
QString rangesText(const QList<IntRange> &ranges)
{
    QStringList parts;
    for (const IntRange &range : ranges)
        parts.append(QStringLiteral("%1-%2").arg(range.lower).arg(range.upper));
    return parts.join(u' ');
}

// n words joined by single blanks: 2n - 1 tokens.
QString words(int n, const QString &last = QStringLiteral("fim"))
{
    // The numbered words are the same for a given n, so two calls that differ in last differ in
    // their final word alone. words(3) is "w0 w1 fim", five tokens.
    QStringList list;
    for (int i = 0; i < n - 1; ++i)
        list.append(QStringLiteral("w%1").arg(i));
    list.append(last);
    return list.join(u' ');
}

// Stands in a table for no result at all: a line is over the cap, or too little is shared. An
// empty text means something else, a result without ranges, as for equal lines.
const QString nil = QStringLiteral("nil");

// The comparison written out plainly, on token texts with a full table: the
// real one, which numbers tokens and skips the table over a common opening,
// must mark the same characters.
std::optional<WordDiff::RangesPair> plainCompare(const QString &oldText, const QString &newText, int cap)
{
    // Equality is settled before the cap is looked at, so two lines of any length that differ just
    // in how their accents are stored give an empty pair, not a refusal.
    if (oldText.normalized(QString::NormalizationForm_C) == newText.normalized(QString::NormalizationForm_C))
        return WordDiff::RangesPair{};
    const QStringList a = WordDiff::tokens(oldText);
    const QStringList b = WordDiff::tokens(newText);
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    // The cap holds for each side by itself, not for their sum, and a line of exactly cap tokens
    // still passes. It also bounds the table built below.
    if (n > cap || m > cap)
        return std::nullopt;
    // Matched by normalized text, so a composed accent equals a decomposed one. The tokens
    // themselves stay as written, because the ranges are counted over them.
    auto same = [&](qsizetype i, qsizetype j) {
        return a[i].normalized(QString::NormalizationForm_C) == b[j].normalized(QString::NormalizationForm_C);
    };
    // table[i][j] is the length of the longest common subsequence of a from i on and b from j on.
    // The extra row and column stay zero: they stand for an exhausted side and spare the loops a
    // bounds check.
    QList<QList<int>> table(n + 1, QList<int>(m + 1, 0));
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            table[i][j] = same(i, j) ? table[i + 1][j + 1] + 1 : std::max(table[i + 1][j], table[i][j + 1]);
    QList<bool> keepA(n, false);
    QList<bool> keepB(m, false);
    // The table looks ahead, so the kept tokens can be picked in a forward walk. When one side
    // runs out, what is left of the other keeps its false flags and counts as changed.
    for (qsizetype i = 0, j = 0; i < n && j < m;) {
        if (same(i, j)) {
            keepA[i++] = true;
            keepB[j++] = true;
        } else if (table[i + 1][j] < table[i][j + 1]) {
            ++j;
        } else {
            // Ties end here and drop the old token first. For "a b" against "b a" the walk passes
            // "a" and the blank, then keeps "b": 0-2 in the old line, 1-3 in the new. Turning ties
            // the other way would mark other characters, although as many tokens would be kept.
            ++i;
        }
    }
    // Sums the characters of the tokens whose flag equals wanted, leaving blanks out. The first
    // code point is enough to tell a blank, since a run of blanks is a token of its own.
    auto weight = [](const QStringList &tokens, const QList<bool> &keep, bool wanted) {
        int sum = 0;
        for (qsizetype k = 0; k < tokens.size(); ++k) {
            if (keep[k] == wanted && !QChar::isSpace(tokens[k].toUcs4().value(0)))
                sum += WordDiff::characterCount(tokens[k]);
        }
        return sum;
    };
    const int kept = weight(a, keepA, true);
    // The longer side is the measure, so a long insertion lowers the share just as a long deletion
    // does.
    const int total = std::max(kept + weight(a, keepA, false),
                               weight(b, keepB, true) + weight(b, keepB, false));
    // The total is zero when both lines hold nothing but blanks; testing that first avoids the
    // division. The comparison is strict, so a share of exactly 0.3 is still accepted.
    if (total <= 0 || double(kept) / total < 0.3)
        return std::nullopt;
    // The merging is done by the code under test, so this function checks which tokens are kept.
    // How flags become ranges is checked by the table in ranges_data.
    return WordDiff::RangesPair{WordDiff::ranges(a, keepA), WordDiff::ranges(b, keepB)};
}

} // namespace

// Qt Test runs the private slots and feeds a test from the slot with the same name plus _data, so
// the two must be renamed together.
class WordDiffTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("words, blanks and symbols")
            << QStringLiteral("let x = 1") << QStringList{"let", " ", "x", " ", "=", " ", "1"};
        QTest::newRow("each symbol alone") << QStringLiteral("a+=b;")
                                           << QStringList{"a", "+", "=", "b", ";"};
        QTest::newRow("underscore and digits join a word")
            << QStringLiteral("foo_bar2 (x)") << QStringList{"foo_bar2", " ", "(", "x", ")"};
        QTest::newRow("mixed blanks are one run")
            << QStringLiteral("\t  \tx") << QStringList{"\t  \t", "x"};
        QTest::newRow("no-break space is a blank")
            << QStringLiteral("a\u00A0b") << QStringList{"a", "\u00A0", "b"};
        QTest::newRow("combining accent stays in its word")
            << QStringLiteral("cafe\u0301 ok") << QStringList{"cafe\u0301", " ", "ok"};
        QTest::newRow("emoji are one character each")
            << QStringLiteral("👍👨‍👩‍👧🇧🇷") << QStringList{"👍", "👨‍👩‍👧", "🇧🇷"};
        // Five regional indicators follow the first emoji. They pair up from the first of them
        // into two flags, and the odd one left over is a character by itself.
        QTest::newRow("flags pair from the start of their run")
            << QStringLiteral("👍🇧🇷🇵🇹🇦") << QStringList{"👍", "🇧🇷", "🇵🇹", "🇦"};
        QTest::newRow("skin tone and keycap stay whole")
            << QStringLiteral("👍🏽1️⃣") << QStringList{"👍🏽", "1️⃣"};
        // The first character of the last word takes two UTF-16 units, so its class has to be read
        // from the whole code point. A surrogate alone is no letter and would break the word.
        QTest::newRow("ideographs are letters")
            << QStringLiteral("値 = 𠮷野") << QStringList{"値", " ", "=", " ", "𠮷野"};
        QTest::newRow("accented Portuguese") << QStringLiteral("ação-não")
                                             << QStringList{"ação", "-", "não"};
        QTest::newRow("empty") << QString() << QStringList{};
    }

    // Joining the tokens must give the text back exactly. Ranges are sums of token lengths, so a
    // lost character would shift the marks after it.
    void tokens()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        const QStringList got = WordDiff::tokens(text);
        QCOMPARE(got, expected);
        QCOMPARE(got.join(QString()), text);
    }

    void compare_data()
    {
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QString>("oldRanges");
        QTest::addColumn<QString>("newRanges");

        QTest::newRow("one word") << QStringLiteral("let x = 1") << QStringLiteral("let y = 1")
                                  << QStringLiteral("4-5") << QStringLiteral("4-5");
        // In the new line "a" is at 7 and the blank, the minus and the second blank fill 8 to 10.
        // All three are new and touch, so they make one range, 8-11.
        QTest::newRow("operator and its blanks as one span")
            << QStringLiteral("return a+b;") << QStringLiteral("return a - b;")
            << QStringLiteral("8-9") << QStringLiteral("8-11");
        QTest::newRow("changed words joined across comma and blank")
            << QStringLiteral("foo(bar)") << QStringLiteral("foo(baz, qux)")
            << QStringLiteral("4-7") << QStringLiteral("4-12");
        // "baz" keeps 3 characters and the longer line has 10 without its blanks: exactly 0.3. The
        // next row has 11, a share of about 0.27, and is refused.
        QTest::newRow("exactly three tenths kept")
            << QStringLiteral("foo bar baz") << QStringLiteral("qux quux baz")
            << QStringLiteral("0-7") << QStringLiteral("0-8");
        QTest::newRow("just under three tenths kept")
            << QStringLiteral("foo bar baz") << QStringLiteral("qux quuxx baz") << nil << nil;
        QTest::newRow("only a blank in common") << QStringLiteral("abc def")
                                                << QStringLiteral("xyz uvw") << nil << nil;
        QTest::newRow("empty against text") << QString() << QStringLiteral("foo") << nil << nil;
        QTest::newRow("blanks only") << QStringLiteral("  ") << QStringLiteral("\t") << nil << nil;
        QTest::newRow("equal") << QStringLiteral("same") << QStringLiteral("same") << QString()
                               << QString();
        QTest::newRow("old token dropped first on a tie")
            << QStringLiteral("a b") << QStringLiteral("b a") << QStringLiteral("0-2")
            << QStringLiteral("1-3");

        // One character whether stored composed or decomposed.
        const QString composed = QStringLiteral("\u00E9 = 1");
        const QString decomposed = QStringLiteral("e\u0301 = 2");
        QTest::newRow("composed accent") << composed << QStringLiteral("\u00E9 = 2")
                                         << QStringLiteral("4-5") << QStringLiteral("4-5");
        QTest::newRow("decomposed accent") << QStringLiteral("e\u0301 = 1") << decomposed
                                           << QStringLiteral("4-5") << QStringLiteral("4-5");
        QTest::newRow("composed against decomposed")
            << composed << decomposed << QStringLiteral("4-5") << QStringLiteral("4-5");
        QTest::newRow("canonically equal texts")
            << QStringLiteral("caf\u00E9 ok") << QStringLiteral("cafe\u0301 ok") << QString()
            << QString();
        QTest::newRow("accented word kept, next one changed")
            << QStringLiteral("caf\u00E9 com leite") << QStringLiteral("cafe\u0301 sem leite")
            << QStringLiteral("5-8") << QStringLiteral("5-8");

        QTest::newRow("emoji") << QStringLiteral("👍 ok") << QStringLiteral("👎 ok")
                               << QStringLiteral("0-1") << QStringLiteral("0-1");
        // The family takes eight UTF-16 units but counts as one character, so the digit is at 4.
        // Counted in units it would be at 11.
        QTest::newRow("family emoji is one character")
            << QStringLiteral("👨‍👩‍👧 = 1") << QStringLiteral("👨‍👩‍👧 = 2")
            << QStringLiteral("4-5") << QStringLiteral("4-5");
        QTest::newRow("flag after text") << QStringLiteral("país 🇧🇷 x")
                                         << QStringLiteral("país 🇧🇷 y")
                                         << QStringLiteral("7-8") << QStringLiteral("7-8");
        // Words match whole or not at all: the second character is shared, yet it is marked with
        // the one before it.
        QTest::newRow("ideographs") << QStringLiteral("値 = 旧い") << QStringLiteral("値 = 新い")
                                    << QStringLiteral("4-6") << QStringLiteral("4-6");
        QTest::newRow("ideograph outside the basic plane")
            << QStringLiteral("𠮷野 = 1") << QStringLiteral("𠮷野 = 2") << QStringLiteral("5-6")
            << QStringLiteral("5-6");
        QTest::newRow("tab indent") << QStringLiteral("\tint x;") << QStringLiteral("\tint y;")
                                    << QStringLiteral("5-6") << QStringLiteral("5-6");
        QTest::newRow("tab between two changes joins them")
            << QStringLiteral("keep a\tb") << QStringLiteral("keep c\td")
            << QStringLiteral("5-8") << QStringLiteral("5-8");

        // A single token despite its 5000 characters: the cap counts tokens, not length.
        const QString longWord(5000, u'a');
        QTest::newRow("long line") << longWord + QStringLiteral(" b") << longWord + QStringLiteral(" c")
                                   << QStringLiteral("5001-5002") << QStringLiteral("5001-5002");

        // 150 words and 149 blanks, then ";": exactly the cap.
        const QString atCap = words(150) + u';';
        const QString atCapChanged = words(150, QStringLiteral("outro")) + u';';
        QVERIFY(WordDiff::tokens(atCap).size() == 300);
        // The words w0 to w148 take 20 + 270 + 196 = 486 characters and the 149 blanks bring that
        // to 635, where the last word starts. "fim" ends at 638 and "outro" at 640.
        QTest::newRow("exactly the cap is compared")
            << atCap << atCapChanged << QStringLiteral("635-638") << QStringLiteral("635-640");
        QTest::newRow("one token over the cap (old)") << atCap + u'!' << atCapChanged << nil << nil;
        QTest::newRow("one token over the cap (new)") << atCap << atCapChanged + u'!' << nil << nil;
        const QString over = words(200);
        // Three tokens per repeat, 900,000 in all. The comparison must give up before it builds a
        // table, which would need hundreds of billions of cells here.
        const QString huge = QStringLiteral("x, ").repeated(300000);
        QTest::newRow("very long lines") << huge + u'1' << huge + u'2' << nil << nil;
        // 401 tokens on each side, over the cap of 300, and still an empty pair instead of a
        // refusal.
        QTest::newRow("canonically equal lines over the cap")
            << over + QStringLiteral(" caf\u00E9") << over + QStringLiteral(" cafe\u0301")
            << QString() << QString();
    }

    void compare()
    {
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(QString, oldRanges);
        QFETCH(QString, newRanges);

        const auto result = WordDiff::compare(oldText, newText, 300);
        if (oldRanges == nil) {
            QVERIFY2(!result, qPrintable(rangesText(result ? result->first : QList<IntRange>{})));
            return;
        }
        QVERIFY(result);
        QCOMPARE(rangesText(result->first), oldRanges);
        QCOMPARE(rangesText(result->second), newRanges);
    }

    void agreesWithThePlainTable()
    {
        // Lines drawn from a small set of pieces, so tokens repeat and ties
        // abound; every second new line is an edit of its old line.
        const QStringList pieces{"a", "b", "foo", "x1", "_", " ", "  ", "\t", "(", ")", "+",
                                 "\u00E9", "e\u0301", "👍", "🇧🇷", ",", "値"};
        // The fixed seed draws the same lines on each run, so a failing pair can be reproduced.
        QRandomGenerator random(20261216);
        auto line = [&](int maxPieces) {
            QString text;
            const int count = int(random.bounded(maxPieces + 1));
            for (int k = 0; k < count; ++k)
                text += pieces[random.bounded(int(pieces.size()))];
            return text;
        };
        for (int round = 0; round < 3000; ++round) {
            const QString oldText = line(14);
            QString newText;
            if (round % 2 == 0) {
                newText = line(14);
            } else {
                newText = oldText;
                // The position counts UTF-16 units, so the insertion can land inside an emoji or
                // between a letter and its accent; both comparisons must agree on such text too.
                // An empty insertion leaves the lines equal.
                const int at = int(random.bounded(int(newText.size()) + 1));
                newText.insert(at, line(3));
            }
            // No line comes near 300 tokens, so the small cap in one round out of five is what
            // makes the refusal by length happen.
            const int cap = round % 5 == 0 ? 6 : 300;
            const auto real = WordDiff::compare(oldText, newText, cap);
            const auto plain = plainCompare(oldText, newText, cap);
            QVERIFY2(real.has_value() == plain.has_value(),
                     qPrintable(QStringLiteral("'%1' / '%2'").arg(oldText, newText)));
            if (!real)
                continue;
            QCOMPARE(rangesText(real->first), rangesText(plain->first));
            QCOMPARE(rangesText(real->second), rangesText(plain->second));
        }
    }

    void capIsTheCallersChoice()
    {
        // "a b c" is five tokens: compared with a cap of 5, not with 4.
        QVERIFY(WordDiff::compare(QStringLiteral("a b c"), QStringLiteral("a b d"), 5));
        QVERIFY(!WordDiff::compare(QStringLiteral("a b c"), QStringLiteral("a b d"), 4));
    }

    void ranges_data()
    {
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<QList<bool>>("kept");
        QTest::addColumn<QString>("expected");

        QTest::newRow("touching changes make one range")
            << QStringList{"a", "+", "b"} << QList<bool>{false, false, true}
            << QStringLiteral("0-2");
        // Both words changed and the blank between them did not, yet the mark runs through it:
        // 0-7, not 0-3 and 4-7. The second blank stands before a kept word and stays out.
        QTest::newRow("kept blank between changes is absorbed")
            << QStringList{"foo", " ", "bar", " ", "baz"}
            << QList<bool>{false, true, false, true, true} << QStringLiteral("0-7");
        QTest::newRow("kept blank before a kept word is not")
            << QStringList{"foo", " ", "bar"} << QList<bool>{false, true, true}
            << QStringLiteral("0-3");
        QTest::newRow("kept blank at the start is not")
            << QStringList{" ", "bar"} << QList<bool>{true, false} << QStringLiteral("1-4");
        QTest::newRow("kept blank at the end is not")
            << QStringList{"bar", " "} << QList<bool>{false, true} << QStringLiteral("0-3");
        QTest::newRow("changes apart") << QStringList{"x", " ", "=", " ", "y"}
                                       << QList<bool>{false, true, true, true, false}
                                       << QStringLiteral("0-1 4-5");
        QTest::newRow("counts characters") << QStringList{"👨‍👩‍👧", " ", "cafe\u0301"}
                                           << QList<bool>{true, true, false}
                                           << QStringLiteral("2-6");
        QTest::newRow("all kept") << QStringList{"a", " ", "b"} << QList<bool>{true, true, true}
                                  << QString();
        // One flag for two tokens: the token past the end of the flags counts as changed.
        QTest::newRow("missing flags count as changed")
            << QStringList{"a", "b"} << QList<bool>{true} << QStringLiteral("1-2");
    }

    void ranges()
    {
        QFETCH(QStringList, tokens);
        QFETCH(QList<bool>, kept);
        QFETCH(QString, expected);
        QCOMPARE(rangesText(WordDiff::ranges(tokens, kept)), expected);
    }

    // Starts are UTF-16 offsets with the text's length as a last entry, so character k runs from
    // starts[k] to starts[k + 1]. A letter, an emoji and a decomposed accent, 1, 2 and 2 units
    // wide, give 0, 1, 3, 5.
    void characterStarts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("starts");

        QTest::newRow("ascii") << QStringLiteral("ab") << QList<int>{0, 1, 2};
        QTest::newRow("emoji and accent")
            << QStringLiteral("a👍e\u0301") << QList<int>{0, 1, 3, 5};
        QTest::newRow("family emoji") << QStringLiteral("👨‍👩‍👧x") << QList<int>{0, 8, 9};
        QTest::newRow("flags after an emoji")
            << QStringLiteral("👍🇧🇷🇵🇹") << QList<int>{0, 2, 6, 10};
        QTest::newRow("carriage return and line feed") << QStringLiteral("a\r\n")
                                                       << QList<int>{0, 1, 3};
        QTest::newRow("empty") << QString() << QList<int>{0};
    }

    // The list has one entry more than there are characters, even for an empty text, whose list is
    // {0} and whose count is 0.
    void characterStarts()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, starts);
        QCOMPARE(WordDiff::characterStarts(text), starts);
        QCOMPARE(WordDiff::characterCount(text), int(starts.size()) - 1);
    }
};

QTEST_GUILESS_MAIN(WordDiffTest)
#include "tst_worddiff.moc"
