// Start-up of the main window over a state of 2,000 tasks with 20 steps
// each, and again over 10,000: the store loading the state (with the app's services, as the app
// starts it), then MainWindow.qml from the start of its load until the
// first frame is on screen.
//
// It runs on the desktop's path (xcb and Mesa on a virtual display), cold
// (an empty cache folder, so every shader is compiled) and warm (the cache a
// start before left), and offscreen (the software renderer), each beside a
// bare Qt Quick window on the same path, three runs each (VARNEL_BENCH_RUNS).
// VARNEL_BENCH_TASKS measures one number of tasks only.

#include "BenchPlatforms.h"
#include "BenchWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

namespace {

// The CPU time this thread has used, which a loaded machine disturbs far
// less than the wall clock.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

int taskCount()
{
    return qEnvironmentVariableIsSet("VARNEL_BENCH_TASKS") ? std::max(1, qEnvironmentVariableIntValue("VARNEL_BENCH_TASKS"))
                                                            : BenchState::taskCount;
}

// The numbers of tasks the parent measures: the everyday long-used state,
// and one five times larger.
QList<int> taskCounts()
{
    if (qEnvironmentVariableIsSet("VARNEL_BENCH_TASKS"))
        return {taskCount()};
    return {BenchState::taskCount, 5 * BenchState::taskCount};
}

// The floor: a bare Qt Quick window from its making until its first frame
// is swapped.
int bareMain(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> swappedNs{-1};
    QQuickWindow *window = BenchPlatforms::bareWindow();
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            qint64 none = -1;
            swappedNs.compare_exchange_strong(none, clock.nsecsElapsed());
        },
        Qt::DirectConnection);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (swappedNs >= 0)
            app.quit();
    });
    poll.start(1);
    QTimer::singleShot(60000, &app, [&] { app.exit(2); });
    if (app.exec() != 0) {
        std::fprintf(stderr, "no frame within a minute\n");
        return 1;
    }
    BenchPlatforms::report(swappedNs / 1e6);
    delete window;
    return 0;
}

