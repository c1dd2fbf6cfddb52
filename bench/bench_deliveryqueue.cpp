// Figures for the delivery queue: 20 tasks of one project, each one step
// touching its own files, delivered by merge into the project's branch one
// after another; beside it, the same 20 merges done with plain
// `git merge --no-ff` in a copy of the same repository.

#include "Delivery/Deliver.h"
#include "Delivery/DeliveryQueueStore.h"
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

// Milliseconds per `git --version` started through the app's runner, and
// through a bare posix_spawn beside it: what the runner itself adds to each
// program.
std::pair<double, double> perProgram(const QString &folder)
{
    constexpr int rounds = 100;
    QElapsedTimer runner;
    runner.start();
    for (int i = 0; i < rounds; ++i)
        Git::run({QStringLiteral("--version")}, folder);
    const double runnerMs = ms(runner) / rounds;

    const QByteArray git = QFile::encodeName(Git::program());
    char *argv[] = {const_cast<char *>(git.constData()), const_cast<char *>("--version"), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    QElapsedTimer bare;
    bare.start();
    for (int i = 0; i < rounds; ++i) {
        pid_t pid = 0;
        if (posix_spawn(&pid, git.constData(), &actions, nullptr, argv, environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }
    const double bareMs = ms(bare) / rounds;
    posix_spawn_file_actions_destroy(&actions);
    return {runnerMs, bareMs};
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

    AppStore store;
    const Prepared direct = prepare(store, scratch.path() + QStringLiteral("/direct"));
    const Prepared queuedProject = prepare(store, scratch.path() + QStringLiteral("/repo"));
    const QString repo = queuedProject.project.path;
    const QStringList steps = queuedProject.steps;

    // The copy for plain git, holding the same step commits.
    const QString copy = scratch.path() + QStringLiteral("/copy");
    Git::run({QStringLiteral("clone"), QStringLiteral("-q"), repo, copy}, scratch.path());
    Git::run({QStringLiteral("fetch"), QStringLiteral("-q"), QStringLiteral("origin"),
              QStringLiteral("refs/varnel/*:refs/varnel/*")},
             copy);

    QElapsedTimer plain;
    plain.start();
    std::vector<double> plainEach;
    for (int n = 0; n < taskCount; ++n) {
        QElapsedTimer one;
        one.start();
        Git::run({QStringLiteral("merge"), QStringLiteral("--no-ff"), QStringLiteral("--no-edit"), QStringLiteral("-q"),
                  QStringLiteral("-m"), QStringLiteral("Varnel: Tarefa %1").arg(n), steps.at(n)},
                 copy);
        plainEach.push_back(ms(one));
    }
    const double plainMs = ms(plain);

    // The same deliveries one after another, without a queue.
    QElapsedTimer engine;
    engine.start();
    int engineDelivered = 0;
    bool engineDone = false;
    std::vector<double> engineEach;
    deliverEach(&store, direct.order, &engineDelivered, &engineEach, &engineDone);
    waitFor([&] { return engineDone; });
    const double engineMs = ms(engine);

    // Every git program the queued deliveries start is counted: that is
    // where their time goes.
    const QString trace = scratch.path() + QStringLiteral("/git-trace");
    qputenv("GIT_TRACE", trace.toUtf8());
    QElapsedTimer queued;
    queued.start();
    const QUuid projectID = queuedProject.project.id;
    DeliveryQueues::start(store, DeliveryQueue::make(projectID, queuedProject.order, DeliverMode::merge, false));
    waitFor([&] {
        const std::optional<DeliveryQueue> q = DeliveryQueues::queue(store, projectID);
        return q && !q->running;
    });
    const double queueMs = ms(queued);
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
    const auto [runnerMs, bareMs] = perProgram(repo);
    std::printf("one git program: %.2f ms through the runner, %.2f ms by posix_spawn\n", runnerMs, bareMs);
    std::printf("delivery queue, %d tasks by merge: %.0f ms (%s)\n", taskCount, queueMs,
                qPrintable(done.summaryText()));
    std::printf("the same deliveries without a queue: %.0f ms (%d delivered)\n", engineMs, engineDelivered);
    std::printf("git programs run per queued delivery: %.1f\n", double(gitRuns) / taskCount);
    std::printf("plain git merge --no-ff, %d merges: %.0f ms\n", taskCount, plainMs);
    std::printf("queue / plain git: %.2f\n", queueMs / plainMs);
    std::printf("queue / deliveries without a queue: %.2f\n", queueMs / engineMs);
    // Medians of single deliveries and single merges: a burst of load on
    // the shared machine moves a sum of twenty more than it moves these.
    std::printf("one delivery without a queue, median: %.1f ms; one plain merge, median: %.1f ms; ratio %.2f\n",
                median(engineEach), median(plainEach), median(engineEach) / median(plainEach));
    return done.summary().delivered == taskCount && engineDelivered == taskCount ? 0 : 1;
}
