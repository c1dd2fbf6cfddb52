// Figures for the delivery queue: 20 tasks of one project, each one step
// touching its own files, delivered by merge into the project's branch one
// after another; beside it, the same 20 merges done with plain
// `git merge --no-ff` (started by a bare posix_spawn, as a shell would) in
// a copy of the same repository, and through the app's Git::run in
// another. Three runs, each on a fixture of its own.

#include "Delivery/Deliver.h"
#include "Delivery/DeliveryQueueStore.h"
#include "Foundation/ProcessRunner.h"
#include "Foundation/Paths.h"
#include "Git/Git.h"
#include "Git/Worktrees.h"
#include "Lifecycle/StepJobs.h"
#include "Store/AppStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <optional>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace {

constexpr int taskCount = 20;

void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

void waitFor(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

struct Prepared
{
    Project project;
    QList<QUuid> order;
    QStringList steps;
};

// A project of 200 files and twenty tasks, each with one step writing its
// own two files, waiting for review.
Prepared prepare(AppStore &store, const QString &repo)
{
    QDir().mkpath(repo);
    Git::run({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")}, repo);
    for (int i = 0; i < 200; ++i)
        write(repo + QStringLiteral("/src/base%1.txt").arg(i), QByteArray("base ") + QByteArray::number(i) + '\n');
    Git::run({QStringLiteral("add"), QStringLiteral("-A")}, repo);
    Git::run({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("base")}, repo);

    Prepared out;
    out.project.name = QFileInfo(repo).fileName();
    out.project.path = repo;
    store.catalog().setProjects(store.catalog().projects() + QList<Project>{out.project});
    for (int n = 0; n < taskCount; ++n) {
        const QString title = QStringLiteral("Tarefa %1").arg(n);
        const Worktrees::Created made = Worktrees::create(repo, out.project.name, title);
        TaskItem t;
        t.projectID = out.project.id;
        t.title = title;
        t.agent = AgentKind::claude;
        t.branch = made.branch;
        t.worktree = made.path;
        t.baseCommit = made.base;
        store.editTasks([&](QList<TaskItem> &tasks) { tasks.append(t); });
        write(made.path + QStringLiteral("/feature%1/a.txt").arg(n), "a\n");
        write(made.path + QStringLiteral("/feature%1/b.txt").arg(n), "b\n");
        bool saved = false;
        Steps::snapshot(store, t.id, TurnKind::agent, std::nullopt, std::nullopt, false,
                        [&](std::optional<Turn>) { saved = true; });
        waitFor([&] { return saved; });
        store.update(t.id, [](TaskItem &task) { task.status = TaskStatus::review; });
        out.order.append(t.id);
        out.steps.append(store.task(t.id)->turns.last().commit);
    }
    return out;
}

QCoro::Task<void> deliverEach(AppStore *store, QList<QUuid> order, int *delivered, std::vector<double> *each,
                              bool *done)
{
    for (const QUuid &id : order) {
        QElapsedTimer one;
        one.start();
        const DeliverOutcome outcome =
            co_await Deliver::deliver(store, id, DeliverMode::merge, QString(), false, false, false);
        each->push_back(ms(one));
        if (outcome.kind == DeliverOutcome::Kind::merged)
            ++*delivered;
    }
    *done = true;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Starts a program the plainest way, output thrown away, and waits for it:
// what a person's own shell does, without any of the app's work around it.
int spawnPlain(const QString &program, const QStringList &arguments, const QString &folder,
               const std::optional<ProcessRunner::Environment> &env = std::nullopt)
{
    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(program));
    for (const QString &argument : arguments)
        storage.push_back(argument.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> entries;
    std::vector<char *> envp;
    if (env) {
        for (auto it = env->cbegin(); it != env->cend(); ++it)
            entries.push_back((it.key() + QLatin1Char('=') + it.value()).toUtf8());
        for (QByteArray &item : entries)
            envp.push_back(item.data());
        envp.push_back(nullptr);
    }
    const QByteArray where = QFile::encodeName(folder);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, where.constData());
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env ? envp.data() : environ) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

// Milliseconds per git program, started five ways: through the runner
// alone (as Git::run starts it: output into files, the app's git
// arguments and environment) and by a bare posix_spawn of the very same
// command, whose difference is the runner's own cost; through Git::run for
// a command that needs no settings read (rev-parse) and for one that does
// (--version stands for any command that could run a program: status,
// diff, merge, reset), whose difference is the settings read Git::run
// adds; and a bare posix_spawn of plain `git --version`.
struct PerProgram
{
    double runner = 0;
    double bareSame = 0;
    double gitObject = 0;
    double gitWithSettings = 0;
    double bare = 0;
};

PerProgram perProgram(const QString &folder)
{
    constexpr int rounds = 100;
    PerProgram out;
    const QString git = Git::program();
    const Git::Invocation version = Git::prepare({QStringLiteral("--version")}, folder);
    std::vector<double> runner, bareSame, object, settings, bare;
    // Interleaved, so a burst of load on the shared machine falls on all.
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        ProcessRunner::run(git, version.arguments, folder, version.environment, Git::timeout(),
                           ProcessRunner::GroupEnd::onTimeout, ProcessRunner::Streams::files);
        runner.push_back(ms(t));
        t.restart();
        spawnPlain(git, version.arguments, folder, version.environment);
        bareSame.push_back(ms(t));
        t.restart();
        Git::run({QStringLiteral("rev-parse"), QStringLiteral("--git-dir")}, folder);
        object.push_back(ms(t));
        t.restart();
        Git::run({QStringLiteral("--version")}, folder);
        settings.push_back(ms(t));
        t.restart();
        spawnPlain(git, {QStringLiteral("--version")}, folder);
        bare.push_back(ms(t));
    }
    out.runner = median(runner);
    out.bareSame = median(bareSame);
    out.gitObject = median(object);
    out.gitWithSettings = median(settings);
    out.bare = median(bare);
    return out;
}

struct Figures
{
    PerProgram program;
    double queueMs = 0;
    double engineMs = 0;
    double plainMs = 0;
    double appMergeMs = 0;
    double gitRuns = 0;
    double deliveryMedian = 0;
    double plainMedian = 0;
    double appMergeMedian = 0;
    QString summary;
    bool complete = false;
};

Figures measure(const QString &scratch)
{
    AppStore store;
    const Prepared direct = prepare(store, scratch + QStringLiteral("/direct"));
    const Prepared queuedProject = prepare(store, scratch + QStringLiteral("/repo"));
    const QString repo = queuedProject.project.path;
    const QStringList steps = queuedProject.steps;

    // Two copies for the references, holding the same step commits: one
    // merged into by plain git, one by the app's Git::run.
    const QString plainCopy = scratch + QStringLiteral("/plain");
    const QString appCopy = scratch + QStringLiteral("/app");
    for (const QString &copy : {plainCopy, appCopy}) {
        Git::run({QStringLiteral("clone"), QStringLiteral("-q"), repo, copy}, scratch);
        Git::run({QStringLiteral("fetch"), QStringLiteral("-q"), QStringLiteral("origin"),
                  QStringLiteral("refs/varnel/*:refs/varnel/*")},
                 copy);
    }

    Figures f;
    std::vector<double> plainEach, appEach;
    const QString git = Git::program();
    for (int n = 0; n < taskCount; ++n) {
        const QStringList merge{QStringLiteral("merge"), QStringLiteral("--no-ff"), QStringLiteral("--no-edit"),
                                QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("Varnel: Tarefa %1").arg(n),
                                steps.at(n)};
        QElapsedTimer one;
        one.start();
        spawnPlain(git, merge, plainCopy);
        plainEach.push_back(ms(one));
        one.restart();
        Git::run(merge, appCopy);
        appEach.push_back(ms(one));
    }
    for (const double each : plainEach)
        f.plainMs += each;
    for (const double each : appEach)
        f.appMergeMs += each;

    // The same deliveries one after another, without a queue.
    QElapsedTimer engine;
    engine.start();
    int engineDelivered = 0;
    bool engineDone = false;
    std::vector<double> engineEach;
    deliverEach(&store, direct.order, &engineDelivered, &engineEach, &engineDone);
    waitFor([&] { return engineDone; });
    f.engineMs = ms(engine);

    // Every git program the queued deliveries start is counted: that is
    // where their time goes.
    const QString trace = scratch + QStringLiteral("/git-trace");
    qputenv("GIT_TRACE", trace.toUtf8());
    QElapsedTimer queued;
    queued.start();
    const QUuid projectID = queuedProject.project.id;
    DeliveryQueues::start(store, DeliveryQueue::make(projectID, queuedProject.order, DeliverMode::merge, false));
    waitFor([&] {
        const std::optional<DeliveryQueue> q = DeliveryQueues::queue(store, projectID);
        return q && !q->running;
    });
    f.queueMs = ms(queued);
    qunsetenv("GIT_TRACE");
    store.gitQueue().pool()->waitForDone();
    store.waitForWrites();

    const DeliveryQueue done = *DeliveryQueues::queue(store, projectID);
    int gitRuns = 0;
    QFile traced(trace);
    if (traced.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : traced.readAll().split('\n')) {
            if (line.contains("trace: built-in: git") || line.contains("trace: exec: git-"))
                ++gitRuns;
        }
    }
    f.gitRuns = double(gitRuns) / taskCount;
    f.program = perProgram(repo);
    f.deliveryMedian = median(engineEach);
    f.plainMedian = median(plainEach);
    f.appMergeMedian = median(appEach);
    f.summary = done.summaryText();
    f.complete = done.summary().delivered == taskCount && engineDelivered == taskCount;
    return f;
}

void line(const char *label, const std::vector<Figures> &runs, const std::function<double(const Figures &)> &of,
          const char *unit)
{
    std::vector<double> values;
    for (const Figures &f : runs)
        values.push_back(of(f));
    std::sort(values.begin(), values.end());
    std::printf("%-62s %8.2f %8.2f %8.2f %s\n", label, values.front(), values[values.size() / 2], values.back(), unit);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    qputenv("VARNEL_HOME", (scratch.path() + QStringLiteral("/home")).toUtf8());
    qputenv("GIT_CONFIG_GLOBAL", "/dev/null");
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    qputenv("GIT_AUTHOR_NAME", "Bench");
    qputenv("GIT_AUTHOR_EMAIL", "bench@example.invalid");
    qputenv("GIT_COMMITTER_NAME", "Bench");
    qputenv("GIT_COMMITTER_EMAIL", "bench@example.invalid");
    Paths::ensure();

    // Three runs, each on a fixture of its own.
    std::vector<Figures> runs;
    bool complete = true;
    for (int run = 0; run < 3; ++run) {
        runs.push_back(measure(scratch.path() + QStringLiteral("/run%1").arg(run)));
        complete = complete && runs.back().complete;
        std::printf("run %d: %s\n", run + 1, qPrintable(runs.back().summary));
    }

    std::printf("%-62s %8s %8s %8s\n", "three runs:", "min", "median", "max");
    line("one git program through the runner alone", runs, [](const Figures &f) { return f.program.runner; }, "ms");
    line("the same program by a bare posix_spawn", runs, [](const Figures &f) { return f.program.bareSame; }, "ms");
    line("runner / bare posix_spawn", runs, [](const Figures &f) { return f.program.runner / f.program.bareSame; },
         "");
    line("plain git --version by a bare posix_spawn", runs, [](const Figures &f) { return f.program.bare; }, "ms");
    line("Git::run of a command needing no settings read (rev-parse)", runs,
         [](const Figures &f) { return f.program.gitObject; }, "ms");
    line("Git::run of a command whose settings are read first (2 programs)", runs,
         [](const Figures &f) { return f.program.gitWithSettings; }, "ms");
    line("git programs run per queued delivery", runs, [](const Figures &f) { return f.gitRuns; }, "");
    line("delivery queue, 20 tasks by merge", runs, [](const Figures &f) { return f.queueMs; }, "ms");
    line("the same deliveries without a queue", runs, [](const Figures &f) { return f.engineMs; }, "ms");
    line("plain git merge --no-ff, 20 merges (bare posix_spawn)", runs, [](const Figures &f) { return f.plainMs; },
         "ms");
    line("the same 20 merges through Git::run", runs, [](const Figures &f) { return f.appMergeMs; }, "ms");
    line("queue / plain git", runs, [](const Figures &f) { return f.queueMs / f.plainMs; }, "");
    line("queue / deliveries without a queue", runs, [](const Figures &f) { return f.queueMs / f.engineMs; }, "");
    // Medians of single deliveries and single merges: a burst of load on
    // the shared machine moves a sum of twenty more than it moves these.
    line("one delivery without a queue, median", runs, [](const Figures &f) { return f.deliveryMedian; }, "ms");
    line("one plain git merge, median", runs, [](const Figures &f) { return f.plainMedian; }, "ms");
    line("one merge through Git::run, median", runs, [](const Figures &f) { return f.appMergeMedian; }, "ms");
    line("one delivery / one plain git merge (goal 1.5)", runs,
         [](const Figures &f) { return f.deliveryMedian / f.plainMedian; }, "");
    line("one delivery / one merge through Git::run", runs,
         [](const Figures &f) { return f.deliveryMedian / f.appMergeMedian; }, "");
    return complete ? 0 : 1;
}
