// The bounded reading of an agent's files, on real files with small caps:
// complete lines handed on with where they start, a last line without its
// break kept for the next read, a line over the cap passed over without
// being held (also when it spans reads), a read that skips to the newest
// window, and small whole files.

#include "Foundation/LogFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

bool append(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::Append) && f.write(bytes) == bytes.size();
}

struct Result
{
    QList<QByteArray> lines;
    QList<std::uint64_t> starts;
    LogLinesRead read;
};

std::optional<Result> readLines(const QString &path, LogCursor &cursor, std::uint64_t window, std::uint64_t maxLine)
{
    LogFile file;
    if (!file.open(path))
        return std::nullopt;
    Result result;
    const std::optional<LogLinesRead> read
        = file.readLines(cursor, window, maxLine, [&result](QByteArrayView line, std::uint64_t start) {
              result.lines.append(line.toByteArray());
              result.starts.append(start);
          });
    if (!read)
        return std::nullopt;
    result.read = *read;
    return result;
}

} // namespace

class LogFileTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    void linesAndTheUnfinishedOne()
    {
        const QString log = path("plain.jsonl");
        QVERIFY(append(log, "one\n\ntwo\nthr"));
        LogCursor cursor;
        std::optional<Result> r = readLines(log, cursor, 1000, 100);
        QVERIFY(r);
        QCOMPARE(r->lines, (QList<QByteArray>{"one", "two"}));
        QCOMPARE(r->starts, (QList<std::uint64_t>{0, 5}));
        QCOMPARE(cursor.offset, std::uint64_t(9));
        QVERIFY(!cursor.skipping);
        QVERIFY(!r->read.jumped);
        QVERIFY(!r->read.skippedLine);

        QVERIFY(append(log, "ee\nfour\n"));
        r = readLines(log, cursor, 1000, 100);
        QCOMPARE(r->lines, (QList<QByteArray>{"three", "four"}));
        QCOMPARE(cursor.offset, std::uint64_t(QFileInfo(log).size()));
    }

    void longLines_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("kept");
        QTest::newRow("at the cap") << qint64(100) << true;
        QTest::newRow("one over") << qint64(101) << false;
        QTest::newRow("many chunks over") << qint64(3 * LogFile::chunkBytes + 7) << false;
    }

    // A line over the cap is passed over, in one read or across chunks, and
    // the read never holds more than a chunk and the cap.
    void longLines()
    {
        QFETCH(qint64, length);
        QFETCH(bool, kept);
        const QString log = path("long.jsonl");
        QFile::remove(log);
        const QByteArray lineBytes(length, 'a');
        QVERIFY(append(log, "before\n" + lineBytes + "\nafter\n"));
        LogCursor cursor;
        const std::optional<Result> r = readLines(log, cursor, 1 << 30, 100);
        QVERIFY(r);
        if (kept)
            QCOMPARE(r->lines, (QList<QByteArray>{"before", lineBytes, "after"}));
        else
            QCOMPARE(r->lines, (QList<QByteArray>{"before", "after"}));
        QCOMPARE(r->read.skippedLine, !kept);
        QVERIFY(r->read.peakBytes <= LogFile::chunkBytes + 100);
    }

    // A line still being written grows past the cap between reads: dropped
    // at once, passed over until its break, and what follows is read.
    void unfinishedLineOverTheCap()
    {
        const QString log = path("unfinished.jsonl");
        QVERIFY(append(log, "a\n" + QByteArray(60, 'x')));
        LogCursor cursor;
        std::optional<Result> r = readLines(log, cursor, 1 << 20, 100);
        QCOMPARE(r->lines, (QList<QByteArray>{"a"}));
        QCOMPARE(cursor.offset, std::uint64_t(2));

        QVERIFY(append(log, QByteArray(60, 'x')));
        r = readLines(log, cursor, 1 << 20, 100);
        QVERIFY(r->lines.isEmpty());
        QVERIFY(r->read.skippedLine);
        QVERIFY(cursor.skipping);
        QCOMPARE(cursor.offset, std::uint64_t(QFileInfo(log).size()));

        QVERIFY(append(log, QByteArray(5000, 'x') + "\nb\n"));
        r = readLines(log, cursor, 1 << 20, 100);
        QCOMPARE(r->lines, (QList<QByteArray>{"b"}));
        QVERIFY(!cursor.skipping);
        QVERIFY(r->read.peakBytes <= LogFile::chunkBytes + 100);
    }

    void window_data()
    {
        QTest::addColumn<qint64>("cut"); // where the window begins
        QTest::addColumn<QList<QByteArray>>("expected");
        // "l1\nl2\nl3\nl4\n": the window begins inside l2 (its rest is
        // dropped) or on l3's first byte (l3 is whole).
        QTest::newRow("inside a line") << qint64(4) << QList<QByteArray>{"l3", "l4"};
        QTest::newRow("on a line's start") << qint64(6) << QList<QByteArray>{"l3", "l4"};
        QTest::newRow("inside the next") << qint64(7) << QList<QByteArray>{"l4"};
    }

    // More than the window arrived: only the newest bytes are read, from
    // the next line start.
    void window()
    {
        QFETCH(qint64, cut);
        QFETCH(QList<QByteArray>, expected);
        const QString log = path("window.jsonl");
        QFile::remove(log);
        QVERIFY(append(log, "l1\nl2\nl3\nl4\n"));
        LogCursor cursor;
        const std::uint64_t size = std::uint64_t(QFileInfo(log).size());
        const std::optional<Result> r = readLines(log, cursor, size - std::uint64_t(cut), 100);
        QCOMPARE(r->lines, expected);
        QVERIFY(r->read.jumped);
        QCOMPARE(cursor.offset, size);
    }

    void cursorPastTheEndStartsOver()
    {
        const QString log = path("short.jsonl");
        QVERIFY(append(log, "x\n"));
        LogCursor cursor{500, true};
        const std::optional<Result> r = readLines(log, cursor, 1000, 100);
        QCOMPARE(r->lines, (QList<QByteArray>{"x"}));
    }

    void small()
    {
        const QString file = path("small.json");
        QVERIFY(append(file, "{\"a\":1}"));
        QCOMPARE(LogFile::readSmall(file, 7), std::optional<QByteArray>("{\"a\":1}"));
        QCOMPARE(LogFile::readSmall(file, 6), std::nullopt);
        const QString link = path("small-link.json");
        QVERIFY(QFile::link(file, link));
        QCOMPARE(LogFile::readSmall(link, 100), std::nullopt);
        const QString fifo = path("small-fifo.json");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(LogFile::readSmall(fifo, 100), std::nullopt);
        QCOMPARE(LogFile::readSmall(QStringLiteral("/dev/zero"), 100), std::nullopt);
        QCOMPARE(LogFile::readSmall(path("missing.json"), 100), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(LogFileTest)
#include "tst_logfile.moc"
