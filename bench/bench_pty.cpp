// Streams 200 MiB of program output to a viewer: straight from a
// pseudo-terminal (the limit), through a varnel-pty session to a frame
// client and to `varnel-pty open` in a terminal, and, when installed,
// through tmux and dtach. Prints MB/s and the ratio to the limit.
// The program is `cat` of a file already in the page cache, in a terminal
// set raw (no line-ending translation, no echo): a producer far faster than
// any terminal, so what is measured is the path, not the program. Every
// reader drains what a terminal or socket holds before it waits again, as
// the session server does, so the limit is not held back by its own reader.
// Beside the rates, the processor time each path takes for the whole stream
// (the program, every process in between and the reader, user and system):
// on a shared machine the rates swing with the load, that time much less.
// The server is a program of its own; its frame codec is built in here.
#include "../pty-server/Frame.cpp"

#include <algorithm>
#include <chrono>
#include <functional>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned long long kBytes = 200ull * 1024 * 1024;
constexpr int kRuns = 3;

std::string g_outputFile;

// The terminal goes raw first; the viewer answers "ready" with a line feed.
std::string workload()
{
    return "stty raw -echo; echo ready; read x; cat '" + g_outputFile + "'; exit 0";
}

// Program-like output: lines of text of varying length, some coloured, so
// the path sees escape sequences as well as plain runs. Written once and
// read back so it sits in the page cache.
bool writeOutputFile(const std::string &path)
{
    const char *words[] = {"Reading", "src/main.cpp", "function", "const", "return", "tests", "passed",
                           "diff", "+42", "-7", "worktree", "varnel/tarefa", "\xe2\x9c\x93", "a\xc3\xa7\xc3\xa3o"};
    std::string block;
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    while (block.size() < (1u << 20)) {
        if (next() % 4 == 0)
            block += "\x1b[38;5;" + std::to_string(next() % 256) + "m";
        const unsigned count = 3 + next() % 14;
        for (unsigned i = 0; i < count; ++i) {
            block += words[next() % (sizeof words / sizeof *words)];
            block += ' ';
        }
        block += "\x1b[0m\r\n";
    }
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    for (unsigned long long written = 0; written < kBytes;) {
        const std::size_t n = std::size_t(std::min<unsigned long long>(block.size(), kBytes - written));
        if (std::fwrite(block.data(), 1, n, f) != n) {
            std::fclose(f);
            return false;
        }
        written += n;
    }
    if (std::fclose(f) != 0)
        return false;
    const std::string warm = "cat '" + path + "' > /dev/null";
    return std::system(warm.c_str()) == 0;
}

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool haveCommand(const char *name)
{
    const std::string line = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

struct Result {
    bool ok = false;
    double seconds = 0;
    unsigned long long bytes = 0;
    double cpuSeconds = 0; // every process of the path, the reader included
};

double cpuOf(const rusage &usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The processor time of this process and of every process it has reaped.
double cpuSoFar()
{
    rusage self{}, children{};
    ::getrusage(RUSAGE_SELF, &self);
    ::getrusage(RUSAGE_CHILDREN, &children);
    return cpuOf(self) + cpuOf(children);
}

// Waits for every process left from a run: this process is their reaper
// (a session server or a tmux server whose starter has gone included), so
// their time is counted with the run's.
void reapAll()
{
    int status = 0;
    while (::waitpid(-1, &status, 0) > 0 || errno == EINTR) {
    }
}

// Reads what `fd` holds now into `buffer`, up to its size, the way the
// session server drains its terminal: the first read after the wait, then
// more until nothing is left. -1 on an error or the end before any byte.
ssize_t drain(int fd, std::vector<char> &buffer)
{
    std::size_t total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data() + total, buffer.size() - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return total > 0 ? ssize_t(total) : (n < 0 && errno == EAGAIN ? 0 : -1);
        total += std::size_t(n);
        if (total == buffer.size())
            return ssize_t(total);
    }
}

// Runs argv in a fresh pseudo-terminal of 50x200, waits for "ready", answers
// with a line feed and reads everything until the terminal closes.
Result throughPty(const std::vector<std::string> &argv)
{
    std::vector<char *> args;
    for (const auto &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    winsize size{};
    size.ws_row = 50;
    size.ws_col = 200;
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0)
        return {};
    if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        execvp(args[0], args.data());
        _exit(127);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    std::vector<char> buffer(65536);
    std::string seen;
    Result result;
    bool started = false;
    double start = 0;
    const double giveUp = now() + 120;
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 1000) < 0 && errno != EINTR)
            break;
        if (now() > giveUp)
            break;
        if (!(p.revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const ssize_t n = drain(master, buffer);
        if (n == 0)
            continue;
        if (n < 0)
            break;
        if (!started) {
            seen.append(buffer.data(), std::size_t(n));
            if (seen.find("ready") != std::string::npos) {
                started = true;
                start = now();
                vpty::writeAll(master, "\n");
            }
        } else {
            result.bytes += std::size_t(n);
        }
    }
    result.seconds = now() - start;
    ::close(master);
    int status = 0;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, &status, 0);
    result.ok = started;
    return result;
}

