// Throughput of the terminal with typical agent output, and how long the GUI
// thread is kept busy in one go while it arrives.
//
//   1. engine only: the bytes parsed straight through the engine;
//   2. the whole path: `cat` of the same bytes in a real pseudo-terminal, the
//      reader thread, the engine's time slices and the view item repainting
//      in a window, with a 1 ms timer measuring the longest gap between two
//      turns of the GUI event loop, and the longest single block of GUI work
//      by who did it (engine slice, our paint, the scene graph's frame).
//
// For reference it also runs libvterm's parser alone with callbacks that do
// nothing: no engine built on libvterm 0.1.4 can be faster than that.
//
// Each figure is also given per second of the GUI thread's own CPU time: on
// a shared, loaded machine the wall clock counts the time other programs
// had the core, while the CPU time is what the work itself costs, and what
// bounds the throughput on an idle machine.

#include "AgentOutput.h"
#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalItem.h"
#include "Terminal/TerminalSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTemporaryFile>
#include <QTimer>

#include <vterm.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double mb(qsizetype bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Times every event the GUI thread handles, by the kind of receiver.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool measuring = false;
    qint64 longestEngineNs = 0; // parsing slices
    qint64 longestWindowNs = 0; // scene graph: sync, our paint, rendering
    qint64 longestOtherNs = 0;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!measuring)
            return QApplication::notify(receiver, event);
        const qint64 start = threadCpuNs();
        const bool result = QApplication::notify(receiver, event);
        const qint64 spent = threadCpuNs() - start;
        qint64 &slot = qobject_cast<TerminalEngine *>(receiver) ? longestEngineNs
            : qobject_cast<QQuickWindow *>(receiver)           ? longestWindowNs
                                                               : longestOtherNs;
        slot = std::max(slot, spent);
        return result;
    }
};

class TimedItem : public TerminalItem
{
public:
    qint64 longestPaintNs = 0;
    bool measuring = false;
    void paint(QPainter *painter) override
    {
        const qint64 start = threadCpuNs();
        TerminalItem::paint(painter);
        if (measuring)
            longestPaintNs = std::max(longestPaintNs, threadCpuNs() - start);
    }
};

struct Rate {
    double wall = 0; // MB/s
    double cpu = 0;  // MB per second of this thread's CPU time
};

