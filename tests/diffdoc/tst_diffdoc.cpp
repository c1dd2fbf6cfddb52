// One file's diff prepared for review: line numbers from hunk headers,
// changed blocks and their pairing, word marks, and the missing-newline
// flags, also on real git output.

#include "DiffDoc/DiffDoc.h"
#include "Model/FileDiff.h"
#include "support/TempGitRepo.h"

#include <QtConcurrent>
#include <QtTest>

namespace {

// Lines in a compact form: "@@ ..." a hunk header, "+x" added, "-x"
// deleted, " x" unchanged, "!x" a parser note.
QList<DiffLine> makeLines(const QStringList &rows)
{
    QList<DiffLine> lines;
    // Ids count up from 0 in row order, so in these tests a line's id is also its index in the
    // list. Expected texts name lines by that index, with a header at index 0 counted too.
    int id = 0;
    for (const QString &row : rows) {
        DiffLine line;
        line.id = id++;
        // An empty row has no first character to read, so it is taken as a blank one. It then
        // falls through to an unchanged line with empty text, since mid(1) of an empty string is
        // empty.
        const QChar first = row.isEmpty() ? QChar(u' ') : row.front();
        // The header test comes before the sign tests and keeps the whole row as text, because the
        // start numbers are parsed from the full "@@ ..." form. Other rows lose their first
        // character.
        if (row.startsWith(QStringLiteral("@@"))) {
            line.kind = DiffLine::Kind::hunk;
            line.text = row;
        } else {
            line.text = row.mid(1);
            line.kind = first == u'+' ? DiffLine::Kind::add
                : first == u'-'       ? DiffLine::Kind::del
                : first == u'!'       ? DiffLine::Kind::info
                                      : DiffLine::Kind::ctx;
        }
        lines.append(line);
    }
    return lines;
}

// "12 . 13": the numbers, "." where a line has none.
QString numbersText(const DiffDoc::LineNumbers &numbers)
{
    // One part is added for each line, even when it has no number. The position in the text is
    // therefore the line's index, and a shifted number shows up as a mismatch.
    QStringList parts;
    for (const auto &number : numbers)
        parts.append(number ? QString::number(*number) : QStringLiteral("."));
    return parts.join(u' ');
}

// An empty list gives an empty text, so a block with no additions prints a bare "a", as in "d2,3 a
// old4-5".
QString listText(const QList<int> &values)
{
    QStringList parts;
    for (int value : values)
        parts.append(QString::number(value));
    return parts.join(u',');
}

// "2..4 d2 a3 old12-12 new15-15": one block.
QString blockText(const DiffBlock &block)
{
    auto lines = [](const std::optional<ClosedIntRange> &range) {
        return range ? QStringLiteral("%1-%2").arg(range->lower).arg(range->upper)
                     : QStringLiteral("none");
    };
    // The first two calls fill %1 and %2 one at a time. The last call fills %3 to %6 in a single
    // pass, so its texts are inserted without being searched for further place markers.
    return QStringLiteral("%1..%2 d%3 a%4 old%5 new%6")
        .arg(block.range.lower)
        .arg(block.range.upper)
        .arg(listText(block.dels), listText(block.adds), lines(block.oldLines),
             lines(block.newLines));
}

QStringList blocksText(const QList<DiffBlock> &blocks)
{
    // A wrong index adds a row of its own instead of stopping the test. The list then differs from
    // the expected one, and the failure tells which block carried which index.
    QStringList result;
    for (qsizetype k = 0; k < blocks.size(); ++k) {
        // Each block's index is its place in the list.
        if (blocks[k].index != k)
            result.append(QStringLiteral("index %1 at %2").arg(blocks[k].index).arg(k));
        result.append(blockText(blocks[k]));
    }
    return result;
}

// "0:4-5 1:4-5": the highlights by line index, in line order.
QString highlightsText(const QHash<int, QList<IntRange>> &highlights)
{
    QList<int> keys = highlights.keys();
    // A QHash gives its keys in no fixed order, so they are sorted to make the text comparable
    // between runs.
    std::sort(keys.begin(), keys.end());
    QStringList parts;
    for (int key : keys) {
        QStringList ranges;
        // The upper end is exclusive: "4-5" marks only the character at position 4. A key with an
        // empty list would still print as "1:", so an empty expected text means that no line has
        // an entry at all.
        for (const IntRange &range : highlights.value(key))
            ranges.append(QStringLiteral("%1-%2").arg(range.lower).arg(range.upper));
        parts.append(QStringLiteral("%1:%2").arg(key).arg(ranges.join(u',')));
    }
    return parts.join(u' ');
}

} // namespace