// A raw frame client on a varnel-pty session: the bytes that reach the
// terminal view's process, without the view's own terminal in between.
Result throughSessionSocket(const std::string &binary, const std::string &sock)
{
    const pid_t server = fork();
    if (server == 0) {
        execl(binary.c_str(), binary.c_str(), "serve", sock.c_str(), "--rows", "50", "--cols", "200", "--",
              "/bin/sh", "-c", workload().c_str(), (char *)nullptr);
        _exit(127);
    }
    int fd = -1;
    for (int attempt = 0; attempt < 200 && fd < 0; ++attempt) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, sock.c_str(), sizeof address.sun_path - 1);
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(fd);
            fd = -1;
            usleep(10000);
        }
    }
    Result result;
    if (fd < 0)
        return result;
    vpty::writeAll(fd, vpty::frame(vpty::Frame::Attach, {}));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    vpty::FrameReader reader;
    std::vector<char> buffer(65536);
    std::string seen;
    bool started = false, ended = false;
    double start = 0;
    while (!ended) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) < 0 && errno != EINTR)
            break;
        if (!(p.revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const ssize_t n = drain(fd, buffer);
        if (n == 0)
            continue;
        if (n < 0)
            break;
        for (const auto &f : reader.feed(std::string_view(buffer.data(), std::size_t(n)))) {
            if (f.type == std::uint8_t(vpty::Frame::Exit)) {
                ended = true;
            } else if (f.type == std::uint8_t(vpty::Frame::Output)) {
                if (started) {
                    result.bytes += f.payload.size();
                } else {
                    seen += f.payload;
                    if (seen.find("ready") != std::string::npos) {
                        started = true;
                        start = now();
                        vpty::writeAll(fd, vpty::frame(vpty::Frame::Input, "\n"));
                    }
                }
            }
        }
    }
    result.seconds = now() - start;
    result.ok = started && ended;
    ::close(fd);
    int status = 0;
    ::waitpid(server, &status, 0);
    return result;
}

struct Path {
    std::string name;
    std::function<Result()> run;
    std::vector<Result> results;
};

// Runs every path a few times, one round after another, so that a busy
// machine slows them alike; each path's runs come back fastest first.
void runRounds(std::vector<Path> &paths)
{
    for (int round = 0; round < kRuns; ++round) {
        for (auto &path : paths) {
            const double before = cpuSoFar();
            Result result = path.run();
            reapAll();
            result.cpuSeconds = cpuSoFar() - before;
            path.results.push_back(result);
        }
    }
    for (auto &path : paths) {
        std::sort(path.results.begin(), path.results.end(), [](const Result &a, const Result &b) {
            if (a.ok != b.ok)
                return a.ok;
            return a.seconds < b.seconds;
        });
    }
}

