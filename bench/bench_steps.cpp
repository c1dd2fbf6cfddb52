// Figures for steps: saving a step of a task copy with 10,000 files of which
// 100 changed, and reading a step diff of 5,000 changed lines, each beside
// the same work done by plain git (git add -A && git commit, git diff) on
// another copy of the same repository.

#include "Foundation/Paths.h"
#include "Foundation/ProcessRunner.h"
#include "Git/Git.h"
#include "Git/Worktrees.h"
#include "Model/TaskItem.h"
#include "Model/FileDiff.h"
#include "Steps/Snapshots.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Builds a repository in a temporary folder, makes two copies of it and gives both the same edits
// each round, so that Snapshots::take on one and plain git on the other face equal work. Each step
// taken is appended to the task before the next call receives it. One larger step then supplies
// the two commits that both diff timings read, and a last loop times a tiny git command started in
// three ways. Samples collect in vectors and are reduced to medians when printed.
constexpr int fileCount = 10000;
constexpr int linesPerFile = 60;

QString fileName(int i)
{
    // A hundred files share a folder: file 9734 becomes src/m097/f09734.txt.
    return QStringLiteral("src/m%1/f%2.txt").arg(i / 100, 3, 10, QLatin1Char('0')).arg(i, 5, 10, QLatin1Char('0'));
}

// Rewrites the whole file, but only its first changedLines lines carry the version. With 0 the
// version has no effect, which gives the base content; with 1 only the first line differs from the
// previous round. Values above linesPerFile mark no further lines.
void writeFile(const QString &root, int i, int version, int changedLines)
{
    QByteArray text;
    for (int line = 0; line < linesPerFile; ++line) {
        text += "linha " + QByteArray::number(line) + " do arquivo " + QByteArray::number(i);
        if (line < changedLines)
            text += " v" + QByteArray::number(version);
        text += '\n';
    }
    const QString path = root + QLatin1Char('/') + fileName(i);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
}

