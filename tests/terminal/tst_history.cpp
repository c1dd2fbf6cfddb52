#include "Terminal/TerminalEngine.h"

#include <QTest>

// The history keeps lines packed; what comes back must be what scrolled off.
class TestHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineReadsBackAsItScrolledOff_data();
    void lineReadsBackAsItScrolledOff();
    void lineAtFollowsTheHistory();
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
