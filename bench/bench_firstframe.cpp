// Start-up of the main window over a state of 2,000 tasks with 20 steps
// each: the store loading the state (with the app's services, as the app
// starts it), then MainWindow.qml from the start of its load until the
// first frame is on screen.

#include "BenchWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTimer>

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

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    BenchWindow::isolate(scratch);
    QApplication app(argc, argv);
    BenchWindow::nameApplication();
    BenchState::write();

    QElapsedTimer clock;
    clock.start();
    const double cpuAtStart = threadCpuMs();
    BenchWindow::App bench;
    bench.store->start();
    const double storeMs = clock.nsecsElapsed() / 1e6;
    const double storeCpuMs = threadCpuMs() - cpuAtStart;
    if (bench.store->tasks().size() != BenchState::taskCount) {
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

    std::printf("main window over %d tasks x 20 steps (platform %s, %s)\n", BenchState::taskCount,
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