// Both paths, cold and warm on the desktop's, beside a bare window.
int parentMain(int argc, char **argv)
{
    VirtualDisplay display;
    const bool desktop = display.start(3400, 1500);
    if (!desktop)
        std::printf("no virtual display (%s): the offscreen path only\n", qPrintable(display.error()));
    QCoreApplication app(argc, argv);
    const int runs = std::max(1, qEnvironmentVariableIsSet("VARNEL_BENCH_RUNS")
                                     ? qEnvironmentVariableIntValue("VARNEL_BENCH_RUNS") : 3);
    struct Path {
        QByteArray platform;
        bool warm;
        const char *title;
    };
    QList<Path> paths;
    if (desktop) {
        paths.append(Path{"xcb", false, "desktop path (xcb, Mesa), cold"});
        paths.append(Path{"xcb", true, "desktop path (xcb, Mesa), warm"});
    }
    paths.append(Path{"offscreen", false, "offscreen (software renderer)"});
    bool complete = true;
    QStringList summaries;
    for (const int tasks : taskCounts()) {
        // Each child reads the number from its environment.
        qputenv("VARNEL_BENCH_TASKS", QByteArray::number(tasks));
        QStringList summary;
        for (const Path &path : paths) {
            std::printf("== %s, %d tasks\n", path.title, tasks);
            // A warm start finds the caches a start before left; the first
            // start of each kind only fills them.
            QTemporaryDir caches;
            const auto cacheFor = [&](const QString &kind) {
                return path.warm ? caches.filePath(kind) : QString();
            };
            if (path.warm) {
                qputenv("VARNEL_BENCH_QUIET", "1");
                complete = BenchPlatforms::run(BenchPlatforms::Case{path.platform, true, cacheFor(QStringLiteral("bare"))}, display.name())
                    && complete;
                complete = BenchPlatforms::run(BenchPlatforms::Case{path.platform, false, cacheFor(QStringLiteral("app"))}, display.name())
                    && complete;
            }
            QList<double> bare;
            QList<double> window;
            for (int i = 0; i < runs; ++i) {
                qputenv("VARNEL_BENCH_QUIET", i == 0 ? "0" : "1");
                if (const auto ms = BenchPlatforms::run(BenchPlatforms::Case{path.platform, true, cacheFor(QStringLiteral("bare"))}, display.name()))
                    bare.append(*ms);
                if (const auto ms = BenchPlatforms::run(BenchPlatforms::Case{path.platform, false, cacheFor(QStringLiteral("app"))}, display.name()))
                    window.append(*ms);
            }
            const auto b = BenchPlatforms::spread(bare, runs);
            const auto w = BenchPlatforms::spread(window, runs);
            if (!b.complete || !w.complete) {
                complete = false;
                summary.append(QStringLiteral("%1: a run failed").arg(QLatin1String(path.title)));
                continue;
            }
            summary.append(QStringLiteral("%1: store + window until the first frame %2 ms (min %3, max %4); "
                                          "a bare window %5 ms (min %6, max %7)")
                               .arg(QLatin1String(path.title))
                               .arg(w.median, 0, 'f', 0).arg(w.min, 0, 'f', 0).arg(w.max, 0, 'f', 0)
                               .arg(b.median, 0, 'f', 0).arg(b.min, 0, 'f', 0).arg(b.max, 0, 'f', 0));
        }
        summaries.append(QStringLiteral("== %1 tasks, median of %2 runs").arg(tasks).arg(runs));
        summaries.append(summary);
    }
    for (const QString &line : std::as_const(summaries))
        std::printf("%s\n", qPrintable(line));
    return complete ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (!BenchPlatforms::isChild())
        return parentMain(argc, argv);
    if (BenchPlatforms::isBare())
        return bareMain(argc, argv);
    QTemporaryDir scratch;
    BenchWindow::isolate(scratch);
    QApplication app(argc, argv);
    BenchWindow::nameApplication();
    BenchState::write({}, taskCount());

    QElapsedTimer clock;
    clock.start();
    const double cpuAtStart = threadCpuMs();
    BenchWindow::App bench;
    bench.store->start();
    const double storeMs = clock.nsecsElapsed() / 1e6;
    const double storeCpuMs = threadCpuMs() - cpuAtStart;
    if (bench.store->tasks().size() != taskCount()) {
        std::fprintf(stderr, "loaded %lld tasks\n", qint64(bench.store->tasks().size()));
        return 1;
    }

    clock.restart();
    const double cpuAtLoad = threadCpuMs();
    QQuickWindow *window = bench.load();
    const double createMs = clock.nsecsElapsed() / 1e6;
    const double createCpuMs = threadCpuMs() - cpuAtLoad;
    if (!window) {
        std::fprintf(stderr, "the main window could not be made\n");
        return 1;
    }
    // With a threaded render loop the frame is swapped on the render thread.
    std::atomic<qint64> swappedNs{-1};
    double frameCpuMs = -1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            qint64 none = -1;
            swappedNs.compare_exchange_strong(none, clock.nsecsElapsed());
        },
        Qt::DirectConnection);
    // The GUI thread's share, read on it once the frame is out.
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        if (frameCpuMs < 0)
            frameCpuMs = threadCpuMs() - cpuAtLoad;
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (swappedNs >= 0)
            app.quit();
    });
    poll.start(1);
    QTimer::singleShot(60000, &app, [&] { app.exit(2); });
    if (app.exec() != 0) {
        std::fprintf(stderr, "no frame within a minute\n");
        return 1;
    }
    const double frameMs = swappedNs / 1e6;
    BenchPlatforms::report(storeMs + frameMs);
    if (qEnvironmentVariableIntValue("VARNEL_BENCH_QUIET"))
        return 0;

    std::printf("main window over %d tasks x 20 steps (platform %s, %s)\n", taskCount(),
                qPrintable(QGuiApplication::platformName()),
                window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software renderer"
                                                                                              : "hardware renderer");
    std::printf("store start-up with the app's services: %.1f ms\n", storeMs);
    std::printf("MainWindow.qml loaded and made: %.1f ms\n", createMs);
    std::printf("load until the first frame is swapped: %.1f ms\n", frameMs);
    std::printf("store start-up + window until the first frame: %.1f ms\n", storeMs + frameMs);
    std::printf("GUI thread CPU: store %.1f ms, window made %.1f ms, until the first frame %.1f ms, in all %.1f ms\n",
                storeCpuMs, createCpuMs, frameCpuMs, storeCpuMs + frameCpuMs);
    return 0;
}
