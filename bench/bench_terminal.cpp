// Throughput of the terminal on the app's own path, and how long the GUI
// thread is kept busy in one go while output floods in.
//
//   1. references, run in the same session: libvterm's parser alone with
//      callbacks that do nothing (no engine built on it can be faster),
//      each program writing into a bare pseudo-terminal whose output is read
//      and dropped (no terminal can take it faster than the program gives
//      it: `seq` writes a line at a time), and xterm under the same virtual
//      display, at the app's terminal's size, when it is installed (on a
//      part of the output, 10 MB of `cat` and `seq 1 500000`: its rate is
//      the same, and the whole takes it minutes);
//   2. engine only: the bytes parsed straight through the engine;
//   3. the whole path in the app's own page: the main window as the app
//      shows it with a shell task's page open, its shell in a varnel-pty
//      session the window started, and `cat` of a file or `seq 1 10000000`
//      typed into that shell; a run lasts until the program has ended and
//      the last of its output is on the screen. It is measured twice, each
//      in a child process of its own: on the offscreen platform, and on xcb
//      with OpenGL (Mesa) under a private Xvfb, the way a desktop draws it
//      with Qt's default (threaded) render loop. The frames are counted
//      apart: the main window's, and those of the pane a flooding terminal
//      draws in on its own.
//
// Each case runs three times; the figures are min / median / max.
//
//   bench_terminal [MB]        everything (50 MB of agent-like output)
//   bench_terminal --path PLATFORM MB   the whole path on one platform only

#include "AgentOutput.h"
#include "BenchTerminals.h"
#include "BenchWindow.h"
#include "Store/Navigation.h"
#include "Terminal/PtyProcess.h"
#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalItem.h"
#include "Terminal/TerminalSession.h"
#include "Terminal/TerminalViews.h"
#include "support/VirtualDisplay.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <vterm.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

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

struct Spread {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    QByteArray text(const char *format = "%.1f") const
    {
        if (values.empty())
            return "-";
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        const auto one = [format](double x) {
            char out[32];
            std::snprintf(out, sizeof out, format, x);
            return QByteArray(out);
        };
        return one(v.front()) + " / " + one(v[v.size() / 2]) + " / " + one(v.back());
    }
};

// Times every event the GUI thread handles, by the kind of receiver. The
// kind is read before the event is delivered: delivering it may delete the
// receiver (a deferred delete), and then nothing may be read from it.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool measuring = false;
    qint64 longestEngineNs = 0; // parsing slices
    qint64 longestWindowNs = 0; // the window's events: polish, sync with the render thread
    qint64 longestOtherNs = 0;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!measuring)
            return QApplication::notify(receiver, event);
        qint64 &slot = qobject_cast<TerminalEngine *>(receiver) ? longestEngineNs
            : qobject_cast<QQuickWindow *>(receiver)           ? longestWindowNs
                                                               : longestOtherNs;
        const qint64 start = threadCpuNs();
        const bool result = QApplication::notify(receiver, event);
        slot = std::max(slot, threadCpuNs() - start);
        return result;
    }
};

double parserOnly(const QByteArray &data)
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
    for (qsizetype at = 0; at < data.size(); at += 65536)
        vterm_input_write(vt, data.constData() + at, size_t(std::min<qsizetype>(65536, data.size() - at)));
    const double seconds = clock.nsecsElapsed() / 1e9;
    vterm_free(vt);
    return mb(data.size()) / seconds;
}

double engineOnly(const QByteArray &data)
{
    TerminalEngine engine(50, 160);
    QElapsedTimer clock;
    clock.start();
    const qsizetype chunk = 64 * 1024;
    for (qsizetype at = 0; at < data.size(); at += chunk)
        engine.feed(QByteArray::fromRawData(data.constData() + at, std::min(chunk, data.size() - at)));
    return mb(data.size()) / (clock.nsecsElapsed() / 1e9);
}

// What `seq 1 N` shows in a terminal: the line ends as the terminal's
// output processing turns them (CR LF).
QByteArray seqOutput(qint64 n)
{
    QByteArray out;
    for (qint64 i = 1; i <= n; ++i) {
        out += QByteArray::number(i);
        out += "\r\n";
    }
    return out;
}

// The bytes `seq 1 N` writes.
qsizetype seqBytes(qint64 n)
{
    qsizetype total = 0;
    for (qint64 digits = 1, low = 1; low <= n; ++digits, low *= 10)
        total += qsizetype((std::min(n, low * 10 - 1) - low + 1) * (digits + 1));
    return total;
}

