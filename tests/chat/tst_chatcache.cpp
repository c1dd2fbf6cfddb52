// The chat cache against real files on disk: appended bytes read alone, a
// line fed only once complete, a replaced or shrunk log read again, the
// tail of a large log, and names that are not regular files refused.

#include "Chat/AgentChatCache.h"

#include "support/BuildPaths.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Splitting after the final line feed yields an empty piece, and removeAll() drops it along with
// any blank lines. Whoever joins these lines again has to add the last line feed. A missing
// fixture aborts the run through qFatal(), so callers never get an empty list for that reason.
QList<QByteArray> fixtureLines(const QString &name)
{
    QFile file(BuildPaths::source(QStringLiteral("/tests/chat/fixtures/") + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

// The fixture's lines that open a turn (real prompts), with their order.
QByteArray promptLine(int n)
{
    // `seen` goes up only for lines that contain the prompt pattern, because && stops before it
    // otherwise. So n counts prompts from 0: promptLine(1) skips the first match and returns the
    // second.
    int seen = 0;
    for (const QByteArray &line : fixtureLines(QStringLiteral("claude-session.jsonl")))
        if (line.contains("\"message\":{\"role\":\"user\",\"content\":\"") && seen++ == n)
            return line;
    qFatal("no prompt %d", n);
    return {};
}

// WriteOnly alone truncates in QFile, so the default mode replaces the contents of an existing
// file in place. The file closes when `f` goes out of scope on return, so the bytes are on disk
// before the caller asks the cache.
bool write(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile f(path);
    return f.open(mode) && f.write(bytes) == bytes.size();
}

bool append(const QString &path, const QByteArray &bytes)
{
    return write(path, bytes, QIODevice::Append);
}

// Both prompts of the fixture are in here, which is why the tests expect two turns from it. The
// closing line feed matters, since a last line without one is not fed.
QByteArray wholeSession()
{
    return fixtureLines(QStringLiteral("claude-session.jsonl")).join('\n') + '\n';
}

// A prompt line of exactly `size` bytes with its line feed, padded inside
// the prompt text.
QByteArray promptOfSize(qsizetype size, const char *marker)
{
    // The padding needs the marker followed by a space to occur once in the line, because
    // replace() changes every match. With a 300-byte line and a size of 1000, pad is 699, and 300
    // + 699 + 1 for the line feed gives 1000. A size too small for the line would leave the result
    // longer than asked for.
    QByteArray line = promptLine(0);
    line.replace("TAREFA: crie notas e rode comandos", QByteArray(marker) + ' ');
    const qsizetype pad = size - line.size() - 1;
    line.replace(QByteArray(marker) + ' ', QByteArray(marker) + ' ' + QByteArray(pad, 'x'));
    return line + '\n';
}

} // namespace

// The test methods share one temporary directory but each makes its own cache. Logs therefore have
// different names per method, or are rewritten with Truncate where the rows of a table reuse a
// name.
class ChatCacheTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    void incrementalRead()
    {
        AgentChatCache cache;
        const QString log = path("grow.jsonl");
        const QList<QByteArray> lines = fixtureLines(QStringLiteral("claude-session.jsonl"));
        const qsizetype half = lines.indexOf(promptLine(1));
        // Guards both bad cases of indexOf(): -1 when the prompt is not found, and 0, which would
        // leave nothing for the first read.
        QVERIFY(half > 0);
        QVERIFY(write(log, lines.mid(0, half).join('\n') + '\n'));

        // The directory is passed on this first call only. The later calls pass nullopt and are
        // still expected to equal a fresh read that was given it.
        std::optional<AgentChat> chat = cache.chat(log, AgentChat::Format::claude, QStringLiteral("/tmp/cc-run/repo"));
        QVERIFY(chat);
        QCOMPARE(chat->turns.size(), 1);
        // Only the first prompt and what follows it are in the file so far, so its turn is still
        // open. The same turn is expected to be finished once the second prompt has been appended.
        QVERIFY(!chat->turns.first().finished);
        const quint64 reads = cache.fileReads();

        // Unchanged: no read at all.
        QCOMPARE(cache.chat(log, AgentChat::Format::claude, std::nullopt), chat);
        // The counter shows what an equal result cannot: a second read of the same bytes would
        // give the same chat but raise this number.
        QCOMPARE(cache.fileReads(), reads);

        // The rest appended: the same chat as reading the whole file once.
        QVERIFY(append(log, lines.mid(half).join('\n') + '\n'));
        chat = cache.chat(log, AgentChat::Format::claude, std::nullopt);
        AgentChatCache fresh;
        const std::optional<AgentChat> whole = fresh.chat(log, AgentChat::Format::claude, QStringLiteral("/tmp/cc-run/repo"));
        // Compares whole chats, so a line lost or fed twice at the seam between the two reads
        // would show here.
        QCOMPARE(chat, whole);
        QCOMPARE(chat->turns.size(), 2);
        QVERIFY(chat->turns.first().finished);
        QCOMPARE(chat->turns.first().tools().at(1).target, QStringLiteral("notas.md"));
    }

    void partialLastLine()
    {
        AgentChatCache cache;
        const QString log = path("partial.jsonl");
        const QByteArray second = promptLine(1);
        // The second prompt reaches the file in three pieces: bytes 0 to 39 here, 40 to 69 next,
        // then the rest from 70 with its line feed. Only the last write completes the line.
        QVERIFY(write(log, promptLine(0) + '\n' + second.left(40)));
        QCOMPARE(cache.chat(log, AgentChat::Format::claude, std::nullopt)->turns.size(), 1);
        // More of the line, still no line feed: still left out.
        QVERIFY(append(log, second.mid(40, 30)));
        QCOMPARE(cache.chat(log, AgentChat::Format::claude, std::nullopt)->turns.size(), 1);
        QVERIFY(append(log, second.mid(70) + '\n'));
        const std::optional<AgentChat> chat = cache.chat(log, AgentChat::Format::claude, std::nullopt);
        QCOMPARE(chat->turns.size(), 2);
        // The full text proves that the pieces were joined in order, with no byte dropped or
        // repeated between the calls.
        QCOMPARE(chat->turns.last().prompt, QStringLiteral("SEGUNDA: faça uma lista"));
    }

    void replacedOrShrunk_data()
    {
        // `shorter` is looked at only when `sameSize` is false. Whether the file is rewritten or
        // renamed over is not a column but comes from the row's name.
        QTest::addColumn<bool>("sameSize");
        QTest::addColumn<bool>("shorter");
        QTest::newRow("shrunk in place") << false << true;
        QTest::newRow("replaced by a shorter file") << false << true;
        QTest::newRow("replaced by a longer file") << false << false;
        QTest::newRow("replaced by a file of the same size") << true << false;
    }

    void replacedOrShrunk()
    {
        QFETCH(bool, sameSize);
        QFETCH(bool, shorter);
        // Rewording a row changes its path through the test: without "in place" in the name it
        // goes through rename().
        const bool inPlace = QByteArray(QTest::currentDataTag()).contains("in place");
        AgentChatCache cache;
        const QString log = path("replaced.jsonl");
        // The rows share one log name, so the file left by the row before is removed first.
        QFile::remove(log);
        QVERIFY(write(log, wholeSession()));
        QCOMPARE(cache.chat(log, AgentChat::Format::claude, std::nullopt)->turns.size(), 2);

        // Another session under the same name: one prompt, marked so it
        // cannot be mistaken for the old one.
        QByteArray other = promptLine(0);
        other.replace("TAREFA: crie notas e rode comandos", "OUTRA sessão");
        if (sameSize) {
            // With equal sizes, the file's length says nothing about the change, so the cache has
            // to notice it by other means.
            const qsizetype size = wholeSession().size();
            other = promptOfSize(size, "OUTRA");
            QCOMPARE(other.size(), size);
        } else if (!shorter) {
            // A longer replacement looks like growth. Reading only the bytes past the old end
            // would start inside the padding of the new prompt and miss it.
            other = promptOfSize(wholeSession().size() + 500, "OUTRA");
        } else {
            other += '\n';
        }
        if (inPlace) {
            // Truncating keeps the same file and only its contents and size change, whereas the
            // other branch puts a different file under the name.
            QVERIFY(write(log, other, QIODevice::WriteOnly | QIODevice::Truncate));
        } else {
            const QString next = path("next.jsonl");
            QVERIFY(write(next, other, QIODevice::WriteOnly | QIODevice::Truncate));
            // POSIX rename() replaces an existing target in one step. QFile::rename() would refuse
            // because the log is still there.
            QVERIFY(::rename(QFile::encodeName(next).constData(), QFile::encodeName(log).constData()) == 0);
        }
        const std::optional<AgentChat> chat = cache.chat(log, AgentChat::Format::claude, std::nullopt);
        QVERIFY(chat);
        // One turn means the two old ones were dropped rather than kept with the new one added
        // after them.
        QCOMPARE(chat->turns.size(), 1);
        QVERIFY(chat->turns.first().prompt.startsWith(QStringLiteral("OUTRA")));
        QVERIFY(!chat->truncated);
    }

    void notRegularFiles()
    {
        AgentChatCache cache;
        const QString real = path("real.jsonl");
        QVERIFY(write(real, wholeSession()));
        QVERIFY(cache.chat(real, AgentChat::Format::claude, std::nullopt));

        const QString link = path("link.jsonl");
        // On Unix QFile::link() makes a symbolic link. It is refused although its target is a
        // regular file that was read just above.
        QVERIFY(QFile::link(real, link));
        QCOMPARE(cache.chat(link, AgentChat::Format::claude, std::nullopt), std::nullopt);

        // A fifo with no writer: refused at once rather than waited on.
        const QString fifo = path("fifo.jsonl");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(cache.chat(fifo, AgentChat::Format::claude, std::nullopt), std::nullopt);

        // /dev/zero has no end, so a reader that went on to the end of the file would not return.
        QCOMPARE(cache.chat(QStringLiteral("/dev/zero"), AgentChat::Format::claude, std::nullopt), std::nullopt);
        QCOMPARE(cache.chat(dir.path(), AgentChat::Format::claude, std::nullopt), std::nullopt);
        QCOMPARE(cache.chat(path("missing.jsonl"), AgentChat::Format::claude, std::nullopt), std::nullopt);
        QCOMPARE(cache.chat(QString(), AgentChat::Format::claude, std::nullopt), std::nullopt);
        // Only real.jsonl has an entry. The refused and missing names must not take up room in the
        // cache.
        QCOMPARE(cache.size(), 1);
    }

    void missingThenCreated()
    {
        AgentChatCache cache;
        const QString log = path("later.jsonl");
        // A missing file gives nullopt, while an existing empty one gives a chat without turns.
        // Callers can tell the two apart, and the first answer must not stick once the file
        // appears.
        QCOMPARE(cache.chat(log, AgentChat::Format::claude, std::nullopt), std::nullopt);
        QVERIFY(write(log, QByteArray()));
        const std::optional<AgentChat> empty = cache.chat(log, AgentChat::Format::claude, std::nullopt);
        QVERIFY(empty);
        QCOMPARE(*empty, AgentChat());
        QVERIFY(append(log, promptLine(0) + '\n'));
        QCOMPARE(cache.chat(log, AgentChat::Format::claude, std::nullopt)->turns.size(), 1);
    }

    void largeLogTail_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("truncated");
        // The cap is inclusive. At 8000000 bytes the log is read whole, and at 8000001 the tail
        // starts one byte into the first line, which is then left out as incomplete.
        QTest::newRow("exactly the cap") << qint64(8000000) << false;
        QTest::newRow("one byte over") << qint64(8000001) << true;
        QTest::newRow("ten million") << qint64(10000000) << true;
    }

    void largeLogTail()
    {
        QFETCH(qint64, size);
        QFETCH(bool, truncated);
        // A long first prompt, then the real session; the whole is `size`
        // bytes.
        const QByteArray session = wholeSession();
        // The first prompt fills whatever the session leaves, so both together come to exactly
        // `size` bytes, as the check on the file confirms.
        const QByteArray first = promptOfSize(size - session.size(), "LONGA");
        const QString log = path("large.jsonl");
        QVERIFY(write(log, first + session, QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(QFileInfo(log).size(), size);

        AgentChatCache cache;
        const std::optional<AgentChat> chat = cache.chat(log, AgentChat::Format::claude, std::nullopt);
        QVERIFY(chat);
        QCOMPARE(chat->truncated, truncated);
        // The long first prompt is cut off with the partial line it
        // starts in; the real session's turns follow.
        QCOMPARE(chat->turns.size(), truncated ? 2 : 3);
        QVERIFY(chat->turns.first().prompt.startsWith(truncated ? QStringLiteral("TAREFA") : QStringLiteral("LONGA")));
    }

    void tailStartingInsideTurn()
    {
        // The tail begins after the prompt: its first turn has no prompt.
        QList<QByteArray> lines = fixtureLines(QStringLiteral("claude-session.jsonl"));
        // The body starts right after the prompt's line, so it holds that turn's replies without
        // the prompt that opened it.
        const qsizetype at = lines.indexOf(promptLine(0));
        QByteArray body = lines.mid(at + 1).join('\n') + '\n';
        // The filler alone is longer than the 8000000-byte cap, and the body comes after it. The
        // tail must therefore begin inside this line, which puts the prompt before it out of
        // reach.
        const QByteArray pad = "{\"type\":\"padding\",\"text\":\"" + QByteArray(8000000, 'y') + "\"}\n";
        const QString log = path("inside.jsonl");
        QVERIFY(write(log, promptLine(0) + '\n' + pad + body, QIODevice::WriteOnly | QIODevice::Truncate));
        AgentChatCache cache;
        const std::optional<AgentChat> chat = cache.chat(log, AgentChat::Format::claude, std::nullopt);
        QVERIFY(chat->truncated);
        QCOMPARE(chat->turns.first().prompt, QString());
        QCOMPARE(chat->turns.first().items.first().text, QStringLiteral("Vou criar as notas."));
    }

    void emptyThenLargeReadsOnlyTheTail()
    {
        // An entry made while the log was empty does not lift the cap on
        // its first real read.
        AgentChatCache cache;
        const QString log = path("emptylarge.jsonl");
        QVERIFY(write(log, QByteArray(), QIODevice::WriteOnly | QIODevice::Truncate));
        // Leaves an entry with nothing read. The growth that follows looks like an ordinary
        // append, yet it is larger than the cap.
        QVERIFY(cache.chat(log, AgentChat::Format::claude, std::nullopt));
        const QByteArray session = wholeSession();
        QVERIFY(append(log, promptOfSize(9000000 - session.size(), "LONGA") + session));
        const std::optional<AgentChat> chat = cache.chat(log, AgentChat::Format::claude, std::nullopt);
        QVERIFY(chat->truncated);
        // The two turns are those of the real session. The long prompt before them lies partly
        // outside the tail and is dropped.
        QCOMPARE(chat->turns.size(), 2);
    }

    void forgetAndLimit()
    {
        AgentChatCache cache;
        // Three logs are read under a limit of two, so one entry has to go, and the later steps
        // expect it to be a.jsonl, the one read longest ago.
        cache.setLimit(2);
        for (const char *name : {"a.jsonl", "b.jsonl", "c.jsonl"}) {
            QVERIFY(write(path(name), wholeSession(), QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(cache.chat(path(name), AgentChat::Format::claude, std::nullopt));
        }
        QCOMPARE(cache.size(), 2);
        cache.forget(path("c.jsonl"));
        QCOMPARE(cache.size(), 1);
        // A dropped log is read again, whole.
        const quint64 reads = cache.fileReads();
        QCOMPARE(cache.chat(path("a.jsonl"), AgentChat::Format::claude, std::nullopt)->turns.size(), 2);
        // One more read shows that a.jsonl was the entry dropped. Had it still been held, the
        // unchanged file would have been answered with no read, as in incrementalRead().
        QCOMPARE(cache.fileReads(), reads + 1);
    }

    void readsOffTheCallersThread()
    {
        AgentChatCache cache;
        const QString log = path("async.jsonl");
        QVERIFY(write(log, wholeSession(), QIODevice::WriteOnly | QIODevice::Truncate));
        // Declared after the cache, so it is destroyed first. The pool's destructor waits for its
        // running work, which must end while the cache still exists.
        QThreadPool pool;
        std::optional<AgentChat> chat;
        bool done = false;
        // The coroutine uses its captures through the lambda object, so the lambda is kept in a
        // named variable that outlives the wait below.
        auto task = [&]() -> QCoro::Task<> {
            chat = co_await cache.read(log, AgentChat::Format::claude, std::nullopt, &pool);
            done = true;
        };
        task();
        // QTRY_VERIFY runs the event loop while it waits. A plain blocking wait would keep this
        // thread from resuming the coroutine.
        QTRY_VERIFY(done);
        QVERIFY(chat);
        QCOMPARE(chat->turns.size(), 2);
    }

    void manyCallersAtOnce()
    {
        AgentChatCache cache;
        const QString log = path("shared.jsonl");
        QVERIFY(write(log, QByteArray(), QIODevice::WriteOnly | QIODevice::Truncate));
        const QList<QByteArray> lines = fixtureLines(QStringLiteral("claude-session.jsonl"));
        QThreadPool pool;
        // One thread per reader, so that the four loops can run at the same time even where the
        // default thread count is lower.
        pool.setMaxThreadCount(4);
        QList<QFuture<void>> readers;
        std::atomic<bool> stop = false;
        for (int i = 0; i < 4; ++i)
            readers.append(QtConcurrent::run(&pool, [&] {
                while (!stop)
                    cache.chat(log, AgentChat::Format::claude, std::nullopt);
            }));
        // Each line is appended separately while the readers run, so their calls meet the file at
        // many different lengths.
        for (const QByteArray &line : lines)
            QVERIFY(append(log, line + '\n'));
        stop = true;
        // The readers hold the cache, the path and the flag by reference, so they have to end
        // before these locals go away.
        for (QFuture<void> &f : readers)
            f.waitForFinished();
        AgentChatCache fresh;
        // The shared cache built its chat from many small reads and the fresh one from a single
        // read. They agree only if no line was lost or fed twice between threads.
        QCOMPARE(cache.chat(log, AgentChat::Format::claude, std::nullopt),
                 fresh.chat(log, AgentChat::Format::claude, std::nullopt));
    }
};

// Runs the tests with a QCoreApplication, which supplies the event loop that
// readsOffTheCallersThread() needs.
QTEST_GUILESS_MAIN(ChatCacheTest)
#include "tst_chatcache.moc"