// Qt Test runs each slot once for each row of the slot with the same name plus "_data". Column
// names must match the names fetched in the test, and their types must match too, or the fetch
// fails at run time.
class DiffDocTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseHunk_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<int>("oldStart"); // -1: not a header
        QTest::addColumn<int>("newStart");

        QTest::newRow("with counts and function") << QStringLiteral("@@ -12,5 +14,7 @@ init()") << 12 << 14;
        QTest::newRow("without counts") << QStringLiteral("@@ -3 +3 @@") << 3 << 3;
        // Zero is a real start number here, on the side where the file does not exist. That is why
        // the rows that are no header use -1 and not 0.
        QTest::newRow("new file") << QStringLiteral("@@ -0,0 +1,2 @@") << 0 << 1;
        QTest::newRow("deleted file") << QStringLiteral("@@ -1,2 +0,0 @@") << 1 << 0;
        // The count after the comma is optional on each side separately. This row and the next
        // cover the two mixed forms, where a count must not be mistaken for the other side's
        // start.
        QTest::newRow("old count only") << QStringLiteral("@@ -7,0 +8 @@") << 7 << 8;
        QTest::newRow("new count only") << QStringLiteral("@@ -7 +8,3 @@") << 7 << 8;
        // Text after the closing marks can contain numbers of its own. The new start must stay 3
        // and not become 10 or 20.
        QTest::newRow("numbers in the function context")
            << QStringLiteral("@@ -1,2 +3,4 @@ int f(int a = 10, int b = 20)") << 1 << 3;
        // The closing "@@" is not required: a header cut off after the new start still yields both
        // numbers.
        QTest::newRow("nothing after the new start") << QStringLiteral("@@ -12,5 +14") << 12 << 14;
        QTest::newRow("large numbers") << QStringLiteral("@@ -123456,2 +123457,3 @@") << 123456
                                       << 123457;
        QTest::newRow("bogus") << QStringLiteral("@@ bogus") << -1 << -1;
        QTest::newRow("empty") << QString() << -1 << -1;
        QTest::newRow("letters for numbers") << QStringLiteral("@@ -a +1 @@") << -1 << -1;
        QTest::newRow("comma without count") << QStringLiteral("@@ -1, +2 @@") << -1 << -1;
        QTest::newRow("two blanks") << QStringLiteral("@@ -1,2  +3 @@") << -1 << -1;
        QTest::newRow("missing new side") << QStringLiteral("@@ -1,2 @@") << -1 << -1;
        QTest::newRow("not at the start") << QStringLiteral(" @@ -1 +1 @@") << -1 << -1;
        // Three signs begin the header of a merge diff, which has more than two sides. It must be
        // refused, as one old and one new start cannot describe it.
        QTest::newRow("combined diff header") << QStringLiteral("@@@ -1,2 -1,2 +1,3 @@@") << -1 << -1;
        // A run of digits of another script matches but is no plain number:
        // with only one number left there is no header.
        QTest::newRow("other-script old start") << QStringLiteral("@@ -\u0663 +5 @@") << -1 << -1;
        // The unusable digit stands where the old count would be. Both starts, 3 and 5, are still
        // there, so the header is accepted, unlike in the row before.
        QTest::newRow("other-script count dropped")
            << QStringLiteral("@@ -3,\u0663 +5 @@") << 3 << 5;
        // Twenty digits do not fit an int. The old start is dropped, only the 5 is left, and one
        // number alone makes no header.
        QTest::newRow("number too large dropped")
            << QStringLiteral("@@ -99999999999999999999 +5 @@") << -1 << -1;
    }

    void parseHunk()
    {
        QFETCH(QString, header);
        QFETCH(int, oldStart);
        QFETCH(int, newStart);
        const auto result = DiffDoc::parseHunk(header);
        // A negative start marks a row that must give no result. The test returns here because
        // there is nothing to dereference further down.
        if (oldStart < 0) {
            QVERIFY(!result);
            return;
        }
        // QVERIFY leaves the function on failure, so the two lines below never read an empty
        // result.
        QVERIFY(result);
        QCOMPARE(result->first, oldStart);
        QCOMPARE(result->second, newStart);
    }

    void numbers_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("nu");

        QTest::newRow("empty") << QStringList{} << QString() << QString();
        // The unchanged "a" takes 12 and 14 and moves both counters on. "-b" takes only old 13,
        // "+c" and "+d" take only new 15 and 16, so "e" ends up as old 14 and new 17.
        QTest::newRow("one hunk") << QStringList{"@@ -12,3 +14,4 @@", " a", "-b", "+c", "+d", " e"}
                                  << ". 12 13 . . 14" << ". 14 . 15 16 17";
        // With no header seen, both counters begin at 0. "a" takes 0 on both sides, then the
        // deleted and the added line each take 1 on their own side.
        QTest::newRow("before any hunk from 0") << QStringList{" a", "-b", "+c"} << "0 1 ."
                                                << "0 . 1";
        // A header that cannot be parsed gets no number itself and leaves the counters alone, so
        // "b" follows "a" as 6 on both sides.
        QTest::newRow("bogus header keeps counting")
            << QStringList{"@@ -5 +5 @@", " a", "@@ bogus", " b"} << ". 5 . 6" << ". 5 . 6";
        // A valid header sets both counters anew instead of adding to them. After old 1 and new 1,
        // the next unchanged line is old 40 and new 41.
        QTest::newRow("second hunk restarts")
            << QStringList{"@@ -1 +1 @@", "-a", "+b", "@@ -40,2 +41,2 @@", " c"}
            << ". 1 . . 40" << ". . 1 . 41";
        // The note must not move a counter either: the first added line is still new 1, as its
        // header says.
        QTest::newRow("notes have no numbers")
            << QStringList{"!Arquivo novo", "@@ -0,0 +1,2 @@", "+a", "+b"} << ". . . ."
            << ". . 1 2";
    }

    void numbers()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, old);
        QFETCH(QString, nu);
        // The numbers are checked twice, first from the static function and then through a
        // document built from the same rows, so the two ways cannot drift apart.
        const auto [oldNumbers, newNumbers] = DiffDoc::numbers(makeLines(rows));
        QCOMPARE(numbersText(oldNumbers), old);
        QCOMPARE(numbersText(newNumbers), nu);

        // The document keeps the same numbers, one per line.
        const DiffDoc doc(QStringLiteral("f.txt"), makeLines(rows), false, false);
        QCOMPARE(numbersText(doc.oldNumbers()), old);
        QCOMPARE(numbersText(doc.newNumbers()), nu);
    }

    void blocks_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("empty") << QStringList{} << QStringList{};
        QTest::newRow("no changes") << QStringList{"@@ -1 +1 @@", " a"} << QStringList{};
        // The block holds the indexes 2 and 3, and its range ends before 4. The unchanged line
        // uses up number 12 on both sides, so the deleted and the added line are both 13.
        QTest::newRow("one change")
            << QStringList{"@@ -12,3 +12,3 @@", " a", "-b", "+B", " c"}
            << QStringList{"2..4 d2 a3 old13-13 new13-13"};
        // A switch from added back to deleted does not end a block. All four lines stay together,
        // with the deleted indexes 1 and 3 and the added indexes 2 and 4 kept in separate lists.
        QTest::newRow("alternating kinds in one block")
            << QStringList{"@@ -1,2 +1,2 @@", "-a", "+b", "-c", "+d"}
            << QStringList{"1..5 d1,3 a2,4 old1-2 new1-2"};
        // A block with lines on one side only has no range at all on the other, not an empty or
        // zero one.
        QTest::newRow("deletions only")
            << QStringList{"@@ -3,3 +3 @@", " a", "-b", "-c"}
            << QStringList{"2..4 d2,3 a old4-5 newnone"};
        QTest::newRow("additions only")
            << QStringList{"@@ -3 +3,3 @@", " a", "+b", "+c"}
            << QStringList{"2..4 d a2,3 oldnone new4-5"};
        // One unchanged line is enough to end a block. It also takes number 2 on both sides, so
        // the second block starts at 3.
        QTest::newRow("context splits")
            << QStringList{"@@ -1,3 +1,3 @@", "-a", "+A", " b", "-c", "+C"}
            << QStringList{"1..3 d1 a2 old1-1 new1-1", "4..6 d4 a5 old3-3 new3-3"};
        QTest::newRow("hunk header splits")
            << QStringList{"@@ -1 +1 @@", "-a", "@@ -9 +8 @@", "+b"}
            << QStringList{"1..2 d1 a old1-1 newnone", "3..4 d a3 oldnone new8-8"};
        // The note ends the block but not the counting: the second deleted line goes on as old 2.
        QTest::newRow("note splits")
            << QStringList{"@@ -1 +1 @@", "-a", "!Diff cortado aqui (grande demais).", "-b"}
            << QStringList{"1..2 d1 a old1-1 newnone", "3..4 d3 a old2-2 newnone"};
        QTest::newRow("changes before any hunk")
            << QStringList{"-a", "+b"} << QStringList{"0..2 d0 a1 old0-0 new0-0"};
    }

    void blocks()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, expected);
        const QList<DiffLine> lines = makeLines(rows);
        const auto [old, nu] = DiffDoc::numbers(lines);
        QCOMPARE(blocksText(DiffDoc::blocks(lines, old, nu)), expected);
        const DiffDoc doc(QStringLiteral("f.txt"), lines, false, false);
        QCOMPARE(blocksText(doc.blocks()), expected);

        // Every changed line is in exactly one block, which it covers.
        int covered = 0;
        for (const DiffBlock &block : doc.blocks()) {
            // If the block took in an unchanged line, a header or a note, its range would be
            // longer than its two lists together. The cast is needed because QCOMPARE wants both
            // sides to have the same type.
            QCOMPARE(block.dels.size() + block.adds.size(), qsizetype(block.range.size()));
            covered += block.range.size();
        }
        const auto changed = std::count_if(lines.begin(), lines.end(), [](const DiffLine &line) {
            return line.kind == DiffLine::Kind::add || line.kind == DiffLine::Kind::del;
        });
        // Equal totals, together with the check inside the loop, show that no changed line was
        // left out.
        QCOMPARE(covered, int(changed));
    }

    void missingBlockNumbersGiveNoRange()
    {
        // Number lists shorter than the lines (not made from them) leave the
        // block without line ranges instead of reading past their end.
        const QList<DiffLine> lines = makeLines({"-a", "+b"});
        const QList<DiffBlock> blocks = DiffDoc::blocks(lines, {}, {});
        // The block is still found, because the kinds of the lines alone decide where it lies.
        // This check also guards the access to the first element below.
        QCOMPARE(blocks.size(), 1);
        QVERIFY(!blocks[0].oldLines);
        QVERIFY(!blocks[0].newLines);
    }

    void highlights_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("expected");

        // Partners are found by their order within each kind: index 1 faces 2, and 3 faces 4.
        // Whole words are marked, so "bar" against "baz" gives 4-7 although only the last letter
        // differs. Positions count from the text without its sign.
        QTest::newRow("i-th deleted faces i-th added")
            << QStringList{"@@ -1,2 +1,2 @@", "-let x = 1", "+let y = 1", "-foo bar", "+foo baz"}
            << QStringLiteral("1:4-5 2:4-5 3:4-7 4:4-7");
        // Only the first deleted line has a partner, the added line at index 4. The lines at 2 and
        // 3 have none and so get no entry.
        QTest::newRow("surplus deleted lines get none")
            << QStringList{"@@ -1,3 +1 @@", "-let x = 1", "-let z = 3", "-let w = 4", "+let y = 1"}
            << QStringLiteral("1:4-5 4:4-5");
        QTest::newRow("surplus added lines get none")
            << QStringList{"@@ -1 +1,2 @@", "-a = 1", "+a = 2", "+a = 3"} << QStringLiteral("1:4-5 2:4-5");
        QTest::newRow("identical partner") << QStringList{"@@ -1 +1 @@", "-same", "+same"}
                                           << QString();
        // No word is shared, so marking would cover both words of each line and point out nothing.
        // Such a pair is left unmarked.
        QTest::newRow("too different") << QStringList{"@@ -1 +1 @@", "-abc def", "+xyz uvw"}
                                       << QString();
        // The two lines would make a good pair, differing only in the digit. The unchanged line
        // puts them in separate blocks, so they are never compared.
        QTest::newRow("pairs do not cross blocks")
            << QStringList{"@@ -1,2 +1,2 @@", "-x = 1", " k", "+x = 2"} << QString();
        QTest::newRow("context lines never")
            << QStringList{"@@ -1,2 +1,2 @@", " let x = 1", "-let x = 1", "+let x = 2"}
            << QStringLiteral("2:8-9 3:8-9");
        // The family emoji counts as one character although it takes eight code units in a
        // QString. After it come a blank, three letters and another blank, which puts the digit at
        // 6.
        QTest::newRow("characters, not code units")
            << QStringList{"@@ -1 +1 @@", "-👨‍👩‍👧 olá 1", "+👨‍👩‍👧 olá 2"}
            << QStringLiteral("1:6-7 2:6-7");
    }

    void highlights()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, expected);
        const DiffDoc doc(QStringLiteral("f.txt"), makeLines(rows), false, false);
        QCOMPARE(highlightsText(doc.highlights()), expected);
    }

    void noNewlineFlags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("old");
        QTest::addColumn<bool>("nu");

        const QString marker = QStringLiteral("\\ No newline at end of file");
        QTest::newRow("after a deleted line") << QStringLiteral("-x\n%1\n+x\n").arg(marker) << true << false;
        QTest::newRow("after an added line") << QStringLiteral("-x\n+y\n%1\n").arg(marker) << false << true;
        // An unchanged line is the last one of both files, so both flags are set. The text also
        // ends right after the marker here, without a line break, and the marker must still be
        // found.
        QTest::newRow("after an unchanged line") << QStringLiteral(" x\n%1").arg(marker) << true << true;
        QTest::newRow("after both") << QStringLiteral("-x\n%1\n+y\n%1\n").arg(marker) << true << true;
        QTest::newRow("at the very start") << QStringLiteral("%1\n-x\n").arg(marker) << false << false;
        // Only the line directly before the marker counts. The empty line in between belongs to
        // neither side, and the search does not go back to the deleted line above it.
        QTest::newRow("after an empty line") << QStringLiteral("-x\n\n%1\n").arg(marker) << false << false;
        QTest::newRow("after a header line") << QStringLiteral("@@ -1 +1 @@\n%1\n").arg(marker) << false << false;
        QTest::newRow("none") << QStringLiteral("-x\n+y\n") << false << false;
        QTest::newRow("empty") << QString() << false << false;
    }

    void noNewlineFlags()
    {
        QFETCH(QString, text);
        QFETCH(bool, old);
        QFETCH(bool, nu);
        const auto flags = DiffDoc::noNewlineFlags(text);
        QCOMPARE(flags.first, old);
        QCOMPARE(flags.second, nu);
    }

    void flagsAndPathAreKept()
    {
        // The two flags differ on purpose, so that a constructor that swapped them would be
        // caught.
        const DiffDoc doc(QStringLiteral("src/a b.txt"), makeLines({"@@ -1 +1 @@", "-a", "+b"}), true,
                          false);
        QCOMPARE(doc.path(), QStringLiteral("src/a b.txt"));
        QVERIFY(doc.noNewlineOld());
        QVERIFY(!doc.noNewlineNew());
        QCOMPARE(doc.lines().size(), 3);

        // Blocks and documents are values: equal when built from the same lines.
        const DiffDoc again(QStringLiteral("src/a b.txt"), makeLines({"@@ -1 +1 @@", "-a", "+b"}), true,
                            false);
        QVERIFY(doc == again);
        QCOMPARE(QSet<DiffBlock>(doc.blocks().begin(), doc.blocks().end()).size(), 1);
        // The lookup uses a block from the second document. It succeeds only if equal blocks also
        // hash alike, not just compare equal.
        QVERIFY(QSet<DiffBlock>(doc.blocks().begin(), doc.blocks().end()).contains(again.blocks().first()));

        const DiffDoc empty;
        QVERIFY(empty.lines().isEmpty());
        QVERIFY(empty.blocks().isEmpty());
        QVERIFY(empty.highlights().isEmpty());
    }

    void buildsTheSameOnAnyThread()
    {
        // The changes screen builds documents on worker threads as well as on
        // the main one; the result must not depend on where.
        QStringList rows{"@@ -1,40 +1,40 @@"};
        // The unchanged line at the end of each round closes the block, which gives 40 blocks with
        // one pair each.
        for (int i = 0; i < 40; ++i) {
            // The partners differ in how the accented letter is composed, in the flag and in the
            // number. These are characters of several code units, where splitting text into
            // characters and words has the most work to do.
            rows.append(QStringLiteral("-linha %1 caf\u00E9 👨‍👩‍👧 🇧🇷 = %2;").arg(i).arg(i * 7));
            rows.append(QStringLiteral("+linha %1 cafe\u0301 👨‍👩‍👧 🇵🇹 = %2;").arg(i).arg(i * 7 + 1));
            rows.append(QStringLiteral(" contexto %1").arg(i));
        }
        const QList<DiffLine> lines = makeLines(rows);
        const DiffDoc here(QStringLiteral("f.txt"), lines, false, true);
        // Both lines of each of the 40 pairs are marked, which makes 80 entries. Without this
        // check the comparison below could pass on documents that have no highlights.
        QCOMPARE(here.highlights().size(), 80);
        const QList<int> runs{0, 1, 2, 3, 4, 5, 6, 7};
        // The run number is ignored; the list only sets how many documents are built. The call
        // returns when all of them are done, and the lambda holds its own copy of the line list.
        const QList<DiffDoc> elsewhere = QtConcurrent::blockingMapped(runs, [lines](int) {
            return DiffDoc(QStringLiteral("f.txt"), lines, false, true);
        });
        for (const DiffDoc &doc : elsewhere)
            QVERIFY(doc == here);
    }

    // A real file whose last line changes and loses its final newline, read
    // through git as the changes screen reads it: the markers are no lines
    // of the document but set its flags.
    void realDiffWithoutFinalNewline_data()
    {
        QTest::addColumn<QString>("context");
        QTest::newRow("three lines of context") << QStringLiteral("-U3");
        QTest::newRow("whole file") << QStringLiteral("-U100000");
    }

    void realDiffWithoutFinalNewline()
    {
        QFETCH(QString, context);
        TempGitRepo repo;
        QVERIFY(repo.isValid());
        QByteArray before;
        // Ten lines stay the same, so the line that changes is number 11 in both files.
        for (int i = 1; i <= 10; ++i)
            before += QByteArray("linha ") + QByteArray::number(i) + '\n';
        repo.writeFile(QStringLiteral("notas.txt"), before + "último valor = 1\n");
        const QString base = repo.commitAll(QStringLiteral("base"));
        repo.writeFile(QStringLiteral("notas.txt"), before + "último valor = 2");
        const QString step = repo.commitAll(QStringLiteral("passo"));

        const QString text = repo.git({QStringLiteral("diff"), QStringLiteral("--no-color"),
                                       QStringLiteral("-M"), context, base, step});
        const QList<FileDiff> files = DiffParser::parse(text, 30000);
        QCOMPARE(files.size(), 1);
        // The flags are read from the raw git text, since the markers do not survive as parsed
        // lines. The text holds the diff of a single file, so the flags belong to that file.
        const auto [noOld, noNew] = DiffDoc::noNewlineFlags(text);
        const DiffDoc doc(files[0].path, files[0].lines, noOld, noNew);

        QVERIFY(!doc.noNewlineOld());
        QVERIFY(doc.noNewlineNew());
        // A marker taken for a line would lose its leading backslash like any other sign, and its
        // text would then start with this blank.
        for (const DiffLine &line : doc.lines())
            QVERIFY2(!line.text.startsWith(QStringLiteral(" No newline")), qPrintable(line.text));
        QCOMPARE(doc.blocks().size(), 1);
        const DiffBlock &block = doc.blocks().first();
        QCOMPARE(block.oldLines, std::optional(ClosedIntRange{11, 11}));
        QCOMPARE(block.newLines, std::optional(ClosedIntRange{11, 11}));
        QCOMPARE(doc.lines()[block.adds.first()].text, QStringLiteral("último valor = 2"));
        // The digit is the sixteenth character of the line, at position 15. The block supplies the
        // line indexes because they depend on how much context git printed before the change.
        QCOMPARE(highlightsText(doc.highlights()),
                 QStringLiteral("%1:15-16 %2:15-16").arg(block.dels.first()).arg(block.adds.first()));
        // The first shown line carries its real number in both files.
        const int firstContent = 1;
        const int expectedFirst = context == QStringLiteral("-U3") ? 8 : 1;
        QCOMPARE(doc.oldNumbers()[firstContent], std::optional(expectedFirst));
        QCOMPARE(doc.newNumbers()[firstContent], std::optional(expectedFirst));
    }
    // Whether a diff is small enough to be built where it is asked for
    // (the window's thread) instead of on a worker.
    void quickToBuild_data()
    {
        QTest::addColumn<int>("pairs");
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<int>("context");
        QTest::addColumn<bool>("quick");
        const QString code = QStringLiteral("    total = calcular_desconto(pedido, cupom_10, taxa);");
        const QString edited = QStringLiteral("    total = calcular_desconto(pedido, cupom_10, taxa * 2);");
        QString dense;
        QString denseEdited;
        // Each round adds two tokens, a letter and a sign, so both texts end with 300. Every third
        // round differs, which leaves the two lines similar but changed in 50 places.
        for (int i = 0; i < 150; ++i) {
            dense += QStringLiteral("a,");
            denseEdited += i % 3 ? QStringLiteral("a,") : QStringLiteral("b;");
        }
        QTest::newRow("a thousand edited lines of code") << 1000 << code << edited << 6000 << true;
        QTest::newRow("an empty diff") << 0 << code << edited << 0 << true;
        // each pair compares 300 tokens with 300 tokens
        QTest::newRow("a few lines dense with tokens") << 5 << dense << denseEdited << 0 << true;
        // The text is the same as in the row before, and only the number of pairs grows. Five
        // pairs make 450,000 token comparisons, 200 pairs make 18 million.
        QTest::newRow("many lines dense with tokens") << 200 << dense << denseEdited << 0 << false;
        // Nothing is compared here, so the answer comes from the number of lines alone. The first
        // row shows that 6000 unchanged lines are still fine.
        QTest::newRow("a huge diff of unchanged lines") << 0 << code << edited << 60000 << false;
        // past the token cap a pair is not compared, but still read through
        QTest::newRow("many very long changed lines")
            << 1000 << dense + dense << denseEdited + denseEdited << 0 << false;
    }

    void quickToBuild()
    {
        QFETCH(int, pairs);
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(int, context);
        QFETCH(bool, quick);
        QList<DiffLine> lines;
        for (int i = 0; i < context; ++i)
            lines.append(DiffLine{i, DiffLine::Kind::ctx, oldText});
        // All deleted lines come before all added ones, so they form one block in which the i-th
        // deleted line faces the i-th added one. The ids start again at 0 in each loop and are not
        // indexes here.
        for (int i = 0; i < pairs; ++i)
            lines.append(DiffLine{i, DiffLine::Kind::del, oldText});
        for (int i = 0; i < pairs; ++i)
            lines.append(DiffLine{i, DiffLine::Kind::add, newText});
        QCOMPARE(DiffDoc::quickToBuild(lines), quick);
    }
};

// The tests need no window, so the program runs with a core application only. The include below
// brings in the generated meta-object code, which a Q_OBJECT class defined in a .cpp file needs.
QTEST_GUILESS_MAIN(DiffDocTest)
#include "tst_diffdoc.moc"
