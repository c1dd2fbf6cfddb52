// What a burst of hook events costs the app: the main window over the
// 2,000-task state plus a few Claude Code tasks (each in a git repository of
// its own, so a finished turn saves a real step), while another thread
// appends hook event lines to their event files exactly as the hook script
// does, paced evenly: 10,000 events a minute by default, each turn a prompt,
// tool calls, a permission notification (its wording naming the tool, so
// the texts differ from turn to turn), the tools' ends and the stop. The app
// reads them through its own tick and event-folder watch.
//
// Printed: this process's resident memory (RSS) before, its peak during the
// burst, when the app had caught up, and some seconds later; the longest gap
// between turns of the GUI thread's event loop (a 1 ms timer) and the 95th
// and 99th percentiles of those gaps, and the GUI thread's own processor
// time in the gaps (a loaded machine stretches the wall clock's); how long the app took to catch up
// after the last line was written; the sizes of what the app holds (open
// questions, inbox, toasts, activity lines); what one announcement of a
// task, an activity line and a question costs with this window; and the
// GUI thread's time by receiver and event type, the most first.
//
// Beside the stall figures, the same 1 ms probe over five seconds with the
// window idle just before the burst (no hook events): what the machine's
// load alone costs the loop, measured in the same run.
//
// Three bursts run on each platform, each in a child process of its own
// with a fresh data folder (so the memory figures and what the app holds
// start from nothing each time), and every figure is printed as min /
// median / max of the three. By default on the desktop's path (xcb and
// OpenGL through Mesa under a private Xvfb, Qt's default render loop) and
// on the offscreen platform, each platform in a process of its own.
//
//   bench_hookburst                     both
//   bench_hookburst --platform NAME     one (xcb or offscreen)
//
// VARNEL_BENCH_EVENTS_PER_MINUTE, VARNEL_BENCH_SECONDS and VARNEL_BENCH_TASKS
// change the burst; VARNEL_BENCH_NO_WINDOW=1 leaves the window out (to tell
// the store's share from the views').

#include "BenchPlatforms.h"
#include "BenchWindow.h"

#include "Attention/Attention.h"
#include "Attention/HookEvents.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "support/VirtualDisplay.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <ctime>

namespace {

int envInt(const char *name, int otherwise)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : otherwise;
}

// This process's resident set and its peak so far, in MB.
std::pair<double, double> residentMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return {0, 0};
    double rss = 0;
    double peak = 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const auto kb = [&line] { return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toDouble(); };
        if (line.startsWith("VmRSS:"))
            rss = kb() / 1024;
        else if (line.startsWith("VmHWM:"))
            peak = kb() / 1024;
    }
    return {rss, peak};
}

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The heap's and the other anonymous mappings' resident size, in MB: the
// first is malloc's, the second holds what allocates by pages itself (the
// QML engine's garbage-collected heap, thread arenas).
std::pair<double, double> heapAndAnonymousMb()
{
    QFile f(QStringLiteral("/proc/self/smaps"));
    if (!f.open(QIODevice::ReadOnly))
        return {0, 0};
    double heap = 0;
    double anonymous = 0;
    int kind = 0; // 1 heap, 2 anonymous, 0 other
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (!fields.first().endsWith(':')) {
            const QByteArray name = fields.size() >= 6 ? fields.at(5) : QByteArray();
            kind = name == "[heap]" ? 1 : name.isEmpty() ? 2 : 0;
            continue;
        }
        if (line.startsWith("Rss:")) {
            const double mb = line.mid(4).trimmed().split(' ').first().toDouble() / 1024;
            if (kind == 1)
                heap += mb;
            else if (kind == 2)
                anonymous += mb;
        }
    }
    return {heap, anonymous};
}

// Times each outermost event the GUI thread handles (its own CPU time), by
// the class of its receiver.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool measuring = false;
    QHash<QByteArray, std::pair<qint64, qint64>> byReceiver; // total, worst

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!measuring || depth > 0)
            return QApplication::notify(receiver, event);
        ++depth;
        const QByteArray kind = receiver->metaObject()->className() + QByteArray("/")
            + QByteArray::number(int(event->type()));
        const qint64 start = threadCpuNs();
        const bool result = QApplication::notify(receiver, event);
        auto &entry = byReceiver[kind];
        const qint64 spent = threadCpuNs() - start;
        entry.first += spent;
        entry.second = std::max(entry.second, spent);
        --depth;
        return result;
    }

private:
    int depth = 0;
};

