#include "Terminal/TerminalEngine.h"

#include <QTest>

#include <algorithm>

// The history keeps lines packed; what comes back must be what scrolled off.
class TestHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineReadsBackAsItScrolledOff_data();
    void lineReadsBackAsItScrolledOff();
    void lineAtFollowsTheHistory();
    void reusedRowsKeepNothingOfBefore_data();
    void reusedRowsKeepNothingOfBefore();
    void shortLinesTakeLittleMemory();
};

namespace {

constexpr int rows = 3;
constexpr int columns = 20;

bool sameLine(const TerminalLine &a, const TerminalLine &b)
{
    return a.cells == b.cells && a.extras == b.extras;
}

} // namespace

void TestHistory::lineReadsBackAsItScrolledOff_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("keptCells"); // cells the history holds for the line

    QTest::newRow("plain text") << QByteArray("hello world") << 11;
    QTest::newRow("empty line") << QByteArray("") << 0;
    QTest::newRow("wide characters") << QByteArray("日本語x") << 7;
    QTest::newRow("emoji") << QByteArray("ok \xf0\x9f\x98\x80") << 5;
    QTest::newRow("combining accents") << QByteArray("cafe\xcc\x81 na\xcc\x83o") << 8;
    QTest::newRow("several marks on one character") << QByteArray("a\xcc\x81\xcc\xa7!") << 2;
    QTest::newRow("indexed, 256 and true colours")
        << QByteArray("\x1b[1;31mred\x1b[0m \x1b[38;5;208mo\x1b[38;2;1;2;3mrgb\x1b[48;2;250;0;9mbg\x1b[0m") << 10;
    QTest::newRow("attributes")
        << QByteArray("\x1b[3mi\x1b[0m\x1b[4mu\x1b[0m\x1b[4:2md\x1b[0m\x1b[4:3mc\x1b[0m\x1b[9ms\x1b[0m\x1b[7mv\x1b[0m"
                      "\x1b[5mb\x1b[0m")
        << 7;
    QTest::newRow("trailing coloured blanks kept") << QByteArray("ab\x1b[44m\x1b[K\x1b[0m") << columns;
    QTest::newRow("coloured blanks in the middle") << QByteArray("a\x1b[42m\x1b[3X\x1b[0m\x1b[5Gz") << 5;
    QTest::newRow("underlined spaces at the end") << QByteArray("ab\x1b[4m  \x1b[0m") << 4;
    QTest::newRow("full width") << QByteArray(columns, 'x') << columns;
    QTest::newRow("wide character at the right edge") << QByteArray("\x1b[19G日") << columns;
}

void TestHistory::lineReadsBackAsItScrolledOff()
{
    QFETCH(QByteArray, input);
    QFETCH(int, keptCells);

    TerminalEngine engine(rows, columns);
    engine.feed(input);
    const TerminalLine before = engine.screenLine(0);

    // Scroll the first row off the top.
    engine.feed("\x1b[0m\x1b[" + QByteArray::number(rows) + ";1H\n");
    QCOMPARE(engine.historySize(), 1);
    const qint64 id = engine.historyStart();

    TerminalLine read;
    engine.readLine(id, read);
    QCOMPARE(int(read.cells.size()), keptCells);
    // Every cell kept is the same; the ones left out were plain blanks.
    for (int col = 0; col < columns; ++col) {
        const TerminalCell expected = before.cells[size_t(col)];
        if (col < keptCells)
            QVERIFY2(read.cells[size_t(col)] == expected, qPrintable(QStringLiteral("column %1").arg(col)));
        else
            QVERIFY2(expected == TerminalCell{}, qPrintable(QStringLiteral("column %1 dropped").arg(col)));
    }
    QCOMPARE(read.extras, before.extras);
    QCOMPARE(read.text(), before.text().left(read.text().size()));
    QCOMPARE(read.text().trimmed(), before.text().trimmed());

    const TerminalLine *at = engine.lineAt(id);
    QVERIFY(at);
    QVERIFY(sameLine(*at, read));
    QString copied = before.text();
    while (copied.endsWith(u' '))
        copied.chop(1);
    QCOMPARE(engine.textBetween(id, 0, id, columns - 1), copied);

    // Growing the screen brings the line back whole.
    engine.resize(rows + 1, columns);
    QCOMPARE(engine.historySize(), 0);
    QVERIFY(sameLine(engine.screenLine(0), before));
}

