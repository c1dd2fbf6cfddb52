// Splitting a conflicted file into text and conflict pieces, and rebuilding
// it from one choice per conflict.

#include "Delivery/ConflictPieces.h"

#include <QtTest>

using Conflicts::Choice;
using Conflicts::Piece;

// Checks Conflicts::parse, which cuts a text into plain and conflict pieces, and
// Conflicts::resolvedText, which joins those pieces again. Each slot ending in _data fills a
// table, and the slot of the same name without that ending runs once per row and fetches the
// columns by name. The inputs are literals, so no repository or file on disk takes part. The
// metatype declarations let lists of pieces and of optional choices be used as column types.
Q_DECLARE_METATYPE(QList<Conflicts::Piece>)
Q_DECLARE_METATYPE(QList<std::optional<Conflicts::Choice>>)

namespace {

// Renders pieces on one line for test output: a conflict of "a\n" and "b\n" becomes [conflict
// ours=a\n theirs=b\n] with a visible backslash and n. The buffer comes from qstrdup, so whoever
// receives it must release it with delete[].
char *describePieces(const QList<Piece> &pieces)
{
    // The texts are HTML-escaped, so a "<" that belongs to a piece shows as "&lt;".
    QString out;
    for (const Piece &p : pieces) {
        if (p.isConflict())
            out += QStringLiteral("[conflict ours=%1 theirs=%2]").arg(p.ours.toHtmlEscaped(), p.theirs.toHtmlEscaped());
        else
            out += QStringLiteral("[text %1]").arg(p.text.toHtmlEscaped());
    }
    // Line feeds and carriage returns are spelled out last, on the whole string, so a CRLF text
    // can be told from an LF one in the output.
    return qstrdup(out.toUtf8().replace('\n', "\\n").replace('\r', "\\r").constData());
}

} // namespace

namespace QTest {
template<>
char *toString(const QList<Piece> &pieces)
{
    // QTest expects toString to return memory it can free with delete[], which is what
    // describePieces hands over.
    return describePieces(pieces);
}
} // namespace QTest

class ConflictPiecesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesFiles_data()
    {
        // Column names and types must match the QFETCH lines in parsesFiles, or the fetch aborts
        // the test.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Piece>>("pieces");

        QTest::newRow("two lines") << QStringLiteral("a\nb\n") << QList<Piece>{Piece::plain(QStringLiteral("a\nb\n"))};
        QTest::newRow("no final line feed") << QStringLiteral("a\nb") << QList<Piece>{Piece::plain(QStringLiteral("a\nb"))};
        // An empty text gives no piece at all, not one empty text piece.
        QTest::newRow("empty") << QString() << QList<Piece>{};
        QTest::newRow("lone line feed") << QStringLiteral("\n") << QList<Piece>{Piece::plain(QStringLiteral("\n"))};
        QTest::newRow("labelled")
            << QStringLiteral("x\n<<<<<<< HEAD\na\n=======\nb\n>>>>>>> varnel/t\ny\n")
            << QList<Piece>{Piece::plain(QStringLiteral("x\n")), Piece::conflict(QStringLiteral("a\n"), QStringLiteral("b\n")),
                            Piece::plain(QStringLiteral("y\n"))};
        // Seven signs with nothing after them already count as a marker; the label is optional.
        QTest::newRow("unlabelled markers")
            << QStringLiteral("<<<<<<<\na\n=======\nb\n>>>>>>>\n")
            << QList<Piece>{Piece::conflict(QStringLiteral("a\n"), QStringLiteral("b\n"))};
        // The lines between "|||||||" and "=======" belong to neither side, so "old" appears in no
        // piece.
        QTest::newRow("base section left out")
            << QStringLiteral("<<<<<<< ours\na\n||||||| base\nold\n=======\nb\n>>>>>>> theirs\n")
            << QList<Piece>{Piece::conflict(QStringLiteral("a\n"), QStringLiteral("b\n"))};
        // A side without lines is an empty string, and the piece still counts as a conflict.
        QTest::newRow("empty project side")
            << QStringLiteral("<<<<<<< HEAD\n=======\nb\n>>>>>>> t\n")
            << QList<Piece>{Piece::conflict(QString(), QStringLiteral("b\n"))};
        // Nothing stands between the two conflicts, so no empty text piece is put there.
        QTest::newRow("adjacent conflicts")
            << QStringLiteral("<<<<<<< H\na\n=======\nb\n>>>>>>> t\n<<<<<<< H\nc\n=======\nd\n>>>>>>> t\n")
            << QList<Piece>{Piece::conflict(QStringLiteral("a\n"), QStringLiteral("b\n")),
                            Piece::conflict(QStringLiteral("c\n"), QStringLiteral("d\n"))};
        // Inside a conflict the first "=======" ends our side. The second opening marker comes
        // before it and is kept as a line of ours; the second separator comes after it and is kept
        // as a line of theirs.
        QTest::newRow("nested opening stays in ours, extra separator in theirs")
            << QStringLiteral("<<<<<<< H\n<<<<<<< inner\n=======\nb\n=======\n>>>>>>> t\n")
            << QList<Piece>{Piece::conflict(QStringLiteral("<<<<<<< inner\n"), QStringLiteral("b\n=======\n"))};
        // The closing marker is recognised on a last line that has no line feed, and theirs still
        // ends with its own "\n".
        QTest::newRow("closing marker at end without line feed")
            << QStringLiteral("<<<<<<< H\na\n=======\nb\n>>>>>>> t")
            << QList<Piece>{Piece::conflict(QStringLiteral("a\n"), QStringLiteral("b\n"))};
        // A marker has exactly seven signs; with eight the line is ordinary text.
        QTest::newRow("eight signs are no marker")
            << QStringLiteral("<<<<<<<< x\n") << QList<Piece>{Piece::plain(QStringLiteral("<<<<<<<< x\n"))};
        // A carriage return is part of the line: the separator never matches
        // and the conflict never closes, so the file stays whole text.
        QTest::newRow("CRLF stays text")
            << QStringLiteral("x\r\n<<<<<<< HEAD\r\na\r\n=======\r\nb\r\n>>>>>>> t\r\n")
            << QList<Piece>{Piece::plain(QStringLiteral("x\r\n<<<<<<< HEAD\r\na\r\n=======\r\nb\r\n>>>>>>> t\r\n"))};
        // The second conflict has its opening and separator but no closing marker. Its five lines
        // go back to being text and join "mid" in one piece, rather than forming a second text
        // piece.
        QTest::newRow("unclosed after a closed one keeps every line")
            << QStringLiteral("<<<<<<< H\na\n=======\nb\n>>>>>>> t\nmid\n<<<<<<< H\nc\n=======\nd\ntail\n")
            << QList<Piece>{Piece::conflict(QStringLiteral("a\n"), QStringLiteral("b\n")),
                            Piece::plain(QStringLiteral("mid\n<<<<<<< H\nc\n=======\nd\ntail\n"))};
        QTest::newRow("unclosed without final line feed")
            << QStringLiteral("top\n<<<<<<< H\nc")
            << QList<Piece>{Piece::plain(QStringLiteral("top\n<<<<<<< H\nc"))};
        // Base lines are dropped only from a conflict that closes. Here none does, so "old" and
        // its marker line come back as text.
        QTest::newRow("unclosed with base section")
            << QStringLiteral("<<<<<<< H\na\n||||||| b\nold\n")
            << QList<Piece>{Piece::plain(QStringLiteral("<<<<<<< H\na\n||||||| b\nold\n"))};
    }

    void parsesFiles()
    {
        QFETCH(QString, text);
        QFETCH(QList<Piece>, pieces);
        const QList<Piece> parsed = Conflicts::parse(text);
        // The loop below compares neighbours, since rebuilt text alone would not show that one run
        // of text had been split in two.
        QCOMPARE(parsed, pieces);
        // Never two text pieces side by side.
        for (qsizetype i = 1; i < parsed.size(); ++i)
            QVERIFY(parsed.at(i).isConflict() || parsed.at(i - 1).isConflict());
    }

    void unclosedMarkersLoseNoLine()
    {
        // Resolved with any choice, a file whose last conflict never closes
        // still holds every line after that marker.
        const QString text = QStringLiteral("a\n<<<<<<< H\nours\n=======\ntheirs\n>>>>>>> t\nb\n<<<<<<< H\nkeep 1\nkeep 2\n");
        // Only the first conflict closes. The text after it, from "b" to "keep 2", is one plain
        // piece.
        const QList<Piece> pieces = Conflicts::parse(text);
        QCOMPARE(Conflicts::conflictCount(pieces), 1);
        // One choice is enough, because the unclosed marker does not count as a conflict and takes
        // no place in the list.
        const QString rebuilt = Conflicts::resolvedText(pieces, {Choice::theirs});
        QCOMPARE(rebuilt, QStringLiteral("a\ntheirs\nb\n<<<<<<< H\nkeep 1\nkeep 2\n"));
    }

    void rebuildsWithChoices_data()
    {
        // The rows answer the two conflicts of the fixed text in rebuildsWithChoices: a or b
        // between x and m, then c or d between m and y.
        QTest::addColumn<QList<std::optional<Choice>>>("choices");
        QTest::addColumn<QString>("expected");

        QTest::newRow("ours") << QList<std::optional<Choice>>{Choice::ours, Choice::ours} << QStringLiteral("x\na\nm\nc\ny");
        QTest::newRow("theirs") << QList<std::optional<Choice>>{Choice::theirs, Choice::theirs}
                                << QStringLiteral("x\nb\nm\nd\ny");
        QTest::newRow("both, project first")
            << QList<std::optional<Choice>>{Choice::both, Choice::both} << QStringLiteral("x\na\nb\nm\nc\nd\ny");
        // Choices are matched by position: the first conflict gives b, the second gives c and then
        // d.
        QTest::newRow("mixed") << QList<std::optional<Choice>>{Choice::theirs, Choice::both}
                               << QStringLiteral("x\nb\nm\nc\nd\ny");
        // The list is shorter than the number of conflicts. The first conflict has an unset choice
        // and the second has no entry, and both fall back to ours, giving a and c.
        QTest::newRow("missing choices keep the project's side")
            << QList<std::optional<Choice>>{std::nullopt} << QStringLiteral("x\na\nm\nc\ny");
    }

    void rebuildsWithChoices()
    {
        QFETCH(QList<std::optional<Choice>>, choices);
        QFETCH(QString, expected);
        // The final "y" has no line feed, and neither do the expected texts, so a line feed added
        // while rebuilding would fail the rows.
        const QString text = QStringLiteral("x\n<<<<<<< H\na\n=======\nb\n>>>>>>> t\nm\n<<<<<<< H\nc\n=======\nd\n>>>>>>> t\ny");
        const QList<Piece> pieces = Conflicts::parse(text);
        QCOMPARE(Conflicts::conflictCount(pieces), 2);
        QCOMPARE(Conflicts::resolvedText(pieces, choices), expected);
    }
};

// Runs with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(ConflictPiecesTest)
#include "tst_conflictpieces.moc"
