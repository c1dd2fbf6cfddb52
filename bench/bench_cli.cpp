// Figures for the varnel tool: how fast it starts and exits against
// /bin/true, and how long one `varnel tasks` takes from start to exit against
// a stand-in app (a small process of the app's own store and channels that
// holds the app's lock): woken by the request folder as the app is, and with
// only the 0.25 s poll the app falls back on; from the shared folder and, as
// an agent asks, from its own task copy's folder (where the app first checks
// with git that the request file is not one the repository carries); beside
// them, the reference: a raw request answered on a file-system wake by this
// process.

#include "Channels/AgentChannels.h"
#include "Foundation/AppLock.h"
#include "Foundation/Paths.h"
#include "Model/TaskItem.h"
#include "Store/AppStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <csignal>
#include <mutex>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * values.size()))];
}

constexpr int kRuns = 200;
constexpr int kStartRuns = 1000;

// Runs the tool with its output thrown away; returns the time from start to
// exit, and the processor time the run took (user and system) in `cpu`.
double timedRun(const std::vector<std::string> &arguments, const char *program = VARNEL_CLI_BIN,
                double *cpu = nullptr)
{
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program));
    for (const auto &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = Clock::now();
    if (cpu) {
        *cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s ended with status %d\n", program, status);
        std::exit(1);
    }
    return milliseconds(end - start);
}

bool endsWith(const std::string &text, const std::string &suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The application's side of one exchange: claim, read, delete, answer through
// a temporary name.
void serve(const std::string &folder, const std::string &name)
{
    const std::string id = name.substr(0, name.size() - 4);
    const std::string work = folder + "/" + id + ".work";
    if (rename((folder + "/" + name).c_str(), work.c_str()) != 0)
        return;
    char buffer[4096];
    const int in = open(work.c_str(), O_RDONLY);
    if (in >= 0) {
        while (read(in, buffer, sizeof buffer) > 0) {
        }
        close(in);
    }
    unlink(work.c_str());
    static const std::string reply = R"({"ok":true,"text":"a1b2c3 · Trabalhando · Claude · 2 passo(s) · Tela de login"})";
    const std::string temporary = folder + "/" + id + ".res.tmp";
    const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0)
        return;
    const bool written = write(out, reply.data(), reply.size()) == static_cast<ssize_t>(reply.size());
    close(out);
    if (written)
        rename(temporary.c_str(), (folder + "/" + id + ".res").c_str());
}