void TestHistory::lineAtFollowsTheHistory()
{
    TerminalEngine engine(2, 20);
    for (int i = 0; i < 10; ++i)
        engine.feed("\x1b[3" + QByteArray::number(i % 8) + "mline " + QByteArray::number(i) + "\r\n");
    QCOMPARE(engine.historySize(), 9);

    // Several history lines held at once, as a painter reading row by row
    // holds one, read in either direction.
    for (qint64 id = engine.historyStart(); id < engine.historyEnd(); ++id) {
        const TerminalLine *line = engine.lineAt(id);
        QVERIFY(line);
        QCOMPARE(line->text().trimmed(), QStringLiteral("line %1").arg(id));
        QCOMPARE(line->cells.front().fg, TerminalCell::indexed(uint8_t(id % 8)));
    }
    for (qint64 id = engine.historyEnd() - 1; id >= engine.historyStart(); --id)
        QCOMPARE(engine.lineAt(id)->text().trimmed(), QStringLiteral("line %1").arg(id));

    // A line number that comes back to the screen and leaves again with
    // other text reads the new text.
    const qint64 last = engine.historyEnd() - 1;
    QCOMPARE(engine.lineAt(last)->text().trimmed(), QStringLiteral("line 8"));
    engine.resize(3, 20);
    QCOMPARE(engine.historyEnd(), last);
    engine.feed("\x1b[1;1H\x1b[2Kreplaced\x1b[3;1H\r\n\r\n\r\n");
    QCOMPARE(engine.lineAt(last)->text().trimmed(), QStringLiteral("replaced"));

    engine.clearHistory();
    QVERIFY(!engine.lineAt(last));
}

// Rows are reused as the screen scrolls, and only the cells written since a
// row was last blank are blanked again: whatever wrote a row, a line that
// comes back shows nothing of before, and the history keeps no more of a
// line than its text (or its coloured blanks).
void TestHistory::reusedRowsKeepNothingOfBefore_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("narrowTo"); // the screen made this narrow and wide again after `input`; 0: not
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("lines"); // history then screen, trailing blanks left out
    QTest::addColumn<int>("colouredLine");  // the one line whose blanks have a blue background; -1: none

    const QByteArray full(columns, 'x');
    QTest::newRow("a long line's row comes back for a short one")
        << full + "b\r\nc\r\nd" << 0 << QByteArray() << QStringList{QString(columns, u'x'), "b", "c", "d"} << -1;
    QTest::newRow("a row erased in colour, then scrolled with the default pen")
        << QByteArray("\x1b[44m\x1b[2K\x1b[0ma\r\nb\r\nc\r\nd") << 0 << QByteArray()
        << QStringList{"a", "b", "c", "d"} << 0;
    QTest::newRow("a row scrolled in in colour comes back plain")
        << QByteArray("a\r\nb\r\nc\x1b[44m\r\n\x1b[0md\r\ne\r\nf\r\ng\r\nh") << 0 << QByteArray()
        << QStringList{"a", "b", "c", "d", "e", "f", "g", "h"} << 3;
    QTest::newRow("erased to the end after long text")
        << QByteArray("abcdefghijklmnop\x1b[3G\x1b[K\r\n\r\n\r\nz") << 0 << QByteArray()
        << QStringList{"ab", "", "", "z"} << -1;
    QTest::newRow("erased from the start")
        << QByteArray("abcdef\x1b[3G\x1b[1K\r\n\r\n\r\nz") << 0 << QByteArray()
        << QStringList{"   def", "", "", "z"} << -1;
    QTest::newRow("inserted blanks push text right")
        << QByteArray("abcdefghijklmnopq\x1b[1G\x1b[5@\r\n\r\n\r\nz") << 0 << QByteArray()
        << QStringList{"     abcdefghijklmno", "", "", "z"} << -1;
    QTest::newRow("deleted characters pull text left")
        << QByteArray("abcdefghijklmnopqrst\x1b[1G\x1b[3P\r\n\r\n\r\nz") << 0 << QByteArray()
        << QStringList{"defghijklmnopqrst", "", "", "z"} << -1;
    QTest::newRow("wide characters, then a short line in their row")
        << QByteArray("日本語日本語日本語\r\nb\r\nc\r\nd") << 0 << QByteArray()
        << QStringList{"日本語日本語日本語", "b", "c", "d"} << -1;
    QTest::newRow("a wide character cut by a narrow one")
        << QByteArray("ab日本語\x1b[3Gz\r\nb\r\nc\r\nd") << 0 << QByteArray()
        << QStringList{"abz 本語", "b", "c", "d"} << -1;
    QTest::newRow("narrower and wider again")
        << full << 10 << QByteArray("\r\nb\r\nc\r\nd")
        << QStringList{QString(10, u'x'), "b", "c", "d"} << -1;
    QTest::newRow("the alternate screen starts blank again")
        << QByteArray("\x1b[?1049h") + full + "\x1b[?1049l\x1b[?1049ha" << 0 << QByteArray()
        << QStringList{"a", "", ""} << -1;
}

