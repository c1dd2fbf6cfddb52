// How long the GUI thread of the main window stalls while a task's live
// terminal floods output and the selected task switches among several
// tasks: the window over the 2,000-task state plus five shell tasks (their
// terminals real shells in varnel-pty sessions, started by the window as
// the app starts them). One shell prints agent-like output without pause
// while the selection moves to the next shell task every 250 ms, for ten
// seconds; before that, five seconds of each alone (switching among idle
// shells, then the flood on a screen left alone) show which one stalls.
//
// A 1 ms timer measures the gaps between turns of the event loop (wall
// clock, and the GUI thread's own CPU time in each gap, since the machine
// may be running other work meanwhile), the frames drawn and the gaps
// between them, and the longest single events by who received them.
//
// The three phases run three times over (the flood stopped in between), and
// each figure is printed as min / median / max of the three.
//
// It runs twice, each in a child process of its own: on the offscreen
// platform, and on xcb with OpenGL (Mesa) under a private Xvfb with Qt's
// default (threaded) render loop, the way a desktop draws the window.
//
//   bench_guistalls                     both
//   bench_guistalls --platform NAME     one (offscreen or xcb)

#include "AgentOutput.h"
#include "BenchTerminals.h"
#include "BenchPlatforms.h"
#include "BenchWindow.h"

#include "Store/Navigation.h"
#include "support/VirtualDisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int shellCount = 5;
constexpr int switchEveryMs = 250;
constexpr qint64 stallNs = 16000000;

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct Stalls
{
    qint64 count = 0;
    qint64 worstNs = 0;

    void add(qint64 ns)
    {
        if (ns > stallNs)
            ++count;
        worstNs = std::max(worstNs, ns);
    }
};

// Times each outermost event the GUI thread handles (its own CPU time), by
// the class of its receiver.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool measuring = false;
    QHash<QByteArray, Stalls> byReceiver;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!measuring || depth > 0)
            return QApplication::notify(receiver, event);
        ++depth;
        const QByteArray kind = receiver->metaObject()->className();
        const qint64 start = threadCpuNs();
        const bool result = QApplication::notify(receiver, event);
        byReceiver[kind].add(threadCpuNs() - start);
        --depth;
        return result;
    }

private:
    int depth = 0;
};