bool git(const QString &folder, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral("git"), args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool makeRepository(const QString &folder)
{
    QDir().mkpath(folder);
    QFile readme(folder + QStringLiteral("/README.md"));
    if (!readme.open(QIODevice::WriteOnly) || readme.write("# loja\n") < 0)
        return false;
    readme.close();
    return git(folder, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")})
        && git(folder, {QStringLiteral("add"), QStringLiteral(".")})
        && git(folder, {QStringLiteral("-c"), QStringLiteral("user.name=Bench"), QStringLiteral("-c"),
                        QStringLiteral("user.email=bench@example.com"), QStringLiteral("commit"), QStringLiteral("-q"),
                        QStringLiteral("-m"), QStringLiteral("start")});
}

// One turn of a busy agent, as the hook script writes its lines ("d" is the
// hook's input for prompt, notify and stop; the built payload for tool;
// an empty object for done).
QList<QByteArray> turnLines(int task, int turn, const QString &transcript)
{
    static const char *tools[] = {"Bash", "Edit", "Read", "Grep", "Write"};
    const QByteArray tool = tools[(task + turn) % 5];
    const QByteArray n = QByteArray::number(turn);
    const QByteArray path = transcript.toUtf8();
    const QByteArray common = "\"session_id\":\"5b1e0c1a-7d2f-4e0b-9a55-0c3f1b2e4d6a\",\"transcript_path\":\"" + path
        + "\",\"cwd\":\"/home/ana/loja\"";
    return {
        "{\"e\":\"prompt\",\"d\":{" + common + ",\"hook_event_name\":\"UserPromptSubmit\",\"prompt\":\"Ajuste o teste "
            + n + " do checkout\"}}",
        "{\"e\":\"tool\",\"d\":{\"tool_name\":\"Read\",\"target\":\"/home/ana/loja/src/checkout" + n + ".ts\"}}",
        "{\"e\":\"done\",\"d\":{}}",
        "{\"e\":\"tool\",\"d\":{\"tool_name\":\"" + tool + "\",\"target\":\"npm test -- checkout" + n + "\"}}",
        "{\"e\":\"notify\",\"d\":{" + common + ",\"hook_event_name\":\"Notification\",\"message\":\"Claude needs your "
            "permission to use " + tool + " (" + n + ")\"}}",
        "{\"e\":\"done\",\"d\":{}}",
        "{\"e\":\"stop\",\"d\":{" + common + ",\"hook_event_name\":\"Stop\",\"stop_hook_active\":false,"
            "\"last_assistant_message\":\"Pronto: o teste " + n + " passa.\"}}",
    };
}

// The GUI thread's heartbeat: every gap between two of its turns, and its
// own processor time in each gap too (on a busy machine a gap can be the
// scheduler's, not the app's).
class GapProbe
{
public:
    explicit GapProbe(int expectedSeconds)
    {
        gapsUs.reserve(size_t(expectedSeconds + 120) * 1000);
        cpuGapsUs.reserve(size_t(expectedSeconds + 120) * 1000);
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(1);
        QObject::connect(&heartbeat, &QTimer::timeout, [this] {
            gapsUs.push_back((beat.nsecsElapsed() - ownNs) / 1000);
            beat.restart();
            const qint64 cpu = threadCpuNs();
            cpuGapsUs.push_back((cpu - beatCpu - ownCpuNs) / 1000);
            beatCpu = cpu;
            ownNs = 0;
            ownCpuNs = 0;
        });
    }

    void start()
    {
        beat.start();
        beatCpu = threadCpuNs();
        heartbeat.start();
    }
    void stop() { heartbeat.stop(); }

    // The bench's own work on the GUI thread, left out of the gap it falls in.
    void leaveOut(qint64 wallNs, qint64 cpuNs)
    {
        ownNs += wallNs;
        ownCpuNs += cpuNs;
    }

    struct Summary
    {
        double longestMs = 0, p95Ms = 0, p99Ms = 0;
        long long over100 = 0;
        double cpuLongestMs = 0, cpuP99Ms = 0;
        long long cpuOver100 = 0;
    };
    Summary summary() const
    {
        Summary out;
        const auto pct = [](const std::vector<qint64> &sorted, double p) {
            return sorted.empty() ? 0.0
                                  : sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))] / 1000.0;
        };
        std::vector<qint64> sorted = gapsUs;
        std::sort(sorted.begin(), sorted.end());
        out.longestMs = sorted.empty() ? 0.0 : sorted.back() / 1000.0;
        out.p95Ms = pct(sorted, 0.95);
        out.p99Ms = pct(sorted, 0.99);
        for (qint64 g : gapsUs)
            out.over100 += g > 100000 ? 1 : 0;
        std::vector<qint64> sortedCpu = cpuGapsUs;
        std::sort(sortedCpu.begin(), sortedCpu.end());
        out.cpuLongestMs = sortedCpu.empty() ? 0.0 : sortedCpu.back() / 1000.0;
        out.cpuP99Ms = pct(sortedCpu, 0.99);
        for (qint64 g : cpuGapsUs)
            out.cpuOver100 += g > 100000 ? 1 : 0;
        return out;
    }

