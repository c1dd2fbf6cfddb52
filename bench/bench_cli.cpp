// Figures for the varnel tool: how fast it starts and exits, and how long one
// request takes against a bridge that polls like the application (every 0.25 s)
// and against one that answers the moment the request appears.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/inotify.h>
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

// Runs the tool with its output thrown away; returns the time from start to exit.
double timedRun(const std::vector<std::string> &arguments, const char *program = VARNEL_CLI_BIN)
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
    waitpid(pid, &status, 0);
    const auto end = Clock::now();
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

// Polls the folder every interval like the application's timer.
void pollingBridge(const std::string &folder, std::chrono::milliseconds interval, const std::atomic<bool> &stop)
{
    while (!stop) {
        if (DIR *dir = opendir(folder.c_str())) {
            std::vector<std::string> names;
            while (const dirent *entry = readdir(dir)) {
                if (endsWith(entry->d_name, ".req"))
                    names.emplace_back(entry->d_name);
            }
            closedir(dir);
            for (const auto &name : names)
                serve(folder, name);
        }
        std::this_thread::sleep_for(interval);
    }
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

} // namespace

int main()
{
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

    // The cost of starting any process on this machine, for comparison.
    std::vector<double> baseline;
    for (int i = 0; i < 200; ++i)
        baseline.push_back(timedRun({}, "/bin/true"));
    std::printf("start-up to exit, /bin/true (200 runs): median %.2f ms\n", median(baseline));

    std::vector<double> startup;
    for (int i = 0; i < 200; ++i)
        startup.push_back(timedRun({}));
    std::printf("start-up to exit, usage text (200 runs): median %.2f ms, p90 %.2f ms\n", median(startup),
                percentile(startup, 0.9));

    {
        std::atomic<bool> stop = false;
        std::thread bridge(pollingBridge, folder, std::chrono::milliseconds(250), std::cref(stop));
        std::vector<double> trips;
        for (int i = 0; i < 40; ++i)
            trips.push_back(timedRun({"tasks"}));
        stop = true;
        bridge.join();
        std::printf("varnel tasks, bridge polling every 250 ms (40 runs): median %.1f ms, p90 %.1f ms\n",
                    median(trips), percentile(trips, 0.9));
    }

    {
        std::atomic<bool> stop = false;
        std::mutex mutex;
        std::vector<Clock::time_point> published;
        std::thread bridge(immediateBridge, folder, std::cref(stop), std::ref(mutex), std::ref(published));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<double> trips;
        std::vector<double> toPublish;
        for (int i = 0; i < 40; ++i) {
            const auto start = Clock::now();
            trips.push_back(timedRun({"tasks"}));
            std::lock_guard lock(mutex);
            if (!published.empty())
                toPublish.push_back(milliseconds(published.back() - start));
            published.clear();
        }
        stop = true;
        bridge.join();
        std::printf("varnel tasks, immediate responder (40 runs): median %.1f ms, p90 %.1f ms\n", median(trips),
                    percentile(trips, 0.9));
        std::printf("  of which start-up to request published: median %.2f ms\n", median(toPublish));
    }

    const std::string cleanup[] = {folder, home};
    for (const auto &path : cleanup)
        rmdir(path.c_str());
    return 0;
}
