// Tokens spent, summed from Claude Code transcripts: real lines, one count
// per message id, and names that are not regular files refused.

#include "Chat/ClaudeUsage.h"

#include "support/BuildPaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

QList<QByteArray> fixtureLines(const QString &name)
{
    QFile file(BuildPaths::source(QStringLiteral("/tests/chat/fixtures/") + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    QList<QByteArray> lines = file.readAll().split('\n');
    // Drops the empty piece after the last line feed and any blank lines, so positions in the list
    // count real lines only.
    lines.removeAll(QByteArray());
    return lines;
}

// A real assistant line with another message id (none when empty) and
// usage numbers.
QByteArray assistant(const QString &id, const QJsonValue &input, const QJsonValue &output, const QJsonValue &creation,
                     const char *type = "assistant")
{
    QJsonObject line;
    for (const QByteArray &raw : fixtureLines(QStringLiteral("claude-session.jsonl")))
        if (raw.contains("\"type\":\"assistant\"")) {
            line = QJsonDocument::fromJson(raw).object();
            // The first assistant line serves as the template, so the made lines keep the real
            // shape around the few fields changed below.
            break;
        }
    QJsonObject message = line.value(QLatin1String("message")).toObject();
    QJsonObject usage = message.value(QLatin1String("usage")).toObject();
    usage.insert(QLatin1String("input_tokens"), input);
    usage.insert(QLatin1String("output_tokens"), output);
    usage.insert(QLatin1String("cache_creation_input_tokens"), creation);
    // Every made line carries 5000 tokens read from the cache. No expected total includes them, so
    // counting this field would break the sums below.
    usage.insert(QLatin1String("cache_read_input_tokens"), 5000);
    message.insert(QLatin1String("usage"), usage);
    if (id.isEmpty())
        message.remove(QLatin1String("id"));
    else
        message.insert(QLatin1String("id"), id);
    // `usage` and `message` are copies, since QJsonObject is a value type. Each has to be put back
    // into its parent, the inner one first, or the changes are lost.
    line.insert(QLatin1String("message"), message);
    line.insert(QLatin1String("type"), QLatin1String(type));
    return QJsonDocument(line).toJson(QJsonDocument::Compact);
}

} // namespace

class ClaudeUsageTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString file(const QList<QByteArray> &lines)
    {
        // The counter gives each call a new name, so a later file does not overwrite an earlier
        // one in the shared directory.
        static int n = 0;
        const QString path = dir.filePath(QStringLiteral("t%1.jsonl").arg(++n));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write");
        // Ends the last line with a line feed too. The contents are flushed when `f` closes on
        // return, before the caller reads the path.
        f.write(lines.join('\n') + '\n');
        return path;
    }

private Q_SLOTS:
    void realTranscripts()
    {
        // Each message id counted once, though the program writes one line
        // per content block with the same usage on each; the resumed run
        // starts its ids again, which then count once for both runs.
        const QString session = BuildPaths::source(QStringLiteral("/tests/chat/fixtures/claude-session.jsonl"));
        // The totals, 152 here and 323 for the tools log, depend on the fixtures' contents and
        // change with them.
        QCOMPARE(ClaudeUsage::tokens(session), std::optional<qint64>(8 * 19));
        const QString tools = BuildPaths::source(QStringLiteral("/tests/chat/fixtures/claude-tools.jsonl"));
        QCOMPARE(ClaudeUsage::tokens(tools), std::optional<qint64>(17 * 19));
    }

    void sums_data()
    {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<qint64>("total"); // -1 for none
        // 100 + 20 from the first line give 120. Taking the later line would give 150, and adding
        // both 270.
        QTest::newRow("first record of an id wins")
            << QList<QByteArray>{assistant(QStringLiteral("m1"), 100, 20, 0), assistant(QStringLiteral("m1"), 100, 50, 0)}
            << qint64(120);
        // The two lines are identical, yet without an id nothing marks them as repeats: 6 + 6 =
        // 12.
        QTest::newRow("lines without ids all count")
            << QList<QByteArray>{assistant(QString(), 1, 2, 3), assistant(QString(), 1, 2, 3)} << qint64(12);
        // The user line's 120 are left out because of its type, and only 1 + 1 + 1 of the second
        // line remain.
        QTest::newRow("user line with usage does not count")
            << QList<QByteArray>{assistant(QStringLiteral("m1"), 100, 20, 0, "user"), assistant(QStringLiteral("m2"), 1, 1, 1)}
            << qint64(3);
        // Having nothing to count gives nullopt, not a total of 0.
        QTest::newRow("only user lines give none")
            << QList<QByteArray>{fixtureLines(QStringLiteral("claude-session.jsonl")).at(2)} << qint64(-1);
        // The word stands in quotes inside the message's text, so a plain search of the line finds
        // it. Only the parsed message shows that there is no usage object.
        QTest::newRow("mentions usage but has none")
            << QList<QByteArray>{QByteArray("{\"type\":\"assistant\",\"message\":{\"id\":\"x\",\"content\":\"\\\"usage\\\"\"}}")}
            << qint64(-1);
        // 1.5 and the text "7" each count as 0 without spoiling the line, so the 4 is still added.
        QTest::newRow("fractions and texts count as 0")
            << QList<QByteArray>{assistant(QStringLiteral("m1"), 1.5, QStringLiteral("7"), 4)} << qint64(4);
        // The first line is cut off and does not parse. It is passed over and the reading goes on:
        // 2 + 3 = 5.
        QTest::newRow("broken lines skipped")
            << QList<QByteArray>{QByteArray("{\"usage\""), assistant(QStringLiteral("m1"), 2, 3, 0)} << qint64(5);
    }

    void sums()
    {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(qint64, total);
        const std::optional<qint64> tokens = ClaudeUsage::tokens(file(lines));
        // -1 in the table stands for nullopt, since the column holds plain numbers.
        QCOMPARE(tokens, total < 0 ? std::nullopt : std::optional<qint64>(total));
    }

    void onlyRegularFiles()
    {
        const QString real = file({assistant(QStringLiteral("m1"), 1, 1, 1)});
        QCOMPARE(ClaudeUsage::tokens(real), std::optional<qint64>(3));
        const QString link = dir.filePath(QStringLiteral("link.jsonl"));
        QVERIFY(QFile::link(real, link));
        // The link is refused although its target has just given 3.
        QCOMPARE(ClaudeUsage::tokens(link), std::nullopt);
        const QString fifo = dir.filePath(QStringLiteral("fifo.jsonl"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Opening a fifo for reading normally blocks until a writer comes, and none does here, so
        // it has to be refused without such a wait.
        QCOMPARE(ClaudeUsage::tokens(fifo), std::nullopt);
        QCOMPARE(ClaudeUsage::tokens(QStringLiteral("/dev/zero")), std::nullopt);
        QCOMPARE(ClaudeUsage::tokens(dir.filePath(QStringLiteral("missing"))), std::nullopt);
    }

    void lastLineWithoutFeed()
    {
        const QString path = dir.filePath(QStringLiteral("nofeed.jsonl"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Only the feed between the lines is written. The unfinished last line counts here, 3 + 6
        // = 9, whereas the chat cache holds such a line back until its feed arrives.
        f.write(assistant(QStringLiteral("m1"), 1, 1, 1) + '\n' + assistant(QStringLiteral("m2"), 2, 2, 2));
        // `f` stays in scope during the check, so it is closed by hand to get the buffered bytes
        // into the file first.
        f.close();
        QCOMPARE(ClaudeUsage::tokens(path), std::optional<qint64>(9));
    }
};

QTEST_GUILESS_MAIN(ClaudeUsageTest)
#include "tst_claudeusage.moc"
