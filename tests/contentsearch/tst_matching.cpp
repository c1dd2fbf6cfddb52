// How the content search matches, words, cuts snippets and scores: case and
// accents ignored, on whole user-perceived characters, with offsets that
// never cut one.

#include "ContentSearch/ContentSearch.h"
#include "ContentSearch/FoldedText.h"
#include "Model/TextRules.h"

#include <QTextBoundaryFinder>
#include <QtTest>

using namespace ContentSearch;

namespace {

// Whether both ends of the piece of the text at `at` are character
// boundaries of the whole text: the piece never starts or ends inside one.
bool wholeCharacters(const QString &whole, qsizetype at, qsizetype length)
{
    // The finder holds a single position, so the answer for the start is stored before it moves to
    // the end. Offset 0 and the end of the text count as boundaries, so a match covering the whole
    // text passes.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, whole);
    finder.setPosition(at);
    const bool startOk = finder.isAtBoundary();
    finder.setPosition(at + length);
    return startOk && finder.isAtBoundary();
}

// The original text a folded match covers; checks that it is made of
// whole characters.
QString matched(const QString &text, const QString &needle, bool last = false)
{
    // Text and needle go through the same folding. The offset that `find` or `findLast` returns
    // counts in the folded text, not in `text`.
    const FoldedText folded(text);
    const QString n = FoldedText::fold(needle);
    const qsizetype at = last ? folded.findLast(n) : folded.find(n);
    if (at < 0)
        return QStringLiteral("<none>");
    // Both ends are mapped back separately because folding changes lengths. In "die Straße" the
    // folded needle "strasse" has 7 units at offset 4; the ends 4 and 11 map to 4 and 10, which
    // gives the 6 units of "Straße".
    const qsizetype from = folded.original(at);
    const qsizetype to = folded.original(at + n.size());
    if (!wholeCharacters(text, from, to - from))
        return QStringLiteral("<cut>");
    return text.mid(from, to - from);
}

// The defaults describe step 1 of one fixed task. Pass `std::nullopt` as the turn for a text that
// belongs to no step.
Doc doc(Field field, const QString &text, std::optional<qint64> turn = 1, const QUuid &task = QUuid(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1))
{
    Doc d;
    d.taskID = task;
    d.turnIndex = turn;
    d.field = field;
    d.text = text;
    d.date = QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);
    return d;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus `_data`. Column names and types must agree with the `QFETCH` lines, or the test aborts at
// run time.
class MatchingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QString>("found");