struct Case {
    const char *name;
    QString program;
    QStringList arguments;
    qsizetype bytes;
};

// The program writing into a pseudo-terminal of 50 x 160 that is read as
// fast as it comes and dropped: how fast the program gives its output.
Spread barePtyRates(const Case &c)
{
    QByteArrayList storage{QFile::encodeName(c.program)};
    for (const QString &a : c.arguments)
        storage << a.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    Spread rate;
    std::vector<char> buffer(64 * 1024);
    for (int run = 0; run < 3; ++run) {
        winsize size{};
        size.ws_row = 50;
        size.ws_col = 160;
        int master = -1;
        QElapsedTimer clock;
        clock.start();
        const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
        if (pid < 0)
            return {};
        if (pid == 0) {
            execv(argv[0], argv.data());
            _exit(127);
        }
        while (::read(master, buffer.data(), buffer.size()) > 0) {
        }
        waitpid(pid, nullptr, 0);
        ::close(master);
        rate.add(mb(c.bytes) / (clock.nsecsElapsed() / 1e9));
    }
    return rate;
}

// xterm drawing the same output under the same display, for comparison.
Spread xtermRates(const QString &xterm, const Case &c, int columns, int rows)
{
    Spread rate;
    for (int run = 0; run < 3; ++run) {
        QProcess process;
        QStringList args{QStringLiteral("-geometry"), QStringLiteral("%1x%2").arg(columns).arg(rows), QStringLiteral("-fa"),
                         QStringLiteral("JetBrains Mono"), QStringLiteral("-fs"), QStringLiteral("12"),
                         QStringLiteral("-sl"), QStringLiteral("10000"), QStringLiteral("-e"), c.program};
        args += c.arguments;
        QElapsedTimer clock;
        clock.start();
        process.start(xterm, args);
        if (!process.waitForFinished(600000))
            return {};
        rate.add(mb(c.bytes) / (clock.nsecsElapsed() / 1e9));
    }
    return rate;
}