private:
    std::vector<qint64> gapsUs;
    std::vector<qint64> cpuGapsUs;
    QElapsedTimer beat;
    qint64 beatCpu = 0;
    qint64 ownNs = 0;
    qint64 ownCpuNs = 0;
    QTimer heartbeat;
};

constexpr int idleSeconds = 5;
constexpr int burstsPerPlatform = 3;

// Set in a burst's child: where it writes its figures for the platform's
// summary, one "name value" a line.
QString figuresFile()
{
    return qEnvironmentVariable("VARNEL_BENCH_FIGURES");
}

class Figures
{
public:
    void add(const QByteArray &name, double value) { m_text += name + ' ' + QByteArray::number(value, 'f', 3) + '\n'; }
    bool write() const
    {
        QFile file(figuresFile());
        return file.open(QIODevice::WriteOnly) && file.write(m_text) == m_text.size();
    }

private:
    QByteArray m_text;
};


int burst(int argc, char **argv);

// One platform: three bursts, each a child of its own, then their summary.
int platform(int argc, char **argv, const char *name)
{
    VirtualDisplay display;
    if (qstrcmp(name, "xcb") == 0) {
        // The children inherit the display and the platform.
        if (!display.start(1440, 900)) {
            std::printf("xcb: no virtual display (%s)\n", qPrintable(display.error()));
            return 0;
        }
    } else {
        qputenv("QT_QPA_PLATFORM", name);
    }
    // Qt wants a private runtime folder; a run with none has it made here.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    QCoreApplication parent(argc, argv);
    QHash<QByteArray, std::vector<double>> figures;
    int completed = 0;
    for (int run = 1; run <= burstsPerPlatform; ++run) {
        std::printf("platform %s, burst %d of %d\n", name, run, burstsPerPlatform);
        std::fflush(stdout);
        QTemporaryDir scratch;
        const QString file = scratch.filePath(QStringLiteral("figures"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VARNEL_BENCH_FIGURES"), file);
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
        child.waitForFinished(-1);
        QFile in(file);
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || !in.open(QIODevice::ReadOnly)) {
            std::printf("platform %s, burst %d failed\n", name, run);
            continue;
        }
        ++completed;
        for (const QByteArray &line : in.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() == 2)
                figures[fields.at(0)].push_back(fields.at(1).toDouble());
        }
    }
    const auto f = [&figures](const char *key, const char *format = "%.1f") {
        return BenchPlatforms::spreadText(figures.value(key), format);
    };
    std::printf("\nsummary, platform %s: %d of %d bursts, each figure min / median / max\n", name, completed,
                burstsPerPlatform);
    if (completed == 0)
        return 0;
    std::printf("  one announcement: a task's field %s ms, an activity line %s ms, a question raised or "
                "dropped %s ms\n",
                f("announce.field", "%.2f").constData(), f("announce.activity", "%.2f").constData(),
                f("announce.question", "%.2f").constData());
    int readAll = 0;
    for (double done : figures.value("done"))
        readAll += done > 0.5 ? 1 : 0;
    std::printf("  fed in %s s; the app read every line in %d of %d; caught up %s s after the last line\n",
                f("fed.s").constData(), readAll, completed, f("catchup.s").constData());
    std::printf("  RSS MB: before %s, peak %s, high-water mark %s, caught up %s, 10 s later %s\n",
                f("rss.before", "%.0f").constData(), f("rss.peak", "%.0f").constData(),
                f("rss.hwm", "%.0f").constData(), f("rss.caughtup", "%.0f").constData(),
                f("rss.after", "%.0f").constData());
    std::printf("  10 s later: malloc heap %s MB, other anonymous %s MB\n", f("heap.after", "%.0f").constData(),
                f("anonymous.after", "%.0f").constData());
    std::printf("  GUI thread loop gaps, burst:           longest %s ms, p95 %s ms, p99 %s ms, over 100 ms %s\n",
                f("burst.longest").constData(), f("burst.p95").constData(), f("burst.p99").constData(),
                f("burst.over100", "%.0f").constData());
    std::printf("    the same, window idle %d s before: longest %s ms, p95 %s ms, p99 %s ms, over 100 ms %s\n",
                idleSeconds, f("idle.longest").constData(), f("idle.p95").constData(), f("idle.p99").constData(),
                f("idle.over100", "%.0f").constData());
    std::printf("  GUI thread's own processor per gap, burst: longest %s ms, p99 %s ms, over 100 ms %s\n",
                f("burst.cpu.longest").constData(), f("burst.cpu.p99").constData(),
                f("burst.cpu.over100", "%.0f").constData());
    std::printf("    the same, window idle %d s before:       longest %s ms, p99 %s ms, over 100 ms %s\n", idleSeconds,
                f("idle.cpu.longest").constData(), f("idle.cpu.p99").constData(),
                f("idle.cpu.over100", "%.0f").constData());
    std::printf("  held: %s open questions, %s inbox events, %s toasts, %s activity lines\n",
                f("held.questions", "%.0f").constData(), f("held.inbox", "%.0f").constData(),
                f("held.toasts", "%.0f").constData(), f("held.activity", "%.0f").constData());
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (!figuresFile().isEmpty())
        return burst(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], "--platform") == 0)
        return platform(argc, argv, argv[2]);
    // Each platform in a process of its own.
    QCoreApplication parent(argc, argv);
    for (const char *each : {"xcb", "offscreen"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--platform"), QString::fromLatin1(each)});
        child.waitForFinished(-1);
    }
    return 0;
}

