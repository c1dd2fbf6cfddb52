// The palette's content search over 2,000 tasks whose conversation logs
// total 1 GB (real Claude Code and Codex log lines, repeated, in the agents'
// session folders of a temporary home, removed afterwards), beside
// `grep -ri -F` (and `rg`, when installed) over the same files.
//
// Prints, for a rare word and a common one:
//   - the palette's job as it runs (step texts of every task, the newest 60
//     logs): time to its first hits and to its last, with an empty cache
//     and again with the cache of the logs it read;
//   - the same search over every log (2,000, the whole 1 GB): time with an
//     empty cache and with a full one;
//   - grep and rg over all the files (page cache warm for all of them).
//
//   bench_contentsearch [megabytes]   (default 1024)

#include "ContentSearch/SearchJobs.h"
#include "ContentSearch/TranscriptText.h"
#include "Foundation/ProcessRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int taskCount = 2000;

// A file that can't be opened gives an empty list, just as an empty one does; main checks the
// joined lists for each agent before it writes a log.
QList<QByteArray> linesOf(const QString &name)
{
    QFile f(QStringLiteral(VARNEL_BENCH_FIXTURES "/") + name);
    QList<QByteArray> out;
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray &l : f.readAll().split('\n'))
            if (!l.isEmpty())
                out.append(l);
    }
    return out;
}

// The text goes into the JSON as it is, with no escaping, so it must hold no quotes, backslashes
// or line breaks. The same goes for codexLine.
QByteArray userLine(const QString &text)
{
    return "{\"type\":\"user\",\"message\":{\"role\":\"user\",\"content\":\"" + text.toUtf8() + "\"}}\n";
}

