// Figures for the diff document: a file of 10,000 lines of which 1,000
// changed, in 100 blocks of 10, diffed by git with the whole file as context
// (as the changes screen loads it), then read into a document, word-marked,
// and laid out (folded segments, side-by-side rows, ruler marks). Each
// figure is printed beside git's own time for the diff.

#include "DiffDoc/DiffDoc.h"
#include "DiffDoc/WordDiff.h"
#include "Model/FileDiff.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// fileText spreads the changes evenly: 10000 / 100 gives one block in each stretch of 100 lines. A
// block starts at offset 45 of its stretch, so linesPerBlock can grow to 55 before the block is
// cut off at the stretch's end.
constexpr int lineCount = 10000;
constexpr int blockCount = 100;
constexpr int linesPerBlock = 10;
// An odd count lets median pick a true middle value: with 9 rounds, index 4 of the sorted times.
constexpr int rounds = 9;

// Waits for git without a time limit and ends the whole program on a non-zero exit, so callers use
// the returned text without checking it.
QString runGit(const QString &repo, const QStringList &arguments, double *elapsedMs = nullptr)
{
    QProcess git;
    git.setWorkingDirectory(repo);
    QElapsedTimer timer;
    timer.start();
    git.start(QStringLiteral("git"), QStringList{QStringLiteral("-c"), QStringLiteral("core.quotePath=false")}
                                         + arguments);
    git.waitForFinished(-1);
    // Read before the output is decoded, so the figure covers starting git and its run but not the
    // conversion to QString.
    if (elapsedMs)
        *elapsedMs = double(timer.nsecsElapsed()) / 1e6;
    if (git.exitStatus() != QProcess::NormalExit || git.exitCode() != 0) {
        std::fprintf(stderr, "git %s failed: %s\n", qPrintable(arguments.join(u' ')),
                     git.readAllStandardError().constData());
        std::exit(1);
    }
    return QString::fromUtf8(git.readAllStandardOutput());
}

