// Reads an 8 MB Claude Code transcript into a chat (made by repeating the
// lines of a real one), then appends 100 KB and reads again, and prints the
// times: the first read, the incremental read, an unchanged read, and the
// token sum over the whole file.
//   bench_chatread [real transcript]   (default: the test fixture)

#include "Chat/AgentChatCache.h"
#include "Chat/ClaudeUsage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

static QByteArray realLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    QByteArray all = f.readAll();
    if (!all.endsWith('\n'))
        all += '\n';
    return all;
}

static double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QDir(QCoreApplication::applicationDirPath())
                                          .filePath(QStringLiteral("../../tests/chat/fixtures/claude-session.jsonl"));
    const QByteArray lines = realLines(source);

    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("transcript.jsonl"));
    QByteArray big;
    big.reserve(8100000);
    while (big.size() < 8000000)
        big += lines;
    {
        QFile f(log);
        if (!f.open(QIODevice::WriteOnly) || f.write(big) != big.size())
            return 1;
    }

    AgentChatCache cache;
    QElapsedTimer t;
    t.start();
    std::optional<AgentChat> chat = cache.chat(log, AgentChat::Format::claude, QStringLiteral("/tmp/cc-run/repo"));
    const double first = ms(t);
    if (!chat)
        return 1;
    qint64 tools = 0;
    for (const ChatTurn &turn : chat->turns)
        tools += turn.tools().size();
    std::printf("first read:        %8.1f ms  %lld bytes  %lld turns  %lld tools  truncated=%d\n", first,
                qlonglong(big.size()), qlonglong(chat->turns.size()), qlonglong(tools), int(chat->truncated));

    // About 100 KB of whole lines, as an agent appends them.
    const QList<QByteArray> each = lines.split('\n');
    QByteArray more;
    for (qsizetype i = 0; more.size() < 100000; ++i)
        if (!each.at(i % each.size()).isEmpty())
            more += each.at(i % each.size()) + '\n';
    {
        QFile f(log);
        if (!f.open(QIODevice::Append) || f.write(more) != more.size())
            return 1;
    }
    t.restart();
    chat = cache.chat(log, AgentChat::Format::claude, std::nullopt);
    const double incremental = ms(t);
    std::printf("append read:       %8.1f ms  %lld bytes  %lld turns\n", incremental, qlonglong(more.size()),
                qlonglong(chat->turns.size()));

    t.restart();
    chat = cache.chat(log, AgentChat::Format::claude, std::nullopt);
    std::printf("unchanged read:    %8.3f ms\n", ms(t));

    t.restart();
    const std::optional<qint64> tokens = ClaudeUsage::tokens(log);
    std::printf("token sum:         %8.1f ms  %lld tokens\n", ms(t), qlonglong(tokens.value_or(-1)));
    return 0;
}
