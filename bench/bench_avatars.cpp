// Twenty animated avatars on screen: the window thread's time per frame,
// beside the same window without them. Both windows keep one small spinner
// turning, so both draw every frame; with Qt Quick's software renderer the
// window thread does everything (the avatars' clock, painting, drawing), so
// its CPU time per frame is the cost. Prints the figures.
//
//   bench_avatars [seconds per window, default 5]

#include "BenchWindow.h"

#include "Store/AppStore.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

// Counts only the CPU time of the thread that calls it; time spent asleep between frames adds
// nothing. Both readings of a difference must come from the same thread.
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The avatar count is the one thing that differs between the scenes; with 0 the Repeater makes
// nothing. Agents repeat every 5 and moods every 3, so 20 avatars show all 15 pairs: index 7 is a
// working gemini.
QByteArray scene(int avatars)
{
    QByteArray qml = R"(
import QtQuick
import QtQuick.Window
import Varnel.Screens
Window {
    width: 900; height: 560; visible: true; color: "#1c1c1e"
    Rectangle {
        width: 8; height: 8; color: "white"
        RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite }
    }
    Grid {
        x: 40; y: 60; columns: 5; spacing: 100
        Repeater {
            model: COUNT
            AgentAvatar {
                required property int index
                size: 64
                agent: ["claude", "codex", "gemini", "opencode", "custom"][index % 5]
                mood: ["idle", "working", "waiting"][index % 3]
            }
        }
    }
}
)";
    return qml.replace("COUNT", QByteArray::number(avatars));
}

// cpuPerFrameMs spreads all the thread's CPU time over the frames, work between them included.
// framePartMs is elapsed time between a frame's begin and end signals, so waits inside the frame
// count too.
struct Figures
{
    int frames = 0;
    double cpuPerFrameMs = 0;
    double framePartMs = 0;
};

// Each call has its own engine and window, gone when it returns, so the second measurement doesn't
// draw the first one's scene.
Figures measure(int avatars, double seconds)
{
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.loadData(scene(avatars));
    auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window) {
        std::fprintf(stderr, "the window could not be made\n");
        std::exit(1);
    }
    // Pictures decode and eyes are found first.
    QEventLoop settle;
    QTimer::singleShot(1500, &settle, &QEventLoop::quit);
    settle.exec();

    Figures f;
    double inFrames = 0;
    QElapsedTimer frameClock;
    // Direct, so the clock starts at the moment the signal is emitted; a queued call would run
    // later and time something else.
    QObject::connect(window, &QQuickWindow::beforeFrameBegin, window, [&] { frameClock.start(); }, Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::afterFrameEnd, window,
        [&] {
            // The clock is invalid until a first frame begin has been seen, so an end without one
            // adds no time.
            if (frameClock.isValid())
                inFrames += frameClock.nsecsElapsed() / 1e6;
            ++f.frames;
        },
        Qt::DirectConnection);
    // Read after the settling loop, which keeps loading out of the figure.
    const double cpuStart = threadCpuSeconds();
    QEventLoop run;
    QTimer::singleShot(int(seconds * 1000), &run, &QEventLoop::quit);
    run.exec();
    const double cpu = threadCpuSeconds() - cpuStart;
    // For example, 0.6 s of CPU over 300 frames gives 2 ms. With no frames drawn the figure is 0,
    // not a division by zero.
    f.cpuPerFrameMs = f.frames ? cpu * 1000 / f.frames : 0;
    f.framePartMs = f.frames ? inFrames / f.frames : 0;
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    BenchWindow::isolate(scratch);
    // Set before any window exists, since Qt Quick chooses its renderer when the first one needs
    // it.
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    BenchWindow::nameApplication();
    AppStore store;
    AppStore::setShared(&store);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;

    const Figures without = measure(0, seconds);
    const Figures with = measure(20, seconds);
    std::printf("software renderer, %.0f s per window\n", seconds);
    std::printf("without avatars: %d frames, window thread %.3f ms a frame (%.3f ms inside the frame)\n",
                without.frames, without.cpuPerFrameMs, without.framePartMs);
    std::printf("20 avatars:      %d frames, window thread %.3f ms a frame (%.3f ms inside the frame)\n", with.frames,
                with.cpuPerFrameMs, with.framePartMs);
    std::printf("added by the avatars: %.3f ms a frame (goal under 2 ms)\n", with.cpuPerFrameMs - without.cpuPerFrameMs);
    // The shared pointer refers to a local store, so it is cleared before that store is destroyed.
    AppStore::setShared(nullptr);
    return 0;
}