void TestHistory::reusedRowsKeepNothingOfBefore()
{
    QFETCH(QByteArray, input);
    QFETCH(int, narrowTo);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, lines);
    QFETCH(int, colouredLine);

    TerminalEngine engine(rows, columns);
    engine.feed(input);
    if (narrowTo > 0) {
        engine.resize(rows, narrowTo);
        engine.resize(rows, columns);
    }
    engine.feed(after);

    QStringList read;
    TerminalLine line;
    for (qint64 id = engine.historyStart(); id < engine.historyEnd() + rows; ++id) {
        engine.readLine(id, line);
        QString text = line.text();
        while (text.endsWith(u' '))
            text.chop(1);
        read << text;
        const int index = int(read.size()) - 1;
        const int width = int(text.toUcs4().size()) + int(std::count_if(line.cells.begin(), line.cells.end(),
                                                                          [](const TerminalCell &c) { return c.width == 0; }));
        for (int col = width; col < int(line.cells.size()); ++col) {
            const TerminalCell &cell = line.cells[size_t(col)];
            const QString where = QStringLiteral("line %1, column %2").arg(index).arg(col);
            if (index == colouredLine) {
                QVERIFY2(cell.ch == 0 && cell.bg == TerminalCell::indexed(4), qPrintable(where));
            } else {
                QVERIFY2(cell == TerminalCell{}, qPrintable(where));
            }
        }
        // A history line keeps its text and no plain blanks after it.
        if (id < engine.historyEnd() && index != colouredLine)
            QVERIFY2(int(line.cells.size()) == width, qPrintable(QStringLiteral("line %1 kept %2 cells")
                                                                     .arg(index)
                                                                     .arg(line.cells.size())));
    }
    QCOMPARE(read, lines);
}

void TestHistory::shortLinesTakeLittleMemory()
{
    constexpr int wide = 200;
    QByteArray shortLines;
    QByteArray fullLines;
    for (int i = 0; i < 12000; ++i) {
        shortLines += "\x1b[32mok\x1b[0m " + QByteArray::number(i) + "\r\n";
        fullLines += QByteArray::number(i).rightJustified(wide, '.') + "\r\n";
    }

    // Fed as a pty hands output over, a few kilobytes at a time.
    auto feedInChunks = [](TerminalEngine &engine, const QByteArray &bytes) {
        for (qsizetype at = 0; at < bytes.size(); at += 4096)
            engine.feed(bytes.mid(at, 4096));
    };
    TerminalEngine brief(24, wide);
    feedInChunks(brief, shortLines);
    TerminalEngine full(24, wide);
    feedInChunks(full, fullLines);

    // The usual limit of ten thousand lines holds, and reading the oldest
    // and newest gives the right lines.
    QCOMPARE(brief.historyLimit(), 10000);
    QCOMPARE(brief.historySize(), 10000);
    QCOMPARE(full.historySize(), 10000);
    TerminalLine line;
    brief.readLine(brief.historyStart(), line);
    QCOMPARE(line.text(), QStringLiteral("ok %1").arg(brief.historyStart()));
    full.readLine(full.historyEnd() - 1, line);
    QCOMPARE(line.text(), QString::number(full.historyEnd() - 1).rightJustified(wide, u'.'));

    // Short lines cost about what their text does, not a row of cells each.
    const qint64 cellRows = qint64(brief.historySize()) * wide * qint64(sizeof(TerminalCell));
    QVERIFY2(brief.historyBytes() > 0, "the history reports its size");
    QVERIFY2(brief.historyBytes() * 100 < cellRows, qPrintable(QString::number(brief.historyBytes())));
    QVERIFY2(brief.historyBytes() * 5 < full.historyBytes(),
             qPrintable(QStringLiteral("%1 vs %2").arg(brief.historyBytes()).arg(full.historyBytes())));
    // Even a full row of text takes far less than its cells did.
    QVERIFY2(full.historyBytes() * 8 < cellRows, qPrintable(QString::number(full.historyBytes())));

    brief.clearHistory();
    QCOMPARE(brief.historyBytes(), 0);
}

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