namespace {

// One burst, in a process of its own, on the platform its parent chose.
int burst(int argc, char **argv)
{
    QTemporaryDir scratch;
    BenchWindow::isolate(scratch);
    TimedApplication app(argc, argv);
    BenchWindow::nameApplication();

    const int perMinute = envInt("VARNEL_BENCH_EVENTS_PER_MINUTE", 10000);
    const int seconds = envInt("VARNEL_BENCH_SECONDS", 60);
    const int taskCount = envInt("VARNEL_BENCH_TASKS", 4);
    const bool withWindow = qgetenv("VARNEL_BENCH_NO_WINDOW") != "1";

    QList<TaskItem> agents;
    for (int i = 0; i < taskCount; ++i) {
        TaskItem t;
        t.title = QStringLiteral("Agente ocupado %1").arg(i + 1);
        t.agent = AgentKind::claude;
        t.status = TaskStatus::idle;
        t.launched = true;
        t.worktree = scratch.filePath(QStringLiteral("work/agent-%1").arg(i + 1));
        t.branch = QStringLiteral("main");
        t.createdAt = QDateTime::currentDateTimeUtc();
        if (!makeRepository(t.worktree)) {
            std::fprintf(stderr, "git could not make the task's repository\n");
            return 1;
        }
        agents.append(t);
    }
    BenchState::write(agents);

    BenchWindow::App bench;
    bench.store->start();
    QQuickWindow *window = nullptr;
    if (withWindow) {
        window = bench.load();
        if (!window) {
            std::fprintf(stderr, "the main window could not be made\n");
            return 1;
        }
        bench.store->catalog().setSelectedProjectID(bench.store->catalog().projects().first().id);
    }
    const auto settle = [](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    };
    settle(2000);

    // What one announcement of each kind costs the GUI thread with this
    // window: a task's field, its activity line, a question raised and
    // dropped.
    Figures figures;
    {
        const QUuid id = agents.first().id;
        const auto cost = [](const std::function<void(int)> &change) {
            const qint64 start = threadCpuNs();
            for (int i = 0; i < 20; ++i)
                change(i);
            return (threadCpuNs() - start) / 1e6 / 20;
        };
        const double update = cost([&](int i) { bench.store->update(id, [i](TaskItem &t) { t.tokens = i; }); });
        const double activity = cost([&](int i) {
            bench.store->live().editActivity([&](IdTextMap &m) { m.insert(id, QStringLiteral("Lendo %1").arg(i)); });
        });
        const double question = cost([&](int i) {
            QList<Decision> next = bench.store->live().decisions();
            if (i % 2 == 0)
                next.prepend(Decision::make(id, QStringLiteral("permission %1").arg(i), Decision::Kind::permission,
                                            bench.store->now()));
            else
                next.clear();
            bench.store->live().setDecisions(next);
        });
        std::printf("one announcement: a task's field %.2f ms, an activity line %.2f ms, a question raised or "
                    "dropped %.2f ms\n",
                    update, activity, question);
        figures.add("announce.field", update);
        figures.add("announce.activity", activity);
        figures.add("announce.question", question);
        settle(1000);
    }

    // The same probe with the window idle, no hook events: what the
    // machine's load alone costs the loop in this run.
    GapProbe::Summary idle;
    {
        GapProbe probe(idleSeconds);
        probe.start();
        settle(idleSeconds * 1000);
        probe.stop();
        idle = probe.summary();
    }

    std::vector<QString> files;
    for (const TaskItem &t : agents)
        files.push_back(HookEvents::eventFile(t.id));
    const QString transcript = scratch.filePath(QStringLiteral("transcript.jsonl"));
    QDir().mkpath(QFileInfo(files.front()).absolutePath());

    const auto [rssBefore, peakBefore] = residentMb();
    Q_UNUSED(peakBefore);

    // The bench's own reading of its memory on the GUI thread (the 10-second
    // lines read all of /proc/self/smaps, tens of milliseconds) is left out
    // of the gap it falls in: it is no stall of the app's.
    GapProbe probe(seconds);

    // The hooks: another thread, as other processes, appending whole lines.
    const long long total = (long long)perMinute * seconds / 60;
    std::atomic<long long> written{0};
    std::atomic<bool> feeding{true};
    std::atomic<qint64> feedMs{0};
    std::thread feeder([&] {
        const auto start = std::chrono::steady_clock::now();
        std::vector<int> turn(files.size(), 0);
        std::vector<QList<QByteArray>> pending(files.size());
        for (long long i = 0; i < total; ++i) {
            const size_t task = size_t(i % (long long)files.size());
            if (pending[task].isEmpty())
                pending[task] = turnLines(int(task), ++turn[task], transcript);
            const QByteArray line = pending[task].takeFirst() + '\n';
            QFile f(files[task]);
            if (f.open(QIODevice::WriteOnly | QIODevice::Append))
                f.write(line);
            f.close();
            written = i + 1;
            std::this_thread::sleep_until(start + std::chrono::microseconds((i + 1) * 60000000LL / perMinute));
        }
        feedMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        feeding = false;
    });

    std::printf("%s over %d tasks, %d busy Claude Code tasks; %lld hook events in %d s (%d a minute; platform %s)\n",
                withWindow ? "main window" : "store without a window", BenchState::taskCount + taskCount, taskCount,
                total, seconds, perMinute, qPrintable(QGuiApplication::platformName()));
    std::fflush(stdout);

    QElapsedTimer clock;
    clock.start();
    probe.start();
    app.measuring = true;
    double peakRss = rssBefore;
    QTimer sampler;
    sampler.setInterval(200);
    QObject::connect(&sampler, &QTimer::timeout, [&] { peakRss = std::max(peakRss, residentMb().first); });
    sampler.start();
    const auto caughtUp = [&] {
        for (size_t i = 0; i < files.size(); ++i) {
            if (bench.store->eventOffset(agents.at(int(i)).id) < quint64(QFileInfo(files[i]).size()))
                return false;
        }
        return true;
    };
    int lastReport = 0;
    while (feeding) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        const int s = int(clock.elapsed() / 10000);
        if (s > lastReport) {
            lastReport = s;
            QElapsedTimer own;
            own.start();
            const qint64 ownCpuStart = threadCpuNs();
            const auto [heap, anonymous] = heapAndAnonymousMb();
            std::printf("  %3d s: %lld written, RSS %.0f MB (malloc heap %.0f MB, other anonymous %.0f MB)\n", s * 10,
                        written.load(), residentMb().first, heap, anonymous);
            std::fflush(stdout);
            probe.leaveOut(own.nsecsElapsed(), threadCpuNs() - ownCpuStart);
        }
    }
    feeder.join();
    QElapsedTimer catchUp;
    catchUp.start();
    while (!caughtUp() && catchUp.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    const qint64 catchUpMs = std::max<qint64>(0, clock.elapsed() - feedMs.load());
    const bool done = caughtUp();
    app.measuring = false;
    const double rssCaughtUp = residentMb().first;
    settle(10000);
    probe.stop();
    sampler.stop();
    const auto [rssAfter, peakHwm] = residentMb();
    const auto [heapAfter, anonymousAfter] = heapAndAnonymousMb();


    const GapProbe::Summary gaps = probe.summary();
    const double rssPeak = std::max(peakRss, rssCaughtUp);

    std::printf("fed in %.1f s; the app %s %.1f s after the last line\n", feedMs.load() / 1000.0,
                done ? "had read every line" : "had NOT read every line", catchUpMs / 1000.0);
    std::printf("RSS: before %.0f MB, peak %.0f MB (high-water mark %.0f MB), caught up %.0f MB, 10 s later %.0f MB\n",
                rssBefore, rssPeak, peakHwm, rssCaughtUp, rssAfter);
    std::printf("  10 s later: malloc heap %.0f MB, other anonymous %.0f MB\n", heapAfter, anonymousAfter);
    std::printf("GUI thread: longest stall %.1f ms, gaps p95 %.1f ms, p99 %.1f ms, %lld over 100 ms\n",
                gaps.longestMs, gaps.p95Ms, gaps.p99Ms, gaps.over100);
    std::printf("  idle %d s before: longest stall %.1f ms, gaps p95 %.1f ms, p99 %.1f ms, %lld over 100 ms\n",
                idleSeconds, idle.longestMs, idle.p95Ms, idle.p99Ms, idle.over100);
    std::printf("GUI thread's own processor per gap: longest %.1f ms, p99 %.1f ms, %lld over 100 ms\n",
                gaps.cpuLongestMs, gaps.cpuP99Ms, gaps.cpuOver100);
    std::printf("  idle %d s before: longest %.1f ms, p99 %.1f ms, %lld over 100 ms\n", idleSeconds,
                idle.cpuLongestMs, idle.cpuP99Ms, idle.cpuOver100);
    std::printf("held: %lld open questions, %lld inbox events, %lld toasts, %lld activity lines\n",
                (long long)bench.store->live().decisions().size(),
                (long long)bench.services->attention().inbox()->events().size(),
                (long long)bench.store->live().toasts().items.size(), (long long)bench.store->live().activity().size());
    std::printf("GUI thread CPU by receiver/event type, the most in all:\n");
    QList<std::pair<QByteArray, std::pair<qint64, qint64>>> receivers;
    for (auto it = app.byReceiver.cbegin(); it != app.byReceiver.cend(); ++it)
        receivers.append({it.key(), it.value()});
    std::sort(receivers.begin(), receivers.end(),
              [](const auto &a, const auto &b) { return a.second.first > b.second.first; });
    for (const auto &[name, cost] : receivers.mid(0, 8))
        std::printf("  %-50s %8.0f ms in all, worst %.1f ms\n", name.constData(), cost.first / 1e6, cost.second / 1e6);
    std::fflush(stdout);

    figures.add("fed.s", feedMs.load() / 1000.0);
    figures.add("done", done ? 1 : 0);
    figures.add("catchup.s", catchUpMs / 1000.0);
    figures.add("rss.before", rssBefore);
    figures.add("rss.peak", rssPeak);
    figures.add("rss.hwm", peakHwm);
    figures.add("rss.caughtup", rssCaughtUp);
    figures.add("rss.after", rssAfter);
    figures.add("heap.after", heapAfter);
    figures.add("anonymous.after", anonymousAfter);
    const auto addGaps = [&figures](const char *prefix, const GapProbe::Summary &g) {
        const auto key = [prefix](const char *name) { return QByteArray(prefix) + '.' + name; };
        figures.add(key("longest").constData(), g.longestMs);
        figures.add(key("p95").constData(), g.p95Ms);
        figures.add(key("p99").constData(), g.p99Ms);
        figures.add(key("over100").constData(), double(g.over100));
        figures.add(key("cpu.longest").constData(), g.cpuLongestMs);
        figures.add(key("cpu.p99").constData(), g.cpuP99Ms);
        figures.add(key("cpu.over100").constData(), double(g.cpuOver100));
    };
    addGaps("burst", gaps);
    addGaps("idle", idle);
    figures.add("held.questions", double(bench.store->live().decisions().size()));
    figures.add("held.inbox", double(bench.services->attention().inbox()->events().size()));
    figures.add("held.toasts", double(bench.store->live().toasts().items.size()));
    figures.add("held.activity", double(bench.store->live().activity().size()));
    if (!figures.write()) {
        std::fprintf(stderr, "the burst's figures could not be written\n");
        return 1;
    }
    return 0;
}

} // namespace