double rateOf(const Result &r)
{
    return double(kBytes) / 1e6 / r.seconds;
}

void report(const char *name, const std::vector<Result> &runs, double limit, double limitMedian)
{
    const Result &best = runs.front();
    const Result &middle = runs[runs.size() / 2];
    if (!best.ok || !middle.ok) {
        std::printf("%-34s failed\n", name);
        return;
    }
    std::vector<double> cpu;
    for (const Result &r : runs)
        cpu.push_back(r.cpuSeconds);
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-34s best %7.1f MB/s (ratio %.2f)  median %7.1f MB/s (ratio %.2f)  processor %.2f s (least %.2f)"
                "  %llu bytes seen\n",
                name, rateOf(best), limit > 0 ? rateOf(best) / limit : 1.0, rateOf(middle),
                limitMedian > 0 ? rateOf(middle) / limitMedian : 1.0, cpu[cpu.size() / 2], cpu.front(), best.bytes);
}

} // namespace

int main(int argc, char **argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    // Servers that leave their starter behind come back here to be reaped.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const std::string binary = argc > 1 && argv[1][0] ? argv[1] : VARNEL_PTY_BIN;
    // A second argument keeps the limit and only the paths whose names hold it.
    const std::string only = argc > 2 ? argv[2] : "";
    char dirTemplate[] = "/tmp/vbench-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate);
    g_outputFile = dir + "/output.txt";
    if (!writeOutputFile(g_outputFile)) {
        std::fprintf(stderr, "could not write %s\n", g_outputFile.c_str());
        return 1;
    }
    const std::string script = workload();
    std::printf("streaming %llu bytes (%.0f MiB): cat of a cached file in a raw terminal\n", kBytes,
                double(kBytes) / 1048576.0);

    int n = 0;
    auto sock = [&](const char *name) { return dir + "/" + name + std::to_string(++n) + ".sock"; };
    std::vector<Path> paths;
    paths.push_back({"direct pseudo-terminal (limit)", [&] { return throughPty({"/bin/sh", "-c", script}); }, {}});
    paths.push_back({"varnel-pty session, frame client", [&] { return throughSessionSocket(binary, sock("a")); }, {}});
    paths.push_back({"varnel-pty open in a terminal",
                     [&] { return throughPty({binary, "open", sock("b"), "--", "/bin/sh", "-c", script}); }, {}});
    if (haveCommand("tmux")) {
        paths.push_back({"tmux (renders; fewer bytes reach it)", [&] {
                             return throughPty({"tmux", "-S", sock("tmux"), "-f", "/dev/null", "new-session", script});
                         }, {}});
    } else {
        std::printf("%-34s skipped (not installed)\n", "tmux");
    }
    if (haveCommand("dtach")) {
        paths.push_back({"dtach", [&] {
                             return throughPty({"dtach", "-c", sock("dtach"), "-E", "-z", "/bin/sh", "-c", script});
                         }, {}});
    } else {
        std::printf("%-34s skipped (not installed)\n", "dtach");
    }
    if (!only.empty()) {
        paths.erase(std::remove_if(paths.begin() + 1, paths.end(),
                                   [&](const Path &p) { return p.name.find(only) == std::string::npos; }),
                    paths.end());
    }
    runRounds(paths);

    const auto &direct = paths.front().results;
    const double limit = direct.front().ok ? rateOf(direct.front()) : 0;
    const double limitMedian = direct[direct.size() / 2].ok ? rateOf(direct[direct.size() / 2]) : 0;
    std::printf("ratios: best against the best direct run, median against the median one\n");
    for (const auto &path : paths)
        report(path.name.c_str(), path.results, limit, limitMedian);
    std::string cleanup = "rm -rf '" + dir + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
