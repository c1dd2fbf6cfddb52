// Logs an agent grows without bound, on real sparse files (gigabytes of a
// hole without a line break that take no disk): the chat, the token sum and
// the Codex follower read only the valid lines around it, and the process
// never holds more than a read's window. The peak memory of the whole
// process is read from the kernel after each case.

#include "chat/CodexFixtures.h"
#include "support/BuildPaths.h"

#include "Chat/AgentChatCache.h"
#include "Chat/ClaudeUsage.h"
#include "Chat/CodexFollower.h"
#include "Foundation/LogFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace CodexFixtures;

namespace {

constexpr qint64 GB = qint64(1) << 30;
// Far below any of the holes, far above a window and a line's cap plus the
// process itself.
constexpr qint64 kPeakLimitKb = 600 * 1024;

QByteArray fixture(const char *name)
{
    QFile f(BuildPaths::source(QStringLiteral("/tests/chat/fixtures/") + QLatin1String(name)));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    QByteArray all = f.readAll();
    if (!all.endsWith('\n'))
        all += '\n';
    return all;
}

// The process's peak resident memory, in kB, as the kernel counts it.
qint64 peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

bool append(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::Append) && f.write(bytes) == bytes.size();
}

// Grows the file by `size` bytes of a hole: zeros, no line break, no disk.
bool grow(const QString &path, qint64 size)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.resize(f.size() + size);
}

} // namespace

class LogBoundsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    void init() { QVERIFY(peakKb() > 0); }

    void cleanup()
    {
        // Checked after every case, passed or not: no read held the hole.
        QVERIFY2(peakKb() < kPeakLimitKb, qPrintable(QStringLiteral("peak %1 kB").arg(peakKb())));
    }

    void chatAfterAHugeHole_data()
    {
        QTest::addColumn<qint64>("hole");
        QTest::newRow("3 GB") << 3 * GB;
        QTest::newRow("100 GB") << 100 * GB;
    }

    // The log begins with a line of gigabytes; the session after it reads
    // whole.
    void chatAfterAHugeHole()
    {
        QFETCH(qint64, hole);
        const QString log = path("first.jsonl");
        QFile::remove(log);
        QVERIFY(append(log, QByteArray()));
        QVERIFY(grow(log, hole));
        QVERIFY(append(log, "\n" + fixture("claude-session.jsonl")));
        AgentChatCache cache;
        const std::optional<AgentChat> chat = cache.chat(log, AgentChat::Format::claude, std::nullopt);
        QVERIFY(chat);
        QCOMPARE(chat->turns.size(), 2);
        QVERIFY(chat->turns.first().prompt.startsWith(QStringLiteral("TAREFA")));
        QVERIFY(chat->truncated);
        QVERIFY(cache.lastPeakBytes() <= LogFile::chunkBytes + AgentChatCache::maxLineBytes);
    }

    void chatGrowsByAHugeLine_data()
    {
        QTest::addColumn<qint64>("hole");
        QTest::addColumn<bool>("ended"); // the huge line has its line break
        QTest::newRow("3 GB, ended") << 3 * GB << true;
        QTest::newRow("3 GB, still being written") << 3 * GB << false;
        QTest::newRow("100 GB, ended") << 100 * GB << true;
    }

    // A chat open while its log grows by a line of gigabytes between two
    // reads: the second read takes the newest window only; the session
    // written after the huge line is read, the turns before it stay.
    void chatGrowsByAHugeLine()
    {
        QFETCH(qint64, hole);
        QFETCH(bool, ended);
        const QString log = path("growing.jsonl");
        QFile::remove(log);
        const QByteArray session = fixture("claude-session.jsonl");
        QVERIFY(append(log, session));
        AgentChatCache cache;
        std::optional<AgentChat> chat = cache.chat(log, AgentChat::Format::claude, std::nullopt);
        QVERIFY(chat);
        QCOMPARE(chat->turns.size(), 2);
        QVERIFY(!chat->truncated);

        QVERIFY(append(log, "{\"type\":\"user\",\"x\":\""));
        QVERIFY(grow(log, hole));
        chat = cache.chat(log, AgentChat::Format::claude, std::nullopt);
        QVERIFY(chat);
        QCOMPARE(chat->turns.size(), 2);
        QVERIFY(cache.lastPeakBytes() <= LogFile::chunkBytes + AgentChatCache::maxLineBytes);

        if (ended) {
            QByteArray again = session;
            again.replace("TAREFA", "OUTRA").replace("SEGUNDA", "TERCEIRA");
            QVERIFY(append(log, "\"}\n" + again));
            chat = cache.chat(log, AgentChat::Format::claude, std::nullopt);
            QVERIFY(chat);
            QVERIFY(chat->truncated);
            QVERIFY(chat->turns.size() >= 3);
            QVERIFY(chat->turns.first().prompt.startsWith(QStringLiteral("TAREFA")));
            QVERIFY(chat->turns.at(chat->turns.size() - 2).prompt.startsWith(QStringLiteral("OUTRA")));
            QVERIFY(chat->turns.last().prompt.startsWith(QStringLiteral("TERCEIRA")));
            QVERIFY(cache.lastPeakBytes() <= LogFile::chunkBytes + AgentChatCache::maxLineBytes);
        } else {
            // More of the same line: still nothing held.
            QVERIFY(grow(log, GB));
            chat = cache.chat(log, AgentChat::Format::claude, std::nullopt);
            QVERIFY(chat);
            QCOMPARE(chat->turns.size(), 2);
            QVERIFY(cache.lastPeakBytes() <= LogFile::chunkBytes + AgentChatCache::maxLineBytes);
        }
    }

    // The token sum walks the transcript: a line of gigabytes in it is
    // passed over, the usage after it counts.
    void tokensAroundAHugeLine()
    {
        const QString log = path("tokens.jsonl");
        QFile::remove(log);
        QVERIFY(append(log, "{\"type\":\"user\",\"x\":\""));
        QVERIFY(grow(log, 3 * GB));
        QVERIFY(append(log, "\"}\n" + fixture("claude-session.jsonl")));
        QCOMPARE(ClaudeUsage::tokens(log), std::optional<qint64>(8 * 19));
    }

    // The Codex follower's reads: the first one of a log that begins with a
    // huge line, and one after the log grew by another.
    void codexAroundHugeLines()
    {
        const QList<QByteArray> real = logLines(QStringLiteral("codex-two-turns.jsonl"));
        const QString log = path("rollout.jsonl");
        QFile::remove(log);
        QVERIFY(append(log, QByteArray()));
        QVERIFY(grow(log, 3 * GB));
        QVERIFY(append(log, "\n" + real.at(7) + '\n'));
        CodexFollower::Read r = CodexFollower::readLog(log, 0, std::nullopt, false);
        QVERIFY(r.opened);
        QCOMPARE(r.lines.size(), 1);
        QCOMPARE(int(r.lines.first().event->kind), int(CodexSessions::Event::Kind::prompt));

        QVERIFY(append(log, "{\"x\":\""));
        QVERIFY(grow(log, 3 * GB));
        QVERIFY(append(log, "\"}\n" + real.at(31) + '\n'));
        r = CodexFollower::readLog(log, r.offset, r.id, r.skipping);
        QCOMPARE(r.lines.size(), 1);
        QCOMPARE(int(r.lines.first().event->kind), int(CodexSessions::Event::Kind::finished));
        QCOMPARE(r.offset, quint64(QFileInfo(log).size()));
    }
};

QTEST_GUILESS_MAIN(LogBoundsTest)
#include "tst_logbounds.moc"