// The app's processor time so far, every thread (the render thread and
// Mesa's drawing threads included).
qint64 processCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The whole path in the app's own window: the main window as the app shows
// it, a shell task's page open, the shell in a varnel-pty session the
// window started; the program is typed into that shell, and a run ends when
// the program has ended and the last of its output is on the screen.
int wholePath(TimedApplication &app, const QByteArray &platform, qsizetype size, const QTemporaryDir &scratch)
{
    const QString file = scratch.filePath(QStringLiteral("output.txt"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(agentOutput(size)) < 0)
            return 1;
    }
    // xterm's shorter input: it takes minutes for the whole, and its rate is
    // the same over a part of it.
    const QString shortFile = scratch.filePath(QStringLiteral("short.txt"));
    {
        QFile out(shortFile);
        if (!out.open(QIODevice::WriteOnly) || out.write(agentOutput(std::min<qsizetype>(size, 10 * 1024 * 1024))) < 0)
            return 1;
    }
    const qint64 seqCount = 10000000;
    const qint64 shortSeqCount = 500000;
    struct PageCase {
        Case full;
        Case reference; // for xterm
    };
    const QList<PageCase> cases{
        {{"cat", QStringLiteral("/bin/cat"), {file}, QFile(file).size()},
         {"cat", QStringLiteral("/bin/cat"), {shortFile}, QFile(shortFile).size()}},
        {{"seq", QStringLiteral("/usr/bin/seq"), {QStringLiteral("1"), QString::number(seqCount)}, seqBytes(seqCount)},
         {"seq", QStringLiteral("/usr/bin/seq"), {QStringLiteral("1"), QString::number(shortSeqCount)},
          seqBytes(shortSeqCount)}},
    };

    const QList<TaskItem> shells = BenchTerminals::shellTasks(1, scratch.filePath(QStringLiteral("work")));
    BenchState::write(shells, 0);
    BenchWindow::App bench;
    bench.store->start();
    QQuickWindow *window = bench.load();
    if (!window) {
        std::printf("%s: the main window could not be made\n", platform.constData());
        return 1;
    }
    bench.store->catalog().setSelectedProjectID(bench.store->catalog().projects().first().id);
    const QUuid id = shells.first().id;
    bench.store->navigation().setSelectedTaskID(id);
    if (!BenchTerminals::waitFor([&] { return !BenchTerminals::screenOf(id).trimmed().isEmpty(); })) {
        std::printf("%s: the task's terminal did not start: is varnel-pty next to this program?\n", platform.constData());
        return 1;
    }
    TerminalEngine *engine = BenchTerminals::engineOf(id);
    // The page settled: its entrance over, the terminal at its size.
    {
        QElapsedTimer settle;
        settle.start();
        BenchTerminals::waitFor([&] { return settle.elapsed() >= 2000; }, 5000);
    }
    int frames = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; });

    std::printf("%s: %s; the main window %dx%d with a shell task's page, its terminal %d columns x %d rows\n",
                platform.constData(),
                platform == "xcb" ? "OpenGL (Mesa) under Xvfb, default render loop" : "offscreen",
                window->width(), window->height(), engine->columns(), engine->rows());
    const QString xterm = QStandardPaths::findExecutable(QStringLiteral("xterm"));
    int runNumber = 0;
    for (const PageCase &pc : cases) {
        const Case &c = pc.full;
        std::printf("  %s into a bare pseudo-terminal, read and dropped (what it gives): %s MB/s\n", c.name,
                    barePtyRates(c).text().constData());
        Spread rate, cpuRate, cpuSeconds, frameCount, paneCount, busy, engineBlock, windowBlock, fed, blocked;
        for (int run = 0; run < 3; ++run) {
            ++runNumber;
            // The end shows as a line the typed command itself does not hold.
            const QString mark = QStringLiteral("fim-%1").arg(runNumber);
            QString line = c.program;
            for (const QString &a : c.arguments)
                line += QLatin1Char(' ') + a;
            line += QStringLiteral("; echo fim-'%1'\r").arg(runNumber);
            TerminalManager::shared().type(QStringLiteral("clear\r"), id);
            BenchTerminals::waitFor([&] { return !BenchTerminals::screenOf(id).contains(QLatin1String("clear")); }, 5000);

            qint64 longestBusy = 0;
            qint64 lastCpu = threadCpuNs();
            QTimer heartbeat;
            heartbeat.setTimerType(Qt::PreciseTimer);
            heartbeat.setInterval(1);
            // How much of the time output waited for the engine: the rest
            // of the time the engine had nothing to parse.
            qint64 beats = 0, waiting = 0;
            QElapsedTimer wall;
            qint64 lastWall = 0, blockedNs = 0;
            QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat, [&] {
                const qint64 cpu = threadCpuNs();
                const qint64 now = wall.nsecsElapsed();
                // A gap of the event loop the thread spent off the processor.
                const qint64 off = (now - lastWall) - (cpu - lastCpu);
                if (now - lastWall > 3000000 && off > 2000000)
                    blockedNs += off;
                lastWall = now;
                longestBusy = std::max(longestBusy, cpu - lastCpu);
                lastCpu = cpu;
                ++beats;
                TerminalSession *session = TerminalManager::shared().existingView(id);
                if (engine->pendingBytes() > 0 || (session && session->process()->available() > 0))
                    ++waiting;
            });
            wall.start();
            app.longestEngineNs = app.longestWindowNs = app.longestOtherNs = 0;
            const int framesBefore = frames;
            TerminalItem *item = TerminalViews::shared().item(id);
            const int paneBefore = item ? item->paneFrames() : 0;
            const qint64 cpuStart = threadCpuNs();
            const qint64 processStart = processCpuNs();
            QElapsedTimer clock;
            clock.start();
            app.measuring = true;
            heartbeat.start();
            TerminalManager::shared().type(line, id);
            // The screen is read for the end's mark at most every 10 ms: read
            // at each turn of the event loop, it held the parser back and cost
            // the GUI thread more than the terminal itself.
            QElapsedTimer looked;
            looked.start();
            const bool ended = BenchTerminals::waitFor(
                [&] {
                    if (engine->pendingBytes() != 0 || looked.elapsed() < 10)
                        return false;
                    looked.restart();
                    return engine->screenTail(3).contains(QStringLiteral("\n") + mark);
                },
                600000);
            // The last of it shown.
            const int seen = frames;
            BenchTerminals::waitFor([&] { return frames > seen; }, 5000);
            const double seconds = clock.nsecsElapsed() / 1e9;
            heartbeat.stop();
            app.measuring = false;
            if (!ended) {
                std::printf("  %s: the program's end never showed\n", c.name);
                return 1;
            }
            rate.add(mb(c.bytes) / seconds);
            cpuRate.add(mb(c.bytes) / ((threadCpuNs() - cpuStart) / 1e9));
            cpuSeconds.add((processCpuNs() - processStart) / 1e9);
            frameCount.add(frames - framesBefore);
            paneCount.add(item ? item->paneFrames() - paneBefore : 0);
            busy.add(longestBusy / 1e6);
            engineBlock.add(app.longestEngineNs / 1e6);
            windowBlock.add(app.longestWindowNs / 1e6);
            fed.add(beats > 0 ? 100.0 * waiting / beats : 0);
            blocked.add(blockedNs / 1e9 / seconds * 100);
        }
        std::printf("  %s (%.1f MB) in the shown task's terminal, to the program's end on the screen: %s MB/s "
                    "(min / median / max)\n",
                    c.name, mb(c.bytes), rate.text().constData());
        std::printf("    the app's processor time, every thread: %s s; per CPU second of the GUI thread: %s MB; "
                    "frames of the window %s, of the terminal's own pane %s\n",
                    cpuSeconds.text().constData(), cpuRate.text().constData(), frameCount.text("%.0f").constData(),
                    paneCount.text("%.0f").constData());
        std::printf("    longest GUI busy stretch %s ms; longest engine slice %s ms; longest window event %s ms\n",
                    busy.text().constData(), engineBlock.text().constData(), windowBlock.text().constData());
        std::printf("    output waiting for the engine %s %% of the time; the GUI thread waiting off the processor "
                    "(gaps over 3 ms) %s %%\n",
                    fed.text("%.0f").constData(), blocked.text("%.0f").constData());
        if (platform == "xcb") {
            if (xterm.isEmpty())
                std::printf("    xterm: not installed here\n");
            else
                std::printf("    xterm on the same display (%dx%d, same font, 10000 lines of history), %.1f MB of the "
                            "same output: %s MB/s\n",
                            engine->columns(), engine->rows(), mb(pc.reference.bytes),
                            xtermRates(xterm, pc.reference, engine->columns(), engine->rows()).text().constData());
        }
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const bool pathOnly = argc > 3 && qstrcmp(argv[1], "--path") == 0;
    const QByteArray platform = pathOnly ? QByteArray(argv[2]) : QByteArray("offscreen");
    VirtualDisplay display;
    if (pathOnly && platform == "xcb") {
        if (!display.start(1440, 900)) {
            std::printf("xcb: no virtual display (%s)\n", qPrintable(display.error()));
            return 0;
        }
    } else {
        qputenv("QT_QPA_PLATFORM", platform);
    }
    QTemporaryDir scratch(QStringLiteral("/tmp/vbt-XXXXXX")); // a short socket path
    if (pathOnly) {
        BenchWindow::isolate(scratch);
        BenchTerminals::plainShell();
    }
    TimedApplication app(argc, argv);
    const int sizeMb = pathOnly ? std::max(1, atoi(argv[3])) : (argc > 1 ? std::max(1, atoi(argv[1])) : 50);
    const qsizetype size = qsizetype(sizeMb) * 1024 * 1024;
    if (pathOnly) {
        BenchWindow::nameApplication();
        return wholePath(app, platform, size, scratch);
    }

    const QByteArray data = agentOutput(size);
    std::printf("input: %.1f MB of agent-like output; terminal 50 rows x 160 columns\n", mb(data.size()));
    const QByteArray seqData = seqOutput(10000000);
    Spread parser, engine, seqParser, seqEngine;
    for (int run = 0; run < 3; ++run) {
        parser.add(parserOnly(data));
        engine.add(engineOnly(data));
        seqParser.add(parserOnly(seqData));
        seqEngine.add(engineOnly(seqData));
    }
    std::printf("libvterm parser alone (no-op callbacks, the ceiling): %s MB/s (min / median / max)\n",
                parser.text().constData());
    std::printf("engine only: %s MB/s\n", engine.text().constData());
    std::printf("seq 1 10000000 (%.1f MB): libvterm parser alone %s MB/s; engine only %s MB/s\n", mb(seqData.size()),
                seqParser.text().constData(), seqEngine.text().constData());
    std::fflush(stdout);
    for (const char *each : {"offscreen", "xcb"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--path"), QString::fromLatin1(each),
                                                               QString::number(sizeMb)});
        child.waitForFinished(-1);
    }
    return 0;
}