// Takes a copy, so sorting leaves the caller's samples in order. An even count gives the upper of
// the two middle values: with 10 samples, the sixth smallest. No samples give 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The command started the plainest way, its output thrown away.
void spawnBare(const QString &program, const QStringList &arguments, const QString &folder,
               const ProcessRunner::Environment &env)
{
    // argv and envp hold bare pointers into storage and entries, so each owner is filled
    // completely before its pointers are collected, and both live until the program has been
    // started.
    std::vector<QByteArray> storage{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        storage.push_back(argument.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> entries;
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        entries.push_back((it.key() + QLatin1Char('=') + it.value()).toUtf8());
    std::vector<char *> envp;
    for (QByteArray &item : entries)
        envp.push_back(item.data());
    envp.push_back(nullptr);
    const QByteArray where = QFile::encodeName(folder);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The folder changes in the child alone; this process keeps its own.
    posix_spawn_file_actions_addchdir_np(&actions, where.constData());
    pid_t pid = 0;
    // posix_spawn does no PATH search, so program has to name the file itself. Waiting for the
    // child makes the caller's time cover its whole run, not just its start.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    // These are set before Paths::ensure and the first git command, so the app's data goes to the
    // scratch folder and the machine's own git settings, such as signing or hooks, don't shift the
    // times.
    qputenv("VARNEL_HOME", (scratch.path() + QStringLiteral("/home")).toUtf8());
    qputenv("GIT_CONFIG_GLOBAL", "/dev/null");
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    Paths::ensure();

    const QString repo = scratch.path() + QStringLiteral("/repo");
    QDir().mkpath(repo);
    Git::run({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")}, repo);
    for (int i = 0; i < fileCount; ++i)
        writeFile(repo, i, 0, 0);
    Git::run({QStringLiteral("add"), QStringLiteral("-A")}, repo);
    // With global and system settings switched off, no name is configured there for the commit, so
    // it comes from Git::identity().
    Git::run({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("base")}, repo,
             Git::identity());

    const Worktrees::Created copy = Worktrees::create(repo, QStringLiteral("bench"), QStringLiteral("passos"));
    const Worktrees::Created plain = Worktrees::create(repo, QStringLiteral("bench"), QStringLiteral("git puro"));
    TaskItem task;
    task.worktree = copy.path;
    task.baseCommit = copy.base;

    // Several later rounds: on a shared machine one slow program start moves
    // a median of few. Each round times the step and plain git one after the
    // other, so their ratio is taken under the same load.
    const int rounds = 11;
    std::vector<double> firstStep, stepTimes, plainCommit, ratios, diffTimes, plainDiff;
    const QString trace = scratch.path() + QStringLiteral("/git-trace");
    for (int round = 1; round <= rounds; ++round) {
        // 100 files changed, spread over the tree.
        for (int k = 0; k < 100; ++k) {
            // k * 97 reaches at most 9603, so the 100 files are distinct, and a stride below 100
            // touches every folder from m000 to m096. The same files return each round with a new
            // version, so there is always something to save.
            writeFile(copy.path, k * 97 % fileCount, round, 1);
            writeFile(plain.path, k * 97 % fileCount, round, 1);
        }
        // The last round's git programs are counted.
        if (round == rounds)
            qputenv("GIT_TRACE", trace.toUtf8());
        QElapsedTimer t;
        t.start();
        const std::optional<Turn> turn =
            Snapshots::take(task, TurnKind::agent, QStringLiteral("rodada"), std::nullopt, false);
        const double stepMs = ms(t);
        (round == 1 ? firstStep : stepTimes).push_back(stepMs);
        if (turn)
            task.turns.append(*turn);
        // Cleared before plain git runs, so the trace holds only the programs started for the
        // step.
        qunsetenv("GIT_TRACE");

        t.restart();
        Git::run({QStringLiteral("add"), QStringLiteral("-A")}, plain.path);
        Git::run({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("rodada")},
                 plain.path, Git::identity());
        // The first round is left out here as it is for stepTimes, which leaves ten samples on
        // each side.
        if (round > 1) {
            plainCommit.push_back(ms(t));
            ratios.push_back(stepMs / ms(t));
        }
    }
    int gitRuns = 0;
    QFile traced(trace);
    if (traced.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : traced.readAll().split('\n')) {
            // Git writes such a line for a command it starts, and child git processes inherit the
            // variable, so nested ones count too.
            if (line.contains("trace: built-in: git") || line.contains("trace: exec: git-"))
                ++gitRuns;
        }
    }

    // A step of 5,000 changed lines: 100 files with 50 changed lines each.
    for (int k = 0; k < 100; ++k)
        writeFile(copy.path, 5000 + k, 99, 50);
    // Each of the 100 files replaces 50 lines, which makes 5,000 added and 5,000 deleted. Version
    // 99 differs from rounds 1 to 11, so files already edited change again. This step is not
    // timed.
    const Turn big = *Snapshots::take(task, TurnKind::agent, std::nullopt, std::nullopt, true);
    task.turns.append(big);
    int shownFiles = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        const QList<FileDiff> files =
            DiffParser::parse(Snapshots::diffText(copy.path, big.parent, big.commit), Snapshots::stepDiffLineLimit);
        diffTimes.push_back(ms(t));
        shownFiles = int(files.size());
        t.restart();
        // Reads the same pair of commits, but its output is not parsed, while the time above
        // includes DiffParser.
        Git::run({QStringLiteral("diff"), QStringLiteral("-M"), big.parent, big.commit}, copy.path);
        plainDiff.push_back(ms(t));
    }

    // What one git command costs here: through Git::run, through the
    // runner alone with the very arguments and environment Git::run gives
    // it, and by a bare posix_spawn of the same, interleaved so that load
    // on the shared machine falls on all three.
    const QStringList revParse{QStringLiteral("rev-parse"), QStringLiteral("HEAD")};
    // Prepared once outside the timers, so the runner and bare figures leave this work out.
    const Git::Invocation invocation = Git::prepare(revParse, copy.path);
    std::vector<double> throughGit, throughRunner, bare;
    for (int i = 0; i < 30; ++i) {
        QElapsedTimer each;
        each.start();
        Git::run(revParse, copy.path);
        throughGit.push_back(ms(each));
        each.restart();
        ProcessRunner::run(Git::program(), invocation.arguments, copy.path, invocation.environment, Git::timeout(),
                           ProcessRunner::GroupEnd::onTimeout, ProcessRunner::Streams::files);
        throughRunner.push_back(ms(each));
        each.restart();
        spawnBare(Git::program(), invocation.arguments, copy.path, invocation.environment);
        bare.push_back(ms(each));
    }

    std::printf("One git command (rev-parse), median of 30: %.2f ms through Git::run, %.2f ms through the runner "
                "alone, %.2f ms by a bare posix_spawn (runner / bare %.2f)\n",
                median(throughGit), median(throughRunner), median(bare), median(throughRunner) / median(bare));
    std::printf("Step snapshot, %d files, 100 changed (private index, commit-tree, ref, line counts):\n", fileCount);
    std::printf("  first step (seeds the private index):  %8.1f ms\n", firstStep.front());
    std::printf("  later steps, median of %d:              %8.1f ms\n", rounds - 1, median(stepTimes));
    std::printf("  plain git add -A && git commit, median: %8.1f ms\n", median(plainCommit));
    // The first figure pairs times from the same round, the second divides separate medians.
    // Rounds of 20/10, 60/20 and 30/30 ms would give 2 and 1.5.
    std::printf("  step / plain git, median of the rounds:  %8.2f (medians: %.2f)\n", median(ratios),
                median(stepTimes) / median(plainCommit));
    std::printf("  git programs run by one later step:      %8d\n", gitRuns);
    // The line and file counts come from the saved step, while the number of files shown comes
    // from the parsed text.
    std::printf("Step diff, %lld added + %lld deleted lines in %lld files (parsed, limit %d lines):\n",
                static_cast<long long>(big.added), static_cast<long long>(big.deleted),
                static_cast<long long>(big.files), Snapshots::stepDiffLineLimit);
    std::printf("  git diff + parse, median of %d:          %8.1f ms (%d files shown)\n", rounds, median(diffTimes),
                shownFiles);
    std::printf("  plain git diff, median:                 %8.1f ms\n", median(plainDiff));
    return 0;
}
