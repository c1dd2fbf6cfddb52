// Reads an 8 MB Codex session log (real lines from a log written by the
// real Codex CLI, repeated) into a chat, then reads 100 KB more appended
// to it; the follower reads the same log for the task's state. Prints the
// times and sizes.

#include "Chat/AgentChatCache.h"
#include "Chat/CodexFollower.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A file that can't be opened and one with no text both give an empty list, so main needs only its
// size check. Blank pieces are dropped because split leaves one after the last newline.
QList<QByteArray> realLines(const QString &path)
{
    QFile f(path);
    QList<QByteArray> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &l : f.readAll().split('\n')) {
        if (!l.isEmpty())
            out.append(l);
    }
    return out;
}

// Whole turns of the real log, repeated until `bytes` are written.
qint64 writeTurns(QFile &f, const QList<QByteArray> &lines, qint64 bytes, bool withMeta)
{
    qint64 written = 0;
    if (withMeta)
        written += f.write(lines.first() + '\n');
    // Only whole passes are written, so the result can exceed `bytes` by up to one pass less a
    // byte. The loop starts at index 1 to keep the log's first line from repeating in the middle,
    // and so needs at least two lines: with one, nothing would be written and it would never end.
    while (written < bytes) {
        for (qsizetype i = 1; i < lines.size(); ++i)
            written += f.write(lines.at(i) + '\n');
    }
    // QFile buffers its writes, and the readers open the log by its path, so without this they
    // could miss the last lines.
    f.flush();
    return written;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QStringLiteral(VARNEL_BENCH_FIXTURE);
    const QList<QByteArray> lines = realLines(source);
    if (lines.size() < 2) {
        std::fprintf(stderr, "no log at %s\n", qPrintable(source));
        return 1;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rollout.jsonl"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    // The file stays open after this, so the later write goes on from its end.
    const qint64 first = writeTurns(f, lines, 8 * 1000 * 1000, true);

    AgentChatCache cache;
    QElapsedTimer timer;
    timer.start();
    std::optional<AgentChat> chat = cache.chat(path, AgentChat::Format::codex, QStringLiteral("/tmp/cxgen/repo"));
    const double firstMs = timer.nsecsElapsed() / 1e6;
    // Counted now, because the second read replaces `chat`.
    const qsizetype turns = chat ? chat->turns.size() : 0;

    const qint64 more = writeTurns(f, lines, 100 * 1000, false);
    timer.restart();
    // The same cache object and path as before, so this times a re-read of a log that has grown.
    chat = cache.chat(path, AgentChat::Format::codex, QStringLiteral("/tmp/cxgen/repo"));
    const double moreMs = timer.nsecsElapsed() / 1e6;

    timer.restart();
    // The log holds both writes by now, so the follower's time covers the appended part too.
    const CodexFollower::Read read = CodexFollower::readLog(path, 0, std::nullopt, false);
    const QList<CodexSessions::Event> events = CodexFollower::fresh(read.lines, QDateTime::currentDateTimeUtc());
    const double followMs = timer.nsecsElapsed() / 1e6;

    std::printf("codex log: %.1f MB, %lld lines per turn pair\n", first / 1e6, qlonglong(lines.size()));
    std::printf("chat, first read:       %8.1f ms  (%lld turns)\n", firstMs, qlonglong(turns));
    std::printf("chat, %.0f KB appended:  %8.1f ms  (%lld turns)\n", more / 1e3, moreMs,
                qlonglong(chat ? chat->turns.size() : 0));
    std::printf("follower, first read:   %8.1f ms  (%lld lines read, %lld events still to apply)\n", followMs,
                qlonglong(read.lines.size()), qlonglong(events.size()));
    return 0;
}