struct Phase
{
    Stalls wall;
    Stalls cpu;
    qint64 frames = 0;
    Stalls frameGaps;
    int switches = 0;
    Stalls switchCost; // the GUI thread's CPU time inside one selection change
    qint64 switchTotalNs = 0;
    double seconds = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || qstrcmp(argv[1], "--platform") != 0) {
        // Each platform in a process of its own.
        QCoreApplication parent(argc, argv);
        for (const char *each : {"offscreen", "xcb"}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--platform"), QString::fromLatin1(each)});
            child.waitForFinished(-1);
        }
        return 0;
    }
    VirtualDisplay display;
    if (qstrcmp(argv[2], "xcb") == 0) {
        if (!display.start(1440, 900)) {
            std::printf("xcb: no virtual display (%s)\n", qPrintable(display.error()));
            return 0;
        }
    } else {
        qputenv("QT_QPA_PLATFORM", argv[2]);
    }
    QTemporaryDir scratch;
    BenchWindow::isolate(scratch);
    BenchTerminals::plainShell();
    TimedApplication app(argc, argv);
    BenchWindow::nameApplication();

    const QList<TaskItem> shells = BenchTerminals::shellTasks(shellCount, scratch.filePath(QStringLiteral("work")));
    BenchState::write(shells);
    const QString outputFile = scratch.filePath(QStringLiteral("agent-output.txt"));
    {
        QFile out(outputFile);
        if (!out.open(QIODevice::WriteOnly) || out.write(agentOutput(4 * 1024 * 1024)) < 0)
            return 1;
    }

    BenchWindow::App bench;
    bench.store->start();
    // What a selection change costs the store and its listeners before any
    // view is there, to tell it from the views' share below.
    double storeSwitchMs = 0;
    {
        bench.store->catalog().setSelectedProjectID(bench.store->catalog().projects().first().id);
        const qint64 start = threadCpuNs();
        for (int i = 0; i < 20; ++i)
            bench.store->navigation().setSelectedTaskID(shells.at(i % shellCount).id);
        storeSwitchMs = (threadCpuNs() - start) / 1e6 / 20;
        bench.store->navigation().setSelectedTaskID(std::nullopt);
    }
    QQuickWindow *window = bench.load();
    if (!window) {
        std::fprintf(stderr, "the main window could not be made\n");
        return 1;
    }
    bench.store->catalog().setSelectedProjectID(bench.store->catalog().projects().first().id);
    // Every shell started and shown once, so the phases measure switching
    // between live terminals, not starting them.
    for (const TaskItem &t : shells) {
        bench.store->navigation().setSelectedTaskID(t.id);
        if (!BenchTerminals::waitFor([&] { return !BenchTerminals::screenOf(t.id).trimmed().isEmpty(); })) {
            std::fprintf(stderr, "a task's terminal did not start: is varnel-pty next to this program?\n");
            return 1;
        }
    }
    const QUuid flooding = shells.first().id;

    std::atomic<bool> measuring{false};
    std::atomic<qint64> frames{0};
    std::atomic<qint64> frameGapsOver{0};
    std::atomic<qint64> worstFrameGapNs{0};
    QElapsedTimer frameClock;
    frameClock.start();
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            const qint64 gap = frameClock.nsecsElapsed();
            frameClock.restart();
            if (!measuring)
                return;
            ++frames;
            if (gap > stallNs)
                ++frameGapsOver;
            if (gap > worstFrameGapNs)
                worstFrameGapNs = gap;
        },
        Qt::DirectConnection);

    const auto run = [&](int ms, bool switching) {
        Phase phase;
        frames = 0;
        frameGapsOver = 0;
        worstFrameGapNs = 0;
        QElapsedTimer beat;
        qint64 lastCpu = 0;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(1);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            phase.wall.add(beat.nsecsElapsed() - 1000000);
            const qint64 now = threadCpuNs();
            phase.cpu.add(now - lastCpu);
            lastCpu = now;
            beat.restart();
        });
        int next = 0;
        QTimer switcher;
        switcher.setInterval(switchEveryMs);
        QObject::connect(&switcher, &QTimer::timeout, [&] {
            next = (next + 1) % shellCount;
            const qint64 start = threadCpuNs();
            bench.store->navigation().setSelectedTaskID(shells.at(next).id);
            const qint64 spent = threadCpuNs() - start;
            phase.switchCost.add(spent);
            phase.switchTotalNs += spent;
            ++phase.switches;
        });
        QElapsedTimer clock;
        clock.start();
        beat.start();
        lastCpu = threadCpuNs();
        measuring = true;
        heartbeat.start();
        if (switching)
            switcher.start();
        BenchTerminals::waitFor([&] { return clock.elapsed() >= ms; }, ms + 5000);
        measuring = false;
        phase.seconds = clock.nsecsElapsed() / 1e9;
        phase.frames = frames;
        phase.frameGaps.count = frameGapsOver;
        phase.frameGaps.worstNs = worstFrameGapNs;
        return phase;
    };
    const auto settle = [](int ms) {
        QElapsedTimer t;
        t.start();
        BenchTerminals::waitFor([&] { return t.elapsed() >= ms; }, ms + 5000);
    };
    const auto print = [](const char *title, const std::vector<Phase> &runs) {
        std::vector<double> seconds, switches, wallCount, wallWorst, cpuCount, cpuWorst, frameCount, perSecond, gapCount,
            gapWorst, switchMean, switchWorst, switchOver;
        for (const Phase &p : runs) {
            seconds.push_back(p.seconds);
            switches.push_back(p.switches);
            wallCount.push_back(double(p.wall.count));
            wallWorst.push_back(p.wall.worstNs / 1e6);
            cpuCount.push_back(double(p.cpu.count));
            cpuWorst.push_back(p.cpu.worstNs / 1e6);
            frameCount.push_back(double(p.frames));
            perSecond.push_back(p.frames / p.seconds);
            gapCount.push_back(double(p.frameGaps.count));
            gapWorst.push_back(p.frameGaps.worstNs / 1e6);
            switchMean.push_back(p.switches > 0 ? p.switchTotalNs / 1e6 / p.switches : 0);
            switchWorst.push_back(p.switchCost.worstNs / 1e6);
            switchOver.push_back(double(p.switchCost.count));
        }
        std::printf("%s (%s s, %s switches; %zu runs, min / median / max)\n", title, BenchPlatforms::spreadText(seconds).constData(),
                    BenchPlatforms::spreadText(switches, "%.0f").constData(), runs.size());
        std::printf("  event-loop stalls over 16 ms, wall clock: %s, worst %s ms\n", BenchPlatforms::spreadText(wallCount, "%.0f").constData(),
                    BenchPlatforms::spreadText(wallWorst).constData());
        std::printf("  GUI thread busy over 16 ms without a turn (its own CPU time): %s, worst %s ms\n",
                    BenchPlatforms::spreadText(cpuCount, "%.0f").constData(), BenchPlatforms::spreadText(cpuWorst).constData());
        std::printf("  frames: %s (%s per second), frame-to-frame gaps over 16 ms: %s, worst %s ms\n",
                    BenchPlatforms::spreadText(frameCount, "%.0f").constData(), BenchPlatforms::spreadText(perSecond).constData(),
                    BenchPlatforms::spreadText(gapCount, "%.0f").constData(), BenchPlatforms::spreadText(gapWorst).constData());
        if (!runs.empty() && runs.front().switches > 0)
            std::printf("  one selection change itself (GUI thread CPU until the store returns): mean %s ms, "
                        "worst %s ms, over 16 ms %s\n",
                        BenchPlatforms::spreadText(switchMean).constData(), BenchPlatforms::spreadText(switchWorst).constData(),
                        BenchPlatforms::spreadText(switchOver, "%.0f").constData());
    };
    const auto printReceivers = [](const QHash<QByteArray, Stalls> &byReceiver) {
        std::printf("  longest single events (GUI thread CPU) by receiver, those with any over 16 ms (three runs):\n");
        for (auto it = byReceiver.cbegin(); it != byReceiver.cend(); ++it) {
            if (it->count > 0)
                std::printf("    %-40s %4lld over 16 ms, worst %.1f ms\n", it.key().constData(),
                            (long long)it->count, it->worstNs / 1e6);
        }
    };

    std::printf("main window over %d tasks, %d shell terminals in varnel-pty sessions (platform %s)\n",
                BenchState::taskCount + shellCount, shellCount, qPrintable(QGuiApplication::platformName()));
    std::printf("one selection change without the window: %.2f ms of GUI thread CPU\n", storeSwitchMs);
    settle(1000);
    // What the scene graph walks on every frame: items in the window, and
    // those drawn.
    {
        int all = 0;
        int shown = 0;
        std::function<void(QQuickItem *, bool)> walk = [&](QQuickItem *item, bool visible) {
            ++all;
            visible = visible && item->isVisible() && item->opacity() > 0;
            shown += visible ? 1 : 0;
            for (QQuickItem *child : item->childItems())
                walk(child, visible);
        };
        walk(window->contentItem(), true);
        std::printf("items in the window: %d, of them shown: %d\n", all, shown);
    }
    // The receivers' longest events are kept over the three runs.
    QHash<QByteArray, Stalls> idleReceivers, floodReceivers, bothReceivers;
    const auto keep = [&app](QHash<QByteArray, Stalls> &into) {
        for (auto it = app.byReceiver.cbegin(); it != app.byReceiver.cend(); ++it) {
            Stalls &s = into[it.key()];
            s.count += it->count;
            s.worstNs = std::max(s.worstNs, it->worstNs);
        }
        app.byReceiver.clear();
    };
    std::vector<Phase> idleRuns, floodRuns, bothRuns;
    for (int round = 0; round < 3; ++round) {
        app.measuring = true;
        idleRuns.push_back(run(5000, true));
        app.measuring = false;
        keep(idleReceivers);

        bench.store->navigation().setSelectedTaskID(flooding);
        TerminalManager::shared().type(QStringLiteral("while :; do cat '%1'; done\n").arg(outputFile), flooding);
        settle(1000);
        app.measuring = true;
        floodRuns.push_back(run(5000, false));
        app.measuring = false;
        keep(floodReceivers);

        app.measuring = true;
        bothRuns.push_back(run(10000, true));
        app.measuring = false;
        keep(bothReceivers);
        if (TerminalEngine *engine = BenchTerminals::engineOf(flooding))
            std::printf("run %d: the flooding terminal had %lld bytes waiting for its engine at the end\n", round + 1,
                        (long long)engine->pendingBytes());
        // The flood stopped, and the shells quiet, before the next round.
        TerminalManager::shared().type(QStringLiteral("\x03"), flooding);
        settle(2000);
    }
    print("switching among idle terminals every 250 ms", idleRuns);
    printReceivers(idleReceivers);
    print("one terminal flooding, shown, no switching", floodRuns);
    printReceivers(floodReceivers);
    print("one terminal flooding while the selection switches every 250 ms", bothRuns);
    printReceivers(bothReceivers);
    std::fflush(stdout);
    return 0;
}