// Lines that look like code, with words, numbers, operators and some
// accented text, so the word comparison has real work.
QByteArray fileText(int version)
{
    QByteArray text;
    for (int i = 0; i < lineCount; ++i) {
        const int inBlock = i % (lineCount / blockCount);
        const bool changed = version > 0 && inBlock >= 45 && inBlock < 45 + linesPerBlock;
        text += "    const auto valor_" + QByteArray::number(i) + " = calcula(entrada["
            + QByteArray::number(i % 97) + "], \"descrição " + QByteArray::number(i)
            + "\", limite + " + QByteArray::number(changed ? i % 13 + 100 : i % 13) + ");";
        if (changed)
            text += " // revisado";
        text += '\n';
    }
    return text;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // A short write counts as a failure too, since the figures only hold for the full text.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// The median of the rounds: the machine may be busy with other work, and
// git and the model are measured the same way.
double median(std::vector<double> values)
{
    // The vector is a copy, so sorting leaves the caller's times in order. It must not be empty;
    // an even count would give the upper of the two middle values.
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The work runs once per round and leaves the last round's results in the variables it captures.
// It must therefore start afresh each time, which is why the callbacks that count set their
// counters to zero first.
double timeMs(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

// The percentage is relative to git's time: 5 ms beside 20 ms prints 25%. Git's own row passes the
// same figure twice and reads 100%.
void report(const char *what, double ms, double gitMs)
{
    std::printf("%-42s %9.2f ms   (git diff %7.2f ms, %4.0f%%)\n", what, ms, gitMs,
                100.0 * ms / gitMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 1;
    // Set before the first git starts, because the child processes inherit it. A user's own
    // settings, such as another diff algorithm, then can't alter the output or the timing.
    qputenv("GIT_CONFIG_GLOBAL", "/dev/null");
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    const QString repo = scratch.path();
    const QString file = QStringLiteral("src/modelo.cpp");
    // With the global configuration shut out, commit has no name or email to use. These options
    // belong to git itself, so they must come before the subcommand.
    const QStringList identity{QStringLiteral("-c"), QStringLiteral("user.name=Bench"),
                               QStringLiteral("-c"), QStringLiteral("user.email=bench@example.com")};

    runGit(repo, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    QDir(repo).mkpath(QStringLiteral("src"));
    writeFile(repo + u'/' + file, fileText(0));
    runGit(repo, {QStringLiteral("add"), QStringLiteral("-A")});
    runGit(repo, identity + QStringList{QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"),
                                        QStringLiteral("base")});
    // rev-parse ends its output with a newline, which would otherwise become part of the revision
    // handed to git diff.
    const QString base = runGit(repo, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).trimmed();
    writeFile(repo + u'/' + file, fileText(1));
    runGit(repo, {QStringLiteral("add"), QStringLiteral("-A")});
    runGit(repo, identity + QStringList{QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"),
                                        QStringLiteral("passo")});
    const QString step = runGit(repo, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).trimmed();

    // The whole-file diff, as the changes screen asks git for it.
    const QStringList diffArguments{QStringLiteral("diff"), QStringLiteral("--no-color"), QStringLiteral("-M"),
                                    QStringLiteral("-U100000"), base, step, QStringLiteral("--"), file};
    QString text;
    std::vector<double> gitTimes;
    // Both commits are fixed, so each round yields the same diff and keeping the last text is
    // enough.
    for (int r = 0; r < rounds; ++r) {
        double ms = 0;
        text = runGit(repo, diffArguments, &ms);
        gitTimes.push_back(ms);
    }
    const double gitMs = median(gitTimes);

    QList<FileDiff> files;
    const double parseMs = timeMs([&] { files = DiffParser::parse(text, 30000); });
    // Also guards the first() below, which needs a non-empty list.
    if (files.size() != 1) {
        std::fprintf(stderr, "the diff does not hold the file\n");
        return 1;
    }
    const QList<DiffLine> lines = files.first().lines;

    DiffDoc::LineNumbers old;
    DiffDoc::LineNumbers nu;
    QList<DiffBlock> blocks;
    std::pair<bool, bool> flags;
    // The order matters inside: blocks takes the line numbers worked out just before it. The flags
    // come from the raw diff text and are passed to the DiffDoc constructor later.
    const double structureMs = timeMs([&] {
        flags = DiffDoc::noNewlineFlags(text);
        std::tie(old, nu) = DiffDoc::numbers(lines);
        blocks = DiffDoc::blocks(lines, old, nu);
    });

    int pairs = 0;
    int marked = 0;
    const double wordsMs = timeMs([&] {
        pairs = 0;
        marked = 0;
        for (const DiffBlock &block : std::as_const(blocks)) {
            // Removed and added lines are paired by position up to the shorter side: 10 and 10
            // give 10 pairs, while 3 and 5 would give 3 and leave two added lines uncompared. The
            // entries of dels and adds are indexes into lines.
            for (qsizetype i = 0; i < std::min(block.dels.size(), block.adds.size()); ++i) {
                ++pairs;
                if (WordDiff::compare(lines[block.dels[i]].text, lines[block.adds[i]].text, 300))
                    ++marked;
            }
        }
    });

    DiffDoc doc;
    const double docMs = timeMs([&] { doc = DiffDoc(file, lines, flags.first, flags.second); });

    QList<DiffSegment> segments;
    // Has to run before the ruler is timed, since minimap takes these segments.
    const double segmentsMs =
        timeMs([&] { segments = DiffDoc::segments(doc.lines(), doc.blocks(), 3, 4, {}); });
    int sideRows = 0;
    const double pairsMs = timeMs([&] {
        sideRows = 0;
        for (const DiffBlock &block : doc.blocks())
            sideRows += int(DiffDoc::pairs(block).size());
    });
    QList<MinimapTick> ticks;
    // One round covers both layouts. The second call replaces the first one's ticks, so the count
    // printed below is that of the side-by-side ruler.
    const double ticksMs = timeMs([&] {
        ticks = doc.minimap(segments, false);
        ticks = doc.minimap(segments, true);
    });

    std::printf("File of %d lines, %d blocks of %d changed lines; diff of %lld lines (%lld bytes), median of %d runs\n",
                lineCount, blockCount, linesPerBlock, qlonglong(lines.size()), qlonglong(text.size()), rounds);
    std::printf("%d pairs compared, %d with word marks; %lld segments, %d side-by-side rows, %lld ruler marks\n\n",
                pairs, marked, qlonglong(segments.size()), sideRows, qlonglong(ticks.size()));
    report("git diff -U100000 (git itself)", gitMs, gitMs);
    report("parse the diff (DiffParser::parse)", parseMs, gitMs);
    report("line numbers, blocks, newline flags", structureMs, gitMs);
    report("word marks of every pair", wordsMs, gitMs);
    report("whole DiffDoc (numbers, blocks, marks)", docMs, gitMs);
    report("parse + DiffDoc", parseMs + docMs, gitMs);
    report("segments (folded)", segmentsMs, gitMs);
    report("side-by-side pairs", pairsMs, gitMs);
    report("ruler ticks (unified and side by side)", ticksMs, gitMs);
    // The separate figures for structure and word marks are left out of the sum, because building
    // the whole DiffDoc already includes that work and it would count twice.
    report("everything after git", parseMs + docMs + segmentsMs + pairsMs + ticksMs, gitMs);
    return 0;
}