QByteArray codexLine(const QString &text)
{
    return "{\"timestamp\":\"2026-12-16T17:56:41.288Z\",\"type\":\"response_item\",\"payload\":{\"type\":\"message\","
           "\"role\":\"assistant\",\"content\":[{\"type\":\"output_text\",\"text\":\""
        + text.toUtf8() + "\"}]}}\n";
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Times in milliseconds from the moment the query is set. `first` stays at -1 when the search ends
// without a hit.
struct JobTimes
{
    double first = -1;
    double last = -1;
    int hits = 0;
};

// Drives the job through a local event loop, because its results arrive as signals. Both handlers
// are connected before the query is set, so no early signal is missed, and the clock starts last,
// so building the job isn't counted.
JobTimes runJob(const ContentSearchJob::Input &input, const QString &query)
{
    ContentSearchJob job([&] { return input; });
    job.setPause(0);
    JobTimes times;
    QElapsedTimer clock;
    QEventLoop loop;
    // Results can change several times, also while there are still no hits, so only the first
    // change that brings some is timed.
    QObject::connect(&job, &QueryJob::resultsChanged, [&] {
        if (times.first < 0 && !job.hits().isEmpty())
            times.first = ms(clock);
    });
    // This signal tells of a change in either direction, so the loop ends only when the job is no
    // longer busy.
    QObject::connect(&job, &QueryJob::busyChanged, [&] {
        if (!job.busy()) {
            times.last = ms(clock);
            loop.quit();
        }
    });
    clock.start();
    job.setQuery(query);
    loop.exec();
    times.hits = int(job.hits().size());
    return times;
}

// Does the search directly on the calling thread, with no job or event loop. The number of logs to
// read is the size of the whole source list, so none is left out, and building the documents is
// part of the time.
double runFull(const QList<TaskItem> &tasks, const QList<ContentSearch::TranscriptSource> &sources,
               const QString &query, int *hits)
{
    QElapsedTimer clock;
    clock.start();
    QList<ContentSearch::Doc> docs = ContentSearch::docs(tasks);
    docs += ContentSearch::transcriptDocs(sources, int(sources.size()));
    *hits = int(ContentSearch::search(query, docs, 24, 3).size());
    return ms(clock);
}

// The time includes starting the program and collecting all its output. `lines` is the number of
// newlines in that output.
double runTool(const QString &program, const QStringList &arguments, int *lines)
{
    QElapsedTimer clock;
    clock.start();
    const ProcessRunner::Output out = ProcessRunner::run(program, arguments);
    *lines = int(out.out.count('\n'));
    return ms(clock);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The argument is in megabytes: 1024 gives 1,073,741,824 bytes, or 536,870 for each of the
    // 2,000 logs.
    const qint64 totalBytes = (argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024) * 1024 * 1024;
    const qint64 perFile = totalBytes / taskCount;

    QList<QByteArray> claude = linesOf(QStringLiteral("claude-session.jsonl")) + linesOf(QStringLiteral("claude-tools.jsonl"));
    QList<QByteArray> codex = linesOf(QStringLiteral("codex-two-turns.jsonl")) + linesOf(QStringLiteral("codex-tui-two-turns.jsonl"));
    // Without fixture lines the loop below would still fill the logs, but only with its own short
    // messages, which are no fair sample of real ones.
    if (claude.isEmpty() || codex.isEmpty()) {
        std::fprintf(stderr, "fixtures missing\n");
        return 1;
    }

    QTemporaryDir home;
    const QString claudeRoot = home.filePath(QStringLiteral("claude/projects"));
    const QString codexRoot = home.filePath(QStringLiteral("codex/sessions"));
    QList<TaskItem> tasks;
    QList<ContentSearch::TranscriptSource> sources;
    QElapsedTimer made;
    made.start();
    qint64 written = 0;
    for (int i = 0; i < taskCount; ++i) {
        // Even numbers are Claude logs and odd ones Codex logs, 1,000 of each. Task 42 is written
        // to "-p2/s42.jsonl" and task 31 to "2026/12/4/rollout-31.jsonl".
        const bool isCodex = i % 2 == 1;
        const QString path = isCodex ? codexRoot + QStringLiteral("/2026/12/%1/rollout-%2.jsonl").arg(1 + i % 28).arg(i)
                                     : claudeRoot + QStringLiteral("/-p%1/s%2.jsonl").arg(i % 40).arg(i);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        const QList<QByteArray> &lines = isCodex ? codex : claude;
        QByteArray body;
        body.reserve(perFile + 4096);
        // Adds whole passes over the fixture lines, so a log ends a little over its share; the
        // extra room reserved above saves some regrowing of the buffer.
        while (body.size() < perFile) {
            for (const QByteArray &l : lines) {
                body += l;
                body += '\n';
            }
            // The number in this message is the size of the log so far, which grows with each
            // pass, so no two of these messages in a log are the same.
            body += isCodex ? codexLine(QStringLiteral("Revisei o passo %1 do pedido.").arg(body.size()))
                            : userLine(QStringLiteral("Continue o passo %1.").arg(body.size()));
        }
        // A rare word, said by one task in 40, near the end of its log.
        if (i % 40 == 7)
            body += isCodex ? codexLine(QStringLiteral("A zebrafina do checkout expirou.")) : userLine(QStringLiteral("Troque a Zebrafina do checkout."));
        f.write(body);
        written += body.size();

        TaskItem t;
        t.agent = isCodex ? AgentKind::codex : AgentKind::claude;
        t.title = QStringLiteral("Tarefa %1").arg(i);
        // Tasks start ten minutes apart and their three steps fall in the first three minutes, so
        // a higher number means a newer task, with no overlap between neighbours.
        t.createdAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(i) * 600);
        for (int s = 1; s <= 3; ++s) {
            Turn step;
            step.index = s;
            step.date = t.createdAt.addSecs(s * 60);
            step.prompt = QStringLiteral("Ajuste o fluxo %1 do checkout da tarefa %2").arg(s).arg(i);
            step.summary = QStringLiteral("Mudei o arquivo de pagamento e rodei os testes.");
            // Puts the rare word in the step texts of 20 tasks: 3, 103 and so on up to 1903. None
            // of them is a task whose log holds the word, since those numbers leave 7 when divided
            // by 20 and these leave 3.
            if (i % 100 == 3 && s == 2)
                step.prompt = QStringLiteral("Explique a zebrafina do pagamento");
            t.turns.append(step);
        }
        // Every task's last message holds the words of the common query, and some characters
        // outside ASCII.
        t.lastMessage = QStringLiteral("Pronto, arquivo criado com ação é ✓.");
        t.transcriptPath = path;
        tasks.append(t);
        sources.append({t.id, t.lastActivity(), path, {isCodex ? codexRoot : claudeRoot}});
    }
    std::printf("made %d logs, %.1f MB, in %.0f ms\n", taskCount, double(written) / 1048576.0, ms(made));

    {
        // What the job takes on the window's thread before its work.
        QElapsedTimer gather;
        gather.start();
        // This list is only timed and counted. The searches below use the one built along with the
        // logs.
        const QList<ContentSearch::TranscriptSource> again =
            ContentSearch::transcriptSources(tasks, [](const TaskItem &) { return QString(); });
        std::printf("sources of %lld tasks gathered on the calling thread in %.2f ms\n", qlonglong(again.size()), ms(gather));
    }
    ContentSearchJob::Input input{tasks, sources};
    const QStringList queries{QStringLiteral("zebrafina"), QStringLiteral("arquivo criado")};

    // Every file read once, so every program below reads from the page cache.
    int lines = 0;
    // Counting with -c makes grep read each file to its end, while it prints just one line per
    // file.
    const double warmGrep = runTool(QStringLiteral("/usr/bin/grep"), {QStringLiteral("-r"), QStringLiteral("-c"), QStringLiteral("x"), home.path()}, &lines);
    std::printf("page cache warmed (grep -rc) in %.0f ms\n\n", warmGrep);

    for (const QString &query : queries) {
        std::printf("query \"%s\"\n", qPrintable(query));
        // Emptied for each query, or the second would find the logs already read by the first. The
        // limit of 4,000 leaves room for all 2,000 logs, which the cached run over every log
        // depends on.
        TranscriptText::shared().clear();
        TranscriptText::shared().setLimit(taskCount * 2);
        // The order matters: this run fills the cache that the next one is timed with.
        const JobTimes cold = runJob(input, query);
        const JobTimes warm = runJob(input, query);
        std::printf("  palette job, first read of 60 logs: first hits %.1f ms, last %.1f ms (%d hits)\n", cold.first,
                    cold.last, cold.hits);
        std::printf("  palette job, logs cached:            first hits %.1f ms, last %.1f ms (%d hits)\n", warm.first,
                    warm.last, warm.hits);
        int fullHits = 0;
        // The cache isn't emptied after the job's runs, so logs they left in it need not be read
        // again here. This call adds the others, and the next is timed with all of them cached.
        const double fullWarmish = runFull(tasks, sources, query, &fullHits);
        const double fullCached = runFull(tasks, sources, query, &fullHits);
        std::printf("  every log (2,000), reading them:     %.0f ms (%d hits)\n", fullWarmish, fullHits);
        std::printf("  every log (2,000), all cached:       %.0f ms\n", fullCached);
        // The line count is not comparable with the hits above: grep counts matching log lines,
        // and the step texts exist only in memory, where it can't see them. With -e the query is
        // taken as the pattern even if it starts with a dash.
        const double grep = runTool(QStringLiteral("/usr/bin/grep"), {QStringLiteral("-ri"), QStringLiteral("-F"), QStringLiteral("-e"), query, home.path()}, &lines);
        std::printf("  grep -ri -F, all files:              %.0f ms (%d lines)\n", grep, lines);
        // Gives an empty path when rg isn't on the PATH, and the comparison is then left out.
        const QString rg = QStandardPaths::findExecutable(QStringLiteral("rg"));
        if (!rg.isEmpty()) {
            const double r = runTool(rg, {QStringLiteral("-i"), QStringLiteral("-F"), QStringLiteral("-e"), query, home.path()}, &lines);
            std::printf("  rg -i -F, all files:                 %.0f ms (%d lines)\n", r, lines);
        } else {
            std::printf("  rg: not installed\n");
        }
        std::printf("\n");
    }
    return 0;
}