// Answers as soon as a request is renamed into place; records when it appeared.
void immediateBridge(const std::string &folder, const std::atomic<bool> &stop, std::mutex &mutex,
                     std::vector<Clock::time_point> &published)
{
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    inotify_add_watch(watch, folder.c_str(), IN_MOVED_TO);
    alignas(inotify_event) char buffer[4096];
    while (!stop) {
        const ssize_t length = read(watch, buffer, sizeof buffer);
        if (length <= 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            const std::string name = event->len ? event->name : "";
            if (endsWith(name, ".req")) {
                {
                    std::lock_guard lock(mutex);
                    published.push_back(Clock::now());
                }
                serve(folder, name);
            }
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(watch);
}

// The stand-in app: the app's store and agent channels over the data folder
// of VARNEL_HOME, holding its lock, polling every 0.25 s like the app and,
// unless told to poll only, woken by the folders. Says "ready" on its output
// and serves until it is stopped.
int standIn(int argc, char **argv, bool watch, const char *taskCopy)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Paths::ensure();
    if (!AppLock::holdForProcess(Paths::root())) {
        std::fprintf(stderr, "the stand-in could not take the app's lock\n");
        return 1;
    }
    AppStore store;
    if (taskCopy) {
        TaskItem task;
        task.id = QUuid::fromString(qEnvironmentVariable("VARNEL_TASK"));
        task.title = QStringLiteral("Tela de login");
        task.worktree = QString::fromLocal8Bit(taskCopy);
        store.setTasks({task});
    }
    AgentChannels channels(store, Paths::rpc(), Paths::approvals());
    channels.install();
    channels.watchFolders(watch);
    QTimer poll;
    poll.setInterval(250);
    QObject::connect(&poll, &QTimer::timeout, &store, &AppStore::pollBridge);
    poll.start();
    QTimer::singleShot(0, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return QCoreApplication::exec();
}

struct Figures
{
    double median = 0;
    double p90 = 0;
    double p99 = 0;
};

Figures figures(const std::vector<double> &values)
{
    return {median(values), percentile(values, 0.9), percentile(values, 0.99)};
}

// Round trips of `varnel tasks` against a stand-in app started from this
// program.
Figures againstStandIn(const char *self, bool watch, const char *taskCopy = nullptr)
{
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 1);
    char standInWord[] = "--stand-in";
    char mode[16];
    std::snprintf(mode, sizeof mode, "%s", watch ? "wake" : "poll");
    char *argv[] = {const_cast<char *>(self), standInWord, mode, const_cast<char *>(taskCopy), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self, &actions, nullptr, argv, environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    char word[16] = {};
    if (read(ready[0], word, sizeof word - 1) <= 0 || std::string(word) != "ready\n") {
        std::fprintf(stderr, "the stand-in app did not start\n");
        std::exit(1);
    }
    close(ready[0]);

    // Against the poll alone, a run that starts just after the last one
    // would always meet the timer at the same phase: each starts at a random
    // moment of the period instead, as an agent's call does.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> phase(0, 249);
    std::vector<double> trips;
    for (int i = 0; i < kRuns; ++i) {
        if (!watch)
            std::this_thread::sleep_for(std::chrono::milliseconds(phase(random)));
        trips.push_back(timedRun({"tasks"}));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return figures(trips);
}

void printTrip(const char *what, const Figures &f)
{
    std::printf("  %-46s %8.2f %8.2f %8.2f\n", what, f.median, f.p90, f.p99);
}

} // namespace

int main(int argc, char **argv)
{
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--stand-in")
        return standIn(argc, argv, std::string(argv[2]) == "wake", argc == 4 ? argv[3] : nullptr);
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
        std::perror("readlink");
        return 1;
    }

    char pattern[] = "/tmp/varnel-bench-XXXXXX";
    const char *home = mkdtemp(pattern);
    if (!home) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = std::string(home) + "/rpc";
    mkdir(folder.c_str(), 0700);
    setenv("VARNEL_HOME", home, 1);
    setenv("VARNEL_RPC", folder.c_str(), 1);
    setenv("VARNEL_TASK", "0F3A52C1-7D4B-4E1A-9C2B-5D6E7F8091A2", 1);

    // The cost of starting any process on this machine, for comparison; the
    // two alternate, so a change in the machine's load falls on both.
    // On a shared machine a single start swings with the load, so there are
    // many, and beside the times from start to exit, the processor time
    // each start took, which the load changes much less.
    std::vector<double> baseline, help, baselineCpu, helpCpu;
    for (int i = 0; i < kStartRuns; ++i) {
        double cpu = 0;
        baseline.push_back(timedRun({}, "/bin/true", &cpu));
        baselineCpu.push_back(cpu);
        help.push_back(timedRun({"help"}, VARNEL_CLI_BIN, &cpu));
        helpCpu.push_back(cpu);
    }
    std::printf("start-up to exit (%d runs each, alternating), median / p10 / p90; processor time, median:\n",
                kStartRuns);
    std::printf("  /bin/true     %6.2f ms / %6.2f ms / %6.2f ms   processor %6.3f ms\n", median(baseline),
                percentile(baseline, 0.1), percentile(baseline, 0.9), median(baselineCpu));
    std::printf("  varnel help   %6.2f ms / %6.2f ms / %6.2f ms   processor %6.3f ms\n", median(help),
                percentile(help, 0.1), percentile(help, 0.9), median(helpCpu));
    std::printf("  varnel help / /bin/true: median %.2f x, p10 %.2f x, processor %.2f x\n",
                median(help) / median(baseline), percentile(help, 0.1) / percentile(baseline, 0.1),
                median(helpCpu) / median(baselineCpu));

    const Figures woken = againstStandIn(self, true);

    Figures reference;
    std::vector<double> toPublish;
    {
        // This process answers, so it holds the app's lock itself.
        AppLock lock;
        if (!lock.acquire(QString::fromLocal8Bit(home))) {
            std::fprintf(stderr, "could not take the app's lock\n");
            return 1;
        }
        std::atomic<bool> stop = false;
        std::mutex mutex;
        std::vector<Clock::time_point> published;
        std::thread bridge(immediateBridge, folder, std::cref(stop), std::ref(mutex), std::ref(published));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<double> trips;
        for (int i = 0; i < kRuns; ++i) {
            const auto start = Clock::now();
            trips.push_back(timedRun({"tasks"}));
            std::lock_guard guard(mutex);
            if (!published.empty())
                toPublish.push_back(milliseconds(published.back() - start));
            published.clear();
        }
        stop = true;
        bridge.join();
        reference = figures(trips);
    }

    const Figures polled = againstStandIn(self, false);

    // An agent's request from its own task copy: a real project and a copy
    // made by git where the app makes them, the request folder in the copy.
    const std::string project = std::string(home) + "/project";
    const std::string copy = std::string(home) + "/worktrees/Projeto/tela-de-login";
    const std::string makeCopy = "set -e; export GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_NAME=b GIT_AUTHOR_EMAIL=b@b "
                                 "GIT_COMMITTER_NAME=b GIT_COMMITTER_EMAIL=b@b; git init -q '" + project
        + "'; cd '" + project + "'; for i in $(seq 1 200); do echo $i > f$i.txt; done; git add -A; "
          "git commit -qm base; git worktree add -q -b tela '" + copy + "'; mkdir -p '" + copy + "/.varnel/rpc'";
    if (std::system(makeCopy.c_str()) != 0) {
        std::fprintf(stderr, "could not make the task copy\n");
        return 1;
    }
    const std::string copyFolder = copy + "/.varnel/rpc";
    setenv("VARNEL_RPC", copyFolder.c_str(), 1);
    const Figures fromCopy = againstStandIn(self, true, copy.c_str());
    setenv("VARNEL_RPC", folder.c_str(), 1);

    std::printf("varnel tasks, start to exit (%d runs each)            median      p90      p99 (ms)\n", kRuns);
    printTrip("the app's bridge, woken by the folder", woken);
    printTrip("the same from the agent's own task copy", fromCopy);
    printTrip("reference: raw request answered on a wake", reference);
    printTrip("the app's bridge, 0.25 s poll only", polled);
    std::printf("  reference, start-up to request published: median %.2f ms\n", median(toPublish));

    QDir(QString::fromLocal8Bit(home)).removeRecursively();
    return 0;
}