        QTest::newRow("accents and case") << u"Ação rápida"_qs << u"acao"_qs << u"Ação"_qs;
        QTest::newRow("upper accented needle") << u"a ação"_qs << u"AÇÃO"_qs << u"ação"_qs;
        QTest::newRow("needle of the text's own accents") << u"CAFÉ"_qs << u"café"_qs << u"CAFÉ"_qs;
        QTest::newRow("plain letters find accents") << u"o Café"_qs << u"cafe"_qs << u"Café"_qs;
        QTest::newRow("upper finds lower") << u"faça login"_qs << u"LOGIN"_qs << u"login"_qs;
        // The text has 6 code units and folds to the 4 of "acao", so the match must stretch back
        // over both combining marks.
        QTest::newRow("decomposed text") << u"Ac\u0327a\u0303o"_qs << u"acao"_qs << u"Ac\u0327a\u0303o"_qs;
        QTest::newRow("decomposed needle") << u"Ação"_qs << u"ac\u0327a\u0303o"_qs << u"Ação"_qs;
        QTest::newRow("part of a word keeps its accents whole") << u"Ação"_qs << u"ac"_qs << u"Aç"_qs;
        // The needle ends at the plain "e", but the accent behind it belongs to the same
        // character. The end must land after the mark: 5 units, not 4.
        QTest::newRow("base letter takes its combining mark") << u"cafe\u0301 bom"_qs << u"cafe"_qs << u"cafe\u0301"_qs;
        QTest::newRow("diaeresis") << u"naïve"_qs << u"NAIVE"_qs << u"naïve"_qs;
        QTest::newRow("dotted capital I") << u"İstanbul"_qs << u"istanbul"_qs << u"İstanbul"_qs;
        QTest::newRow("final sigma") << u"ΣΑΣ"_qs << u"σας"_qs << u"ΣΑΣ"_qs;
        // "ß" folds to "ss", so here the needle grows from 6 to 7 units; in the next row the text
        // grows instead.
        QTest::newRow("sharp s") << u"STRASSE"_qs << u"straße"_qs << u"STRASSE"_qs;
        QTest::newRow("sharp s in the text") << u"die Straße"_qs << u"strasse"_qs << u"Straße"_qs;
        QTest::newRow("emoji with its skin tone") << u"ok 👍🏽 sim"_qs << u"👍🏽"_qs << u"👍🏽"_qs;
        // In UTF-16 the bare thumb is the first 2 of the toned emoji's 4 units, so a plain
        // substring search would find it. A hit that ends inside a character must be rejected.
        QTest::newRow("emoji never inside its toned form") << u"ok 👍🏽 sim"_qs << u"👍"_qs << u"<none>"_qs;
        // The candidate at offset 0 is part of the toned emoji. The search must go on to the bare
        // one at offset 7 instead of giving up there.
        QTest::newRow("bare emoji found alone") << u"👍🏽 e 👍"_qs << u"👍"_qs << u"👍"_qs;
        QTest::newRow("flag") << u"🇧🇷🇺🇸"_qs << u"🇺🇸"_qs << u"🇺🇸"_qs;
        // A flag is a pair of regional indicators, here B R and U S. The pair R U is present in
        // the code units but straddles two flags.
        QTest::newRow("no flag across two flags") << u"🇧🇷🇺🇸"_qs << u"🇷🇺"_qs << u"<none>"_qs;
        QTest::newRow("one person of a family") << u"família 👨‍👩‍👧 feliz"_qs << u"👨"_qs << u"<none>"_qs;
        QTest::newRow("the whole family") << u"família 👨‍👩‍👧 feliz"_qs << u"FAMILIA 👨‍👩‍👧"_qs << u"família 👨‍👩‍👧"_qs;
        QTest::newRow("variation selector ignored") << u"amo ❤️ isso"_qs << u"❤"_qs << u"❤️"_qs;
        // CR LF is one character by the Unicode grapheme rules, so neither half may match alone.
        QTest::newRow("half of CR LF") << u"a\r\nb"_qs << u"\r"_qs << u"<none>"_qs;
        QTest::newRow("CR LF whole") << u"a\r\nb"_qs << u"a\r\nb"_qs << u"a\r\nb"_qs;
        QTest::newRow("Japanese") << u"ログイン失敗"_qs << u"失敗"_qs << u"失敗"_qs;
        QTest::newRow("Hangul syllables") << u"로그인 실패"_qs << u"실패"_qs << u"실패"_qs;
        // `QString::indexOf` finds an empty needle at offset 0; the folded search must report no
        // match instead.
        QTest::newRow("empty needle") << u"abc"_qs << QString() << u"<none>"_qs;
        QTest::newRow("missing") << u"abc"_qs << u"abd"_qs << u"<none>"_qs;
        QTest::newRow("regex characters are letters") << u"a.*b (x)"_qs << u".*b ("_qs << u".*b ("_qs;
        // The 500 accented letters put "Fim" at offset 501, so a drift in the offset map that adds
        // up over the run shows here.
        QTest::newRow("after a long accented run") << (QString(u"é"_qs).repeated(500) + u" Fim"_qs) << u"fim"_qs << u"Fim"_qs;
    }

    void folding()
    {
        QFETCH(QString, text);
        QFETCH(QString, needle);
        QFETCH(QString, found);
        QCOMPARE(matched(text, needle), found);
    }

    void lastOccurrence()
    {
        QCOMPARE(matched(u"Ação e outra AÇÃO"_qs, u"acao"_qs, true), u"AÇÃO"_qs);
        // From the end, the bare emoji at offset 11 is taken. In the next check the only candidate
        // lies inside a toned emoji, so the backward search must reject it just as the forward one
        // does.
        QCOMPARE(matched(u"👍🏽 e 👍🏽👍"_qs, u"👍"_qs, true), u"👍"_qs);
        QCOMPARE(matched(u"x👍🏽"_qs, u"👍"_qs, true), u"<none>"_qs);
    }

    void words_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("only blanks and breaks") << u"  \n\t \r\n"_qs << QStringList();
        QTest::newRow("spaces, tab, line feed") << u"  a\tb\nc "_qs << QStringList{u"a"_qs, u"b"_qs, u"c"_qs};
        QTest::newRow("repeated word stays") << u"ab ab"_qs << QStringList{u"ab"_qs, u"ab"_qs};
        // Words come back as typed, with case, accents and even the comma, since only blanks
        // separate them.
        QTest::newRow("nothing folded") << u"Ação, LOGIN!"_qs << QStringList{u"Ação,"_qs, u"LOGIN!"_qs};
        QTest::newRow("no-break and ideographic spaces") << u"a\u00a0b\u3000c"_qs << QStringList{u"a"_qs, u"b"_qs, u"c"_qs};
        QTest::newRow("emoji word") << u"👍🏽 ok"_qs << QStringList{u"👍🏽"_qs, u"ok"_qs};
        QTest::newRow("one character") << u"x"_qs << QStringList{u"x"_qs};
    }

    void words()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        // The qualified name is needed: inside this class a plain `words` means the test slot,
        // which hides the free function.
        QCOMPARE(ContentSearch::words(query), expected);
    }

    void snippets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("fromEnd");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("match");
        QTest::addColumn<QString>("after");

        // The text before the match has 50 characters; the 10 of "Corrigi o " are cut and 40 stay.
        // After the match 38 stay, with the line break shown as one space. The blank next to the
        // match is kept, while none stands beside an ellipsis.
        QTest::newRow("worked example")
            << u"Corrigi o fluxo de pagamento no checkout: agora o login falha com uma mensagem clara\nquando o token expira e o usuário precisa entrar de novo."_qs
            << u"login falha"_qs << false << u"…fluxo de pagamento no checkout: agora o "_qs << u"login falha"_qs
            << u" com uma mensagem clara quando o token…"_qs;
        QTest::newRow("short text, no ellipsis") << u"o login falha"_qs << u"falha"_qs << false << u"o login "_qs
                                                 << u"falha"_qs << QString();
        QTest::newRow("match at the start") << u"Login ok"_qs << u"login"_qs << false << QString() << u"Login"_qs
                                            << u" ok"_qs;
        QTest::newRow("tabs and breaks become one space") << u"a\t\t\nlogin\r\n\r\nb"_qs << u"login"_qs << false
                                                          << u"a "_qs << u"login"_qs << u" b"_qs;
        QTest::newRow("first occurrence") << u"erro um; erro dois"_qs << u"erro"_qs << false << QString() << u"erro"_qs
                                          << u" um; erro dois"_qs;
        QTest::newRow("last occurrence from the end") << u"erro um; erro dois"_qs << u"erro"_qs << true
                                                      << u"erro um; "_qs << u"erro"_qs << u" dois"_qs;
        // The phrase does not occur, so the snippet anchors at the longest word: "expirou" has 7
        // letters against the 5 of "login", though "login" comes first in the query.
        QTest::newRow("longest word without the phrase") << u"o token expirou antes do login"_qs << u"login expirou"_qs
                                                         << false << u"o token "_qs << u"expirou"_qs << u" antes do login"_qs;
        QTest::newRow("the match as written") << u"o CAFÉ chegou"_qs << u"cafe"_qs << false << u"o "_qs << u"CAFÉ"_qs
                                              << u" chegou"_qs;
        QTest::newRow("no word occurs") << u"nada aqui"_qs << u"login"_qs << false << u"<none>"_qs << QString()
                                        << QString();
        QTest::newRow("query without words") << u"nada aqui"_qs << u"  "_qs << false << u"<none>"_qs << QString()
                                             << QString();
    }

    void snippets()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(bool, fromEnd);
        QFETCH(QString, before);
        QFETCH(QString, match);
        QFETCH(QString, after);
        const std::optional<Snippet> s = snippet(text, query, snippetRadius, fromEnd);
        if (before == u"<none>"_qs) {
            QVERIFY(!s);
            return;
        }
        // `QVERIFY` returns from the function when it fails, so the lines below never read an
        // empty optional.
        QVERIFY(s);
        QCOMPARE(s->before, before);
        QCOMPARE(s->match, match);
        QCOMPARE(s->after, after);
    }

    // The window is counted in characters and cut between them: a window
    // edge inside a run of emoji with skin tones, flags or combining
    // accents never splits one.
    void windowNeverCutsACharacter_data()
    {
        QTest::addColumn<QString>("unit");
        // Each unit is one user-perceived character of several code units: 4, 4, 3, 8 and 2 in row
        // order. An edge counted in code units could fall inside one.
        QTest::newRow("emoji with tone") << u"👍🏽"_qs;
        QTest::newRow("flag") << u"🇧🇷"_qs;
        QTest::newRow("combining accents") << u"e\u0301\u0302"_qs;
        QTest::newRow("family") << u"👨‍👩‍👧"_qs;
        QTest::newRow("CR LF") << u"\r\n"_qs;
    }

    void windowNeverCutsACharacter()
    {
        QFETCH(QString, unit);
        // The 60 units on each side must stay more than `snippetRadius`. Otherwise the window
        // would reach the ends of the text and the ellipses checked below would be absent.
        const QString text = unit.repeated(60) + u"achado"_qs + unit.repeated(60);
        const std::optional<Snippet> s = snippet(text, u"ACHADO"_qs, snippetRadius, false);
        QVERIFY(s);
        QCOMPARE(s->match, u"achado"_qs);
        QVERIFY(s->before.startsWith(u"…"_qs));
        QVERIFY(s->after.endsWith(u"…"_qs));
        // The ellipsis is one code unit, so dropping one from each outer end leaves just the
        // context.
        const QString before = s->before.mid(1);
        const QString after = s->after.chopped(1);
        // CR LF takes the other branch because snippets turn breaks into blanks, so there are no
        // original units left to count or find again.
        if (unit != u"\r\n"_qs) {
            QCOMPARE(TextRules::graphemeCount(before), snippetRadius);
            QCOMPARE(TextRules::graphemeCount(after), snippetRadius);
            const QString shown = before + s->match + after;
            // "achado" occurs once, so `shown` can be found at one place only. The counts above
            // are not enough: half an emoji still counts as a character, and the boundary check is
            // what notices it.
            QVERIFY(wholeCharacters(text, text.indexOf(shown), shown.size()));
        } else {
            // Breaks at both edges: the window moves past them.
            QVERIFY(before.isEmpty());
            QVERIFY(after.isEmpty());
        }
    }

    void flat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("trimStart");
        QTest::addColumn<bool>("trimEnd");
        QTest::addColumn<QString>("expected");
        QTest::newRow("runs become one space") << u"a \t\n b"_qs << false << false << u"a b"_qs;
        // Without the trim flags a run at either end shrinks to one space but does not vanish.
        QTest::newRow("ends kept") << u"  a  "_qs << false << false << u" a "_qs;
        QTest::newRow("start trimmed") << u"\n a "_qs << true << false << u"a "_qs;
        QTest::newRow("end trimmed") << u" a \r\n"_qs << false << true << u" a"_qs;
        QTest::newRow("no-break space is a blank") << u"a\u00a0\u00a0b"_qs << false << false << u"a b"_qs;
    }

    void flat()
    {
        QFETCH(QString, text);
        QFETCH(bool, trimStart);
        QFETCH(bool, trimEnd);
        QFETCH(QString, expected);
        // Qualified for the same reason as `words`: the test slot `flat` hides the free function.
        QCOMPARE(ContentSearch::flat(text, trimStart, trimEnd), expected);
    }

    void scores_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("score");

        // The expected scores are sums: a weight per field, 10 when the first query word starts at
        // a word boundary, and 30 when a query of several words occurs as a phrase. Here that is
        // 32 + 30 + 10 = 72 for a prompt; the next row has no phrase and gets 32 + 10 = 42.
        QTest::newRow("phrase after a space") << int(Field::prompt) << u"O login falha no Safari"_qs << u"login falha"_qs << 72;
        QTest::newRow("both words, not the phrase") << int(Field::prompt) << u"falha no login"_qs << u"login falha"_qs << 42;
        QTest::newRow("accents ignored") << int(Field::summary) << u"Café pronto"_qs << u"cafe"_qs << 36;
        QTest::newRow("underscore is a boundary") << int(Field::title) << u"foo_bar"_qs << u"bar"_qs << 50;
        // The title weight alone is 40; the underscore in the row above earns the 10 for a
        // boundary.
        QTest::newRow("inside a word no boundary") << int(Field::title) << u"foobar"_qs << u"bar"_qs << 40;
        QTest::newRow("after a line break") << int(Field::tests) << u"falhou\nbar"_qs << u"BAR"_qs << 22;
        QTest::newRow("after an accented letter no boundary") << int(Field::reply) << u"éfoo"_qs << u"foo"_qs << 18;
        // An emoji is neither letter nor digit, so the word after it starts at a boundary: 18 + 10
        // = 28, against 18 after "é".
        QTest::newRow("after an emoji is a boundary") << int(Field::reply) << u"👍🏽foo"_qs << u"foo"_qs << 28;
        QTest::newRow("after a digit no boundary") << int(Field::review) << u"3foo"_qs << u"foo"_qs << 20;
        // The start of the text counts as a boundary, so this is 8 + 10.
        QTest::newRow("transcript weight") << int(Field::transcript) << u"login"_qs << u"login"_qs << 18;
        QTest::newRow("flows weight") << int(Field::flows) << u"x login"_qs << u"login"_qs << 22;
        // The -1 is no score: it marks a row that must give no hit.
        QTest::newRow("one word missing") << int(Field::title) << u"login ok"_qs << u"login falha"_qs << -1;
        // The phrase is compared with the text as it stands, before any blanks are joined. The
        // double space costs the 30, leaving 32 + 10.
        QTest::newRow("phrase needs single spaces in the text") << int(Field::prompt) << u"login  falha"_qs << u"login falha"_qs << 42;
    }

    void scores()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(int, score);
        // The 24 caps the hits in total and the 3 those per task. With a single document the
        // result is one hit or none.
        const QList<Hit> hits = search(query, {doc(Field(field), text)}, 24, 3);
        if (score < 0) {
            QVERIFY(hits.isEmpty());
            return;
        }
        QCOMPARE(hits.size(), 1);
        QCOMPARE(hits.first().score, score);
    }

    void boundaryLooksAtFirstWordSnippetAtLongest()
    {
        // "expirado" follows a space, so a boundary test on the longest word would give 42; the 32
        // below proves that "ab" is the word tested.
        const QList<Hit> hits = search(u"ab expirado"_qs, {doc(Field::prompt, u"token expirado, xab"_qs)}, 24, 3);
        QCOMPARE(hits.size(), 1);
        // "ab" is inside "xab": no boundary; the snippet anchors at the longer word.
        QCOMPARE(hits.first().score, 32);
        QCOMPARE(hits.first().snippet.match, u"expirado"_qs);
    }

    void transcriptSnippetShowsTheLastOccurrence()
    {
        const QList<Hit> hits =
            search(u"erro"_qs, {doc(Field::transcript, u"primeiro erro\nsegundo erro"_qs, std::nullopt)}, 24, 3);
        QCOMPARE(hits.size(), 1);
        QCOMPARE(hits.first().snippet.before, u"primeiro erro segundo "_qs);
    }

    void fieldsAndIds()
    {
        // Raw values run from 0 to 7. A new field changes this count and the first value that
        // `fieldFromRaw` refuses.
        QCOMPARE(allFields().size(), 8);
        QCOMPARE(fieldFromRaw(7), std::optional<Field>(Field::transcript));
        QCOMPARE(fieldFromRaw(8), std::nullopt);
        QCOMPARE(fieldFromRaw(-1), std::nullopt);
        Hit h;
        h.taskID = QUuid::fromString(u"{0a1b2c3d-0000-4000-8000-00000000000f}"_qs);
        // The id is the upper-case task id without braces, a dash and the step index. A missing
        // step is written as -1, hence the two dashes.
        QCOMPARE(h.id(), u"0A1B2C3D-0000-4000-8000-00000000000F--1"_qs);
        h.turnIndex = 3;
        QCOMPARE(h.id(), u"0A1B2C3D-0000-4000-8000-00000000000F-3"_qs);
    }
};

// This main uses a `QCoreApplication`, so no display is needed. The moc include below it is
// required because the `Q_OBJECT` class is defined in a source file.
QTEST_GUILESS_MAIN(MatchingTest)
#include "tst_matching.moc"
