// What the diff view draws of a document: rows with folded unchanged
// stretches, side-by-side rows of a block and the change ruler's marks.

#include "DiffDoc/DiffDoc.h"

#include <QtTest>

namespace {

// Lines in a compact form: 'h' a hunk header, 'c' unchanged, '-' deleted,
// '+' added, 'i' a parser note; a number repeats the next letter.
QList<DiffLine> makeLines(const QString &shape)
{
    QList<DiffLine> lines;
    int repeat = 0;
    for (QChar c : shape) {
        if (c.isDigit()) {
            // Digits are collected until a letter comes, so "10c" gives 1, then 10, then ten
            // unchanged lines.
            repeat = repeat * 10 + c.digitValue();
            continue;
        }
        // A letter without a number stands for one line. The count is cleared right after, or it
        // would also apply to the next letter.
        const int times = repeat > 0 ? repeat : 1;
        repeat = 0;
        for (int k = 0; k < times; ++k) {
            DiffLine line;
            // The id is taken before the line is appended, so it equals the index the line is
            // about to get.
            line.id = int(lines.size());
            switch (c.unicode()) {
            case u'h':
                line.kind = DiffLine::Kind::hunk;
                line.text = QStringLiteral("@@ -1 +1 @@");
                break;
            case u'-': line.kind = DiffLine::Kind::del; break;
            case u'+': line.kind = DiffLine::Kind::add; break;
            case u'i':
                line.kind = DiffLine::Kind::info;
                line.text = QStringLiteral("Arquivo binário");
                break;
            // Any letter not listed above also makes an unchanged line, so a typing error in a
            // shape does not fail by itself.
            default: line.kind = DiffLine::Kind::ctx; break;
            }
            // Headers and notes keep the text set above. The others get one with their id in it,
            // so no two of them read the same.
            if (line.text.isEmpty())
                line.text = QStringLiteral("linha %1").arg(line.id);
            lines.append(line);
        }
    }
    return lines;
}

DiffDoc makeDoc(const QString &shape)
{
    return DiffDoc(QStringLiteral("f.txt"), makeLines(shape), false, false);
}

// "n0 f1x17 l18 b0": the segment ids, a fold with its count.
QString segmentsText(const QList<DiffSegment> &segments)
{
    QStringList parts;
    for (const DiffSegment &segment : segments) {
        QString part = segment.id();
        // A fold's id names only its first line. The count is added here so that a fold of the
        // wrong length does not pass unnoticed.
        if (segment.kind == DiffSegment::Kind::fold)
            part += QStringLiteral("x%1").arg(segment.count);
        parts.append(part);
    }
    return parts.join(u' ');
}

QString pairsText(const QList<SidePair> &pairs)
{
    // An index of 0 is a valid line, so a missing side is written as "_" and not as a number.
    auto side = [](const std::optional<int> &index) {
        return index ? QString::number(*index) : QStringLiteral("_");
    };
    QStringList parts;
    for (const SidePair &pair : pairs)
        parts.append(side(pair.left) + u'|' + side(pair.right));
    return parts.join(u' ');
}

// The 41-line file of the change ruler: a header, 20 unchanged lines, one
// deleted and one added line, 18 unchanged lines.
const QString fortyOne = QStringLiteral("h20c-+18c");

} // namespace

class DiffSegmentsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void segments_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("context");
        QTest::addColumn<int>("minFold");
        QTest::addColumn<QList<int>>("expanded");
        QTest::addColumn<QString>("expected");

        // The unchanged lines are 1 to 20 and 23 to 40. Each run keeps the three lines next to the
        // change, 18 to 20 and 23 to 25. The rest is folded: 17 lines from index 1 and 15 lines
        // from index 26.
        QTest::newRow("one change in a long file")
            << fortyOne << 3 << 4 << QList<int>{}
            << "n0 f1x17 l18 l19 l20 b0 l23 l24 l25 f26x15";
        // An open fold is named by the index of its first line. Its 17 lines then appear one by
        // one, while the other fold stays closed.
        QTest::newRow("open fold at the top")
            << fortyOne << 3 << 4 << QList<int>{1}
            << "n0 l1 l2 l3 l4 l5 l6 l7 l8 l9 l10 l11 l12 l13 l14 l15 l16 l17 l18 l19 l20 b0 "
               "l23 l24 l25 f26x15";
        QTest::newRow("open fold at the bottom")
            << QStringLiteral("h-+10c") << 3 << 4 << QList<int>{6}
            << "n0 b0 l3 l4 l5 l6 l7 l8 l9 l10 l11 l12";
        // Index 2 lies inside the first fold and 23 is a line already shown. Only the exact first
        // line of a fold opens it.
        QTest::newRow("an open set naming no fold changes nothing")
            << fortyOne << 3 << 4 << QList<int>{2, 23}
            << "n0 f1x17 l18 l19 l20 b0 l23 l24 l25 f26x15";
        // Between two blocks context is kept on both sides. Nine lines less three and three leave
        // three, which is below the smallest fold of four, so all of them are shown.
        QTest::newRow("nine unchanged lines between blocks stay")
            << QStringLiteral("h-9c+") << 3 << 4 << QList<int>{}
            << "n0 b0 l2 l3 l4 l5 l6 l7 l8 l9 l10 b1";
        QTest::newRow("ten unchanged lines between blocks fold four")
            << QStringLiteral("h-10c+") << 3 << 4 << QList<int>{}
            << "n0 b0 l2 l3 l4 f5x4 l9 l10 l11 b1";
        // At the top only the side facing the change keeps context. Six lines less three leave
        // three, too few to fold; the seventh line in the next row makes it four.
        QTest::newRow("top run just under the fold size")
            << QStringLiteral("h6c-") << 3 << 4 << QList<int>{} << "n0 l1 l2 l3 l4 l5 l6 b0";
        QTest::newRow("top run at the fold size")
            << QStringLiteral("h7c-") << 3 << 4 << QList<int>{} << "n0 f1x4 l5 l6 l7 b0";
        QTest::newRow("bottom run at the fold size")
            << QStringLiteral("h+7c") << 3 << 4 << QList<int>{} << "n0 b0 l2 l3 l4 f5x4";
        // With no change next to the run there is no context to keep, so the header is followed by
        // one fold of all five lines.
        QTest::newRow("file without changes folds whole")
            << QStringLiteral("h5c") << 3 << 4 << QList<int>{} << "n0 f1x5";
        QTest::newRow("lines before any header") << QStringLiteral("5c+") << 3 << 4 << QList<int>{}
                                                 << "l0 l1 l2 l3 l4 b0";
        // The header ends the run. Each half has five lines and keeps three, and the two left over
        // are too few to fold. Counted as a single run of ten, four of them would have been
        // folded.
        QTest::newRow("header between runs")
            << QStringLiteral("h-5ch5c+") << 3 << 4 << QList<int>{}
            << "n0 b0 l2 l3 l4 l5 l6 n7 l8 l9 l10 l11 l12 b1";
        QTest::newRow("notes") << QStringLiteral("ii") << 3 << 4 << QList<int>{} << "n0 n1";
        QTest::newRow("no context") << QStringLiteral("h-5c+") << 0 << 4 << QList<int>{}
                                    << "n0 b0 f2x5 b1";
        // The smallest allowed fold is a parameter: set to one, it lets a single line between two
        // context lines be folded.
        QTest::newRow("fold of one") << QStringLiteral("h-3c+") << 1 << 1 << QList<int>{}
                                     << "n0 b0 l2 f3x1 l4 b1";
        QTest::newRow("empty") << QString() << 3 << 4 << QList<int>{} << QString();
    }

    void segments()
    {
        QFETCH(QString, shape);
        QFETCH(int, context);
        QFETCH(int, minFold);
        QFETCH(QList<int>, expanded);
        QFETCH(QString, expected);

        const DiffDoc doc = makeDoc(shape);
        const QSet<int> open(expanded.begin(), expanded.end());
        const QList<DiffSegment> segments =
            DiffDoc::segments(doc.lines(), doc.blocks(), context, minFold, open);
        QCOMPARE(segmentsText(segments), expected);

        // Every line is shown exactly once: in a row, a block or a fold.
        QList<int> shown(doc.lines().size(), 0);
        for (const DiffSegment &segment : segments) {
            // The meaning of index depends on the kind: for lines and notes it is a place in the
            // line list, for a block it is a place in the block list, whose range then gives the
            // lines.
            switch (segment.kind) {
            case DiffSegment::Kind::line:
            case DiffSegment::Kind::note: ++shown[segment.index]; break;
            case DiffSegment::Kind::block:
                for (int k = doc.blocks()[segment.index].range.lower;
                     k < doc.blocks()[segment.index].range.upper; ++k)
                    ++shown[k];
                break;
            case DiffSegment::Kind::fold:
                for (int k = segment.start(); k < segment.start() + segment.count; ++k)
                    ++shown[k];
                break;
            }
        }
        QCOMPARE(shown, QList<int>(doc.lines().size(), 1));
    }

    void segmentIds()
    {
        QCOMPARE(DiffSegment::line(12).id(), QStringLiteral("l12"));
        QCOMPARE(DiffSegment::block(0).id(), QStringLiteral("b0"));
        QCOMPARE(DiffSegment::fold(26, 15).id(), QStringLiteral("f26"));
        QCOMPARE(DiffSegment::note(0).id(), QStringLiteral("n0"));
        // The count is part of equality though not of the id: both folds here have the id "f26"
        // and still differ.
        QVERIFY(DiffSegment::fold(26, 15) != DiffSegment::fold(26, 14));
        // The kind takes part in the hash as well, or a line and a note with the same index would
        // collide.
        QVERIFY(qHash(DiffSegment::line(3)) != qHash(DiffSegment::note(3)));
    }

    void pairs_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("expected");

        // The block needs as many rows as its longer side. The added line stands beside the first
        // deleted one, and the remaining rows have an empty right side.
        QTest::newRow("three deleted, one added") << QStringLiteral("h---+") << "1|4 2|_ 3|_";
        QTest::newRow("one deleted, three added") << QStringLiteral("h-+++") << "1|2 _|3 _|4";
        QTest::newRow("added only") << QStringLiteral("h++") << "_|1 _|2";
        QTest::newRow("deleted only") << QStringLiteral("h-") << "1|_";
        // Each side is filled in its own order, so the second deleted line, index 3, faces the
        // second added line, index 4.
        QTest::newRow("alternating") << QStringLiteral("h-+-+") << "1|2 3|4";
    }

    void pairs()
    {
        QFETCH(QString, shape);
        QFETCH(QString, expected);
        const DiffDoc doc = makeDoc(shape);
        QCOMPARE(doc.blocks().size(), 1);
        QCOMPARE(pairsText(DiffDoc::pairs(doc.blocks().first())), expected);
    }

    void minimap_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QList<int>>("expanded");
        QTest::addColumn<bool>("sideBySide");
        // Per tick: block, rows before it, its rows, added, deleted; then the
        // total rows.
        QTest::addColumn<QList<QList<int>>>("ticks");
        QTest::addColumn<int>("total");

        // Rows before the block are the header, the closed fold and three context lines, five in
        // all. The block has two rows, and three more lines and a fold follow, which makes 11. A
        // closed fold counts as one row whatever its length.
        QTest::newRow("unified") << fortyOne << QList<int>{} << false
                                 << QList<QList<int>>{{0, 5, 2, 1, 1}} << 11;
        // Side by side the deleted and the added line share a row, so the block and the total each
        // shrink by one.
        QTest::newRow("side by side") << fortyOne << QList<int>{} << true
                                      << QList<QList<int>>{{0, 5, 1, 1, 1}} << 10;
        // The 17 lines of the open fold replace its single row. That adds 16 both to the rows
        // before the block and to the total.
        QTest::newRow("an open fold moves the mark")
            << fortyOne << QList<int>{1} << false << QList<QList<int>>{{0, 21, 2, 1, 1}} << 27;
        QTest::newRow("two blocks in order")
            << QStringLiteral("h---+10c++") << QList<int>{} << false
            << QList<QList<int>>{{0, 1, 4, 1, 3}, {1, 12, 2, 2, 0}} << 14;
        // The first block takes three rows, the larger of three deleted and one added. The second
        // has additions only and still needs two, so its mark begins after 1 + 3 + 7 rows.
        QTest::newRow("two blocks side by side")
            << QStringLiteral("h---+10c++") << QList<int>{} << true
            << QList<QList<int>>{{0, 1, 3, 1, 3}, {1, 11, 2, 2, 0}} << 13;
        QTest::newRow("notes count one row each")
            << QStringLiteral("ih-") << QList<int>{} << false << QList<QList<int>>{{0, 2, 1, 0, 1}}
            << 3;
        // The total of 0 is never used as a divisor, since without expected ticks the loop in the
        // test does not run.
        QTest::newRow("no blocks") << QStringLiteral("h20c") << QList<int>{} << false
                                   << QList<QList<int>>{} << 0;
        QTest::newRow("empty") << QString() << QList<int>{} << false << QList<QList<int>>{} << 0;
    }

    void minimap()
    {
        QFETCH(QString, shape);
        QFETCH(QList<int>, expanded);
        QFETCH(bool, sideBySide);
        QFETCH(QList<QList<int>>, ticks);
        QFETCH(int, total);

        const DiffDoc doc = makeDoc(shape);
        const QList<DiffSegment> segments = DiffDoc::segments(
            doc.lines(), doc.blocks(), 3, 4, QSet<int>(expanded.begin(), expanded.end()));
        const QList<MinimapTick> got = doc.minimap(segments, sideBySide);
        // The sizes are compared first, so the loop cannot read past the end of the ticks it got.
        QCOMPARE(got.size(), ticks.size());
        for (qsizetype k = 0; k < ticks.size(); ++k) {
            const QList<int> &want = ticks[k];
            QCOMPARE(got[k].block, want[0]);
            // Positions and lengths are shares of all rows, not of the lines in the file. QCOMPARE
            // allows for rounding when it compares doubles.
            QCOMPARE(got[k].position, double(want[1]) / total);
            QCOMPARE(got[k].length, double(want[2]) / total);
            QCOMPARE(got[k].added, want[3]);
            QCOMPARE(got[k].deleted, want[4]);
        }
    }

    void minimapOfTheLongFileInPlainFractions()
    {
        const DiffDoc doc = makeDoc(fortyOne);
        const auto segments = DiffDoc::segments(doc.lines(), doc.blocks(), 3, 4, {});
        const QList<MinimapTick> sideBySide = doc.minimap(segments, true);
        QCOMPARE(sideBySide.size(), 1);
        // Five of the ten rows come before the block, which itself takes one row.
        QCOMPARE(sideBySide[0].position, 0.5);
        QCOMPARE(sideBySide[0].length, 0.1);
        // Without segments there are no rows to divide by, and the result is an empty list
        // although the document has a block.
        QCOMPARE(doc.minimap({}, false), QList<MinimapTick>{});
    }

    void minimapIgnoresSegmentsOfAnotherDocument()
    {
        // Segments naming a block this document lacks add no mark and no rows.
        const DiffDoc doc = makeDoc(QStringLiteral("h-"));
        const QList<MinimapTick> ticks =
            doc.minimap({DiffSegment::note(0), DiffSegment::block(0), DiffSegment::block(7)}, false);
        QCOMPARE(ticks.size(), 1);
        // Only the note and block 0 count, which gives two rows with the mark on the second. A row
        // counted for block 7 would push both fractions below one half.
        QCOMPARE(ticks[0].position, 0.5);
        QCOMPARE(ticks[0].length, 0.5);
    }
};

// This file has its own main function, so it is built as a test program separate from the other
// one.
QTEST_GUILESS_MAIN(DiffSegmentsTest)
#include "tst_diffsegments.moc"