Rate parserOnly(const QByteArray &data)
{
    VTerm *vt = vterm_new(50, 160);
    vterm_set_utf8(vt, 1);
    VTermState *state = vterm_obtain_state(vt);
    static VTermStateCallbacks callbacks{};
    callbacks.putglyph = [](VTermGlyphInfo *, VTermPos, void *) { return 1; };
    callbacks.scrollrect = [](VTermRect, int, int, void *) { return 1; };
    callbacks.erase = [](VTermRect, int, void *) { return 1; };
    callbacks.movecursor = [](VTermPos, VTermPos, int, void *) { return 1; };
    callbacks.setpenattr = [](VTermAttr, VTermValue *, void *) { return 1; };
    vterm_state_set_callbacks(state, &callbacks, nullptr);
    vterm_state_reset(state, 1);
    QElapsedTimer clock;
    clock.start();
    const qint64 cpuStart = threadCpuNs();
    for (qsizetype at = 0; at < data.size(); at += 65536)
        vterm_input_write(vt, data.constData() + at, size_t(std::min<qsizetype>(65536, data.size() - at)));
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double cpuSeconds = (threadCpuNs() - cpuStart) / 1e9;
    vterm_free(vt);
    return {mb(data.size()) / seconds, mb(data.size()) / cpuSeconds};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TimedApplication app(argc, argv);
    // The size in MB may be given as the first argument (64 by default).
    const qsizetype size = qsizetype(argc > 1 ? std::max(1, atoi(argv[1])) : 64) * 1024 * 1024;
    const QByteArray data = agentOutput(size);
    std::printf("input: %.1f MB of agent-like output; terminal 50 rows x 160 columns\n", mb(data.size()));
    const Rate parser = parserOnly(data);
    std::printf("libvterm 0.1.4 parser alone (no-op callbacks, the ceiling): %.1f MB/s (%.1f MB per CPU second)\n",
                parser.wall, parser.cpu);

    {
        TerminalEngine engine(50, 160);
        QElapsedTimer clock;
        clock.start();
        const qint64 cpuStart = threadCpuNs();
        const qsizetype chunk = 64 * 1024;
        for (qsizetype at = 0; at < data.size(); at += chunk)
            engine.feed(QByteArray::fromRawData(data.constData() + at, std::min(chunk, data.size() - at)));
        const double seconds = clock.nsecsElapsed() / 1e9;
        const double cpuSeconds = (threadCpuNs() - cpuStart) / 1e9;
        std::printf("engine only: %.1f MB/s (%.2f s; %.1f MB per CPU second)\n", mb(data.size()) / seconds, seconds,
                    mb(data.size()) / cpuSeconds);
    }

    QTemporaryFile file;
    if (!file.open() || file.write(data) != data.size())
        return 1;
    file.flush();

    QQuickWindow window;
    window.resize(1400, 860);
    auto *item = new TimedItem;
    item->setParentItem(window.contentItem());
    item->setSize(window.size());
    TerminalSession session(50, 160);
    item->setEngine(session.engine());
    window.show();
    // Start-up (scene graph, fonts, the glyph cache of each style) is not
    // part of the measurement: one frame with such text is drawn first.
    QByteArray ascii;
    for (char c = 0x21; c < 0x7f; ++c)
        ascii += c;
    QElapsedTimer warm;
    warm.start();
    session.engine()->feed(ascii + "\r\n\x1b[1m" + ascii + "\r\n\x1b[0;3m" + ascii + "\r\n\x1b[1m" + ascii
                           + "\x1b[0m\r\nação 日本 \xf0\x9f\x98\x80\r\n");
    {
        bool drawn = false;
        QObject::connect(&window, &QQuickWindow::frameSwapped, [&drawn] { drawn = true; });
        while (!drawn)
            app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    std::printf("first frame of the window (start-up, not measured below): %lld ms\n", (long long)warm.elapsed());

    QElapsedTimer clock;
    // Wall-clock gaps include time the machine gave to other processes; the
    // thread's own CPU time in a gap is what the GUI thread really spent.
    int frames = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
    qint64 longestGapNs = 0;
    qint64 longestBusyNs = 0;
    qint64 gapsOver16 = 0;
    qint64 busyOver16 = 0;
    qint64 lastCpu = threadCpuNs();
    QElapsedTimer beat;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 gap = beat.nsecsElapsed() - 1000000;
        longestGapNs = std::max(longestGapNs, gap);
        if (gap > 16000000)
            ++gapsOver16;
        const qint64 cpu = threadCpuNs();
        longestBusyNs = std::max(longestBusyNs, cpu - lastCpu);
        if (cpu - lastCpu > 16000000)
            ++busyOver16;
        lastCpu = cpu;
        beat.restart();
    });


    bool done = false;
    QObject::connect(&session, &TerminalSession::finished, [&] { done = true; });
    clock.start();
    beat.start();
    lastCpu = threadCpuNs();
    const qint64 pathCpuStart = lastCpu;
    app.measuring = true;
    item->measuring = true;
    heartbeat.start();
    session.start(QStringLiteral("/bin/cat"), {file.fileName()}, {QStringLiteral("PATH=/usr/bin:/bin")}, QString());
    while (!done || session.engine()->pendingBytes() > 0)
        app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double pathCpuSeconds = (threadCpuNs() - pathCpuStart) / 1e9;
    heartbeat.stop();
    app.measuring = false;
    item->measuring = false;
    std::printf("pty + engine + view: %.1f MB/s (%.2f s, %d frames drawn; %.1f MB per CPU second of the GUI thread)\n",
                mb(data.size()) / seconds, seconds, frames, mb(data.size()) / pathCpuSeconds);
    std::printf("longest GUI thread busy stretch: %.1f ms of CPU (%lld over 16 ms)\n", longestBusyNs / 1e6,
                (long long)busyOver16);
    std::printf("longest single block of GUI work: engine slice %.1f ms, our paint %.1f ms, whole scene-graph frame "
                "%.1f ms, anything else %.1f ms\n",
                app.longestEngineNs / 1e6, item->longestPaintNs / 1e6, app.longestWindowNs / 1e6,
                app.longestOtherNs / 1e6);
    std::printf("longest event-loop gap, wall clock: %.1f ms (%lld over 16 ms; includes time the machine ran others)\n",
                longestGapNs / 1e6, (long long)gapsOver16);
    return 0;
}
