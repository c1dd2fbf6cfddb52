// Start-up of the main window over a state of 2,000 tasks with 20 steps
// each, measured two ways.
//
// From exec: the real `Varnel` program started as a person starts it, on a
// data folder of 2,000 tasks (a fresh copy each run, settings of a user who
// has seen the tour), on the desktop's path (xcb and Mesa on a virtual
// display, Qt's default render loop), from just before the program is
// started until its first frame is swapped, as the program's own log line
// at that frame says (its reading of the monotonic clock, taken on the
// thread that swapped it). Beside it a bare Qt Quick window, also started
// as a program and timed the same way. Cold: a fresh XDG_CACHE_HOME, so
// Mesa's shader cache and Qt's pipeline cache are empty and every shader is
// compiled; the files the programs read stay in the page cache (dropping it
// takes root and slows every other program on the machine). Warm: the
// caches a start before left. A desktop session has a session bus: where
// this program runs without one, the runs get a private one (without it
// the app's first use of the bus starts a bus of its own, some 30 ms that no
// desktop pays). After the figures, where the app's start went: the median
// of each of its steps, from its own timed log (varnel.startup) and the
// scene graph's timing of its first frame. VARNEL_BENCH_FROM_EXEC=only
// measures only this, =0 leaves it out.
//
// In the process: the store loading the state (with the app's services, as
// the app starts it), then MainWindow.qml from the start of its load until
// the first frame is on screen, over 2,000 tasks and again over 10,000; the
// program's own start-up and its services before the store are left out.
// It runs on the desktop's path, cold and warm, and offscreen (the software
// renderer), each beside a bare Qt Quick window on the same path.
//
// Three runs each (VARNEL_BENCH_RUNS), min/median/max. VARNEL_BENCH_TASKS
// measures one number of tasks only.

#include "BenchPlatforms.h"
#include "BenchWindow.h"

#include <QApplication>
#include <QDirIterator>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>

#include <signal.h>

namespace {

// The CPU time this thread has used, which a loaded machine disturbs far
// less than the wall clock.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The monotonic clock's reading, which a program started from this one
// reads the same.
long long monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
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
            if (swappedNs.compare_exchange_strong(none, clock.nsecsElapsed()))
                std::fprintf(stderr, "first frame on screen (monotonic clock %lld ns)\n", monotonicNs());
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
    if (BenchPlatforms::isChild())
        BenchPlatforms::report(swappedNs / 1e6);
    delete window;
    return 0;
}

// -- from exec --

// The data folder every run from exec copies: 2,000 tasks, and the settings
// of a user who has seen the tour, under the real app's own names.
int fixtureMain(int argc, char **argv, const QString &folder)
{
    qputenv("VARNEL_HOME", QDir(folder).filePath(QStringLiteral("home")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchState::write({}, taskCount());
    QSettings settings(QDir(folder).filePath(QStringLiteral("config/Varnel/Varnel.conf")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("varnel.tour.seen"), true);
    settings.sync();
    return settings.status() == QSettings::NoError ? 0 : 1;
}

bool copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (it.fileInfo().isDir() ? !QDir().mkpath(target) : !QFile::copy(path, target))
            return false;
    }
    return true;
}

// The processes still running with `home` as their data folder (the
// session servers a run started, which outlive the app by design).
QList<pid_t> processesOf(const QString &home)
{
    QList<pid_t> out;
    const QByteArray mark = "VARNEL_HOME=" + home.toUtf8() + '\0';
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number || pid == getpid())
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && (environ.readAll() + '\0').contains(mark))
            out.append(pid);
    }
    return out;
}

// One start from exec: the milliseconds from just before `program` starts
// until the first frame its log line names, or none when it failed.
std::optional<double> startOnce(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
                                const QString &home, QByteArray *log = nullptr)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QRegularExpression line(QStringLiteral("first frame on screen.*monotonic clock (\\d+) ns"));
    std::optional<double> ms;
    QByteArray output;
    std::fflush(stdout);
    const qint64 startNs = monotonicNs();
    child.start(program, arguments);
    QElapsedTimer waited;
    waited.start();
    while (!ms && child.state() != QProcess::NotRunning && waited.elapsed() < 120000) {
        child.waitForReadyRead(100);
        output += child.readAll();
        const QRegularExpressionMatch m = line.match(QString::fromUtf8(output));
        if (m.hasMatch())
            ms = (m.captured(1).toLongLong() - startNs) / 1e6;
    }
    // The scene graph's timing of the first frame comes just after its
    // swap: it is waited for a moment.
    if (ms && log) {
        QElapsedTimer more;
        more.start();
        // Its lines follow the app's own line at that frame.
        const auto timed = [&output] {
            const qsizetype at = output.indexOf("first frame on screen");
            return output.indexOf("syncAndRender: frame rendered", at) >= 0
                && output.indexOf("Frame prepared, polish=", at) >= 0;
        };
        while (!timed() && child.state() != QProcess::NotRunning
               && more.elapsed() < 2000) {
            child.waitForReadyRead(50);
            output += child.readAll();
        }
        *log = output;
    }
    // The app quits on SIGTERM as from its menu, saving what it holds.
    child.terminate();
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished();
    }
    if (!home.isEmpty()) {
        for (const pid_t pid : processesOf(home))
            ::kill(pid, SIGKILL);
    }
    if (!ms)
        std::fprintf(stderr, "no first frame from %s:\n%s\n", qPrintable(program), output.constData());
    return ms;
}

// The steps of one start, in milliseconds, from the app's log: each of its
// timed steps since the one before, the time from exec until main() (the
// whole less what the app counts from main()), and its first frame split
// as the scene graph times it.
QList<QPair<QString, double>> stepsOf(const QByteArray &log, double wholeMs)
{
    QList<QPair<QString, double>> steps;
    const QString text = QString::fromUtf8(log);
    static const QRegularExpression mark(QStringLiteral("varnel\\.startup: +([0-9.]+) ms  (.+)"));
    static const QRegularExpression first(QStringLiteral("first frame on screen ([0-9.]+) ms after the start"));
    static const QRegularExpression prepared(QStringLiteral("Frame prepared, polish=(\\d+) ms, lock=(\\d+) ms, blockedForSync=(\\d+) ms"));
    static const QRegularExpression rendered(QStringLiteral("frame rendered in (\\d+)ms, sync=(\\d+), render=(\\d+), swap=(\\d+)"));
    const QRegularExpressionMatch f = first.match(text);
    if (!f.hasMatch())
        return steps;
    const double inMain = f.captured(1).toDouble();
    steps.append({QStringLiteral("exec until main()"), wholeMs - inMain});
    double before = 0;
    for (QRegularExpressionMatchIterator it = mark.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const double at = m.captured(1).toDouble();
        steps.append({m.captured(2).trimmed(), at - before});
        before = at;
    }
    steps.append({QStringLiteral("the first frame, from then until swapped"), inMain - before});
    // The scene graph times a frame once it is swapped: the first frame's
    // lines are the first after the app's own line at that frame.
    const qsizetype after = f.capturedEnd();
    for (QRegularExpressionMatchIterator it = rendered.globalMatch(text, after); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        steps.append({QStringLiteral("  of it, the render thread's sync"), m.captured(2).toDouble()});
        steps.append({QStringLiteral("  of it, the render thread's drawing"), m.captured(3).toDouble()});
        steps.append({QStringLiteral("  of it, the render thread's swap"), m.captured(4).toDouble()});
        break;
    }
    for (QRegularExpressionMatchIterator it = prepared.globalMatch(text, after); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        steps.append({QStringLiteral("  of it, the GUI thread's polish"), m.captured(1).toDouble()});
        break;
    }
    return steps;
}

// The median of each step over the runs that logged it, in the order the
// runs give.
void printSteps(const char *title, const QList<QList<QPair<QString, double>>> &runs)
{
    if (runs.isEmpty())
        return;
    QStringList names;
    for (const auto &run : runs) {
        for (const auto &[name, ignored] : run) {
            if (!names.contains(name))
                names.append(name);
        }
    }
    std::printf("where the app's start went (%s), median of %lld runs, ms:\n", title, qint64(runs.size()));
    for (const QString &name : std::as_const(names)) {
        QList<double> figures;
        for (const auto &run : runs) {
            for (const auto &[other, ms] : run) {
                if (other == name) {
                    figures.append(ms);
                    break;
                }
            }
        }
        const auto spread = BenchPlatforms::spread(figures, int(figures.size()));
        std::printf("  %-44s %7.1f  (min %.1f, max %.1f)\n", qPrintable(name), spread.median, spread.min, spread.max);
    }
}

// A private session bus for the runs, as a desktop session has one.
struct SessionBus
{
    QString address;
    qint64 pid = 0;
    bool start()
    {
        if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            return true;
        QProcess daemon;
        daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--fork"),
                                                     QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
        if (!daemon.waitForFinished(10000) || daemon.exitCode() != 0)
            return false;
        const QStringList lines = QString::fromUtf8(daemon.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (lines.size() < 2)
            return false;
        address = lines.at(0).trimmed();
        pid = lines.at(1).trimmed().toLongLong();
        return !address.isEmpty() && pid > 0;
    }
    ~SessionBus()
    {
        if (pid > 0)
            ::kill(pid_t(pid), SIGTERM);
    }
};

// The real app and a bare window, both from exec, cold and warm.
bool fromExec(const QByteArray &display, int runs, QStringList &summaries)
{
    const QString app = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/Varnel"));
    if (!QFileInfo(app).isExecutable()) {
        summaries.append(QStringLiteral("from exec: %1 is not built").arg(app));
        return false;
    }
    QTemporaryDir scratch;
    const QString fixture = scratch.filePath(QStringLiteral("fixture"));
    {
        QProcess writer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VARNEL_BENCH_MAKE_FIXTURE"), fixture);
        writer.setProcessEnvironment(env);
        writer.setProcessChannelMode(QProcess::ForwardedChannels);
        writer.start(QCoreApplication::applicationFilePath(), QStringList());
        if (!writer.waitForFinished(300000) || writer.exitCode() != 0) {
            summaries.append(QStringLiteral("from exec: the data folder could not be written"));
            return false;
        }
    }
    SessionBus bus;
    if (!bus.start())
        std::printf("no session bus could be started: the app starts one of its own\n");
    int run = 0;
    QByteArray appLog;
    // Each start gets a fresh copy of the data folder; `caches` is its
    // XDG_CACHE_HOME (empty: a fresh one, a cold start).
    const auto start = [&](bool bare, const QString &caches) -> std::optional<double> {
        const QString folder = scratch.filePath(QStringLiteral("run%1").arg(++run));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"VARNEL_BENCH_FIGURE", "VARNEL_BENCH_BARE", "VARNEL_DEMO", "MESA_SHADER_CACHE_DIR",
                                 "MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DIR", "MESA_GLSL_CACHE_DISABLE",
                                 "QT_DISABLE_SHADER_DISK_CACHE", "QSG_RHI_DISABLE_DISK_CACHE", "QT_QUICK_BACKEND",
                                 "QSG_RENDER_LOOP", "QT_LOGGING_RULES"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), caches.isEmpty() ? QDir(folder).filePath(QStringLiteral("cache")) : caches);
        const QString runtime = QDir(folder).filePath(QStringLiteral("run"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        if (!bus.address.isEmpty())
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address);
        if (bare) {
            env.insert(QStringLiteral("VARNEL_BENCH_BARE"), QStringLiteral("1"));
            return startOnce(QCoreApplication::applicationFilePath(), {}, env, {});
        }
        if (!copyTree(fixture, folder))
            return std::nullopt;
        const QString home = QDir(folder).filePath(QStringLiteral("home"));
        env.insert(QStringLiteral("VARNEL_HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(folder).filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(folder).filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("HOME"), QDir(folder).filePath(QStringLiteral("user")));
        QDir().mkpath(QDir(folder).filePath(QStringLiteral("user")));
        // Its timed steps, and the scene graph's timing of its frames.
        env.insert(QStringLiteral("QT_LOGGING_RULES"),
                   QStringLiteral("varnel.startup.debug=true;qt.scenegraph.time.renderloop.debug=true"));
        appLog.clear();
        return startOnce(app, {}, env, home, &appLog);
    };
    QList<QPair<QString, QList<QList<QPair<QString, double>>>>> stepTables;
    bool complete = true;
    summaries.append(QStringLiteral("== from exec, the real app over %1 tasks, median of %2 runs").arg(taskCount()).arg(runs));
    for (const bool warm : {false, true}) {
        const char *title = warm ? "desktop path (xcb, Mesa), warm" : "desktop path (xcb, Mesa), cold";
        std::printf("== from exec, %s, %d tasks\n", title, taskCount());
        const QString bareCaches = warm ? scratch.filePath(QStringLiteral("warm-bare")) : QString();
        const QString appCaches = warm ? scratch.filePath(QStringLiteral("warm-app")) : QString();
        // A warm start finds the caches a start before left.
        if (warm) {
            complete = start(true, bareCaches).has_value() && complete;
            complete = start(false, appCaches).has_value() && complete;
        }
        QList<double> bare;
        QList<double> window;
        for (int i = 0; i < runs; ++i) {
            if (const auto ms = start(true, bareCaches))
                bare.append(*ms);
            if (const auto ms = start(false, appCaches)) {
                window.append(*ms);
                std::printf("  run %d: the app %.0f ms\n", i + 1, *ms);
                if (stepTables.isEmpty() || stepTables.last().first != QLatin1String(title))
                    stepTables.append({QLatin1String(title), {}});
                stepTables.last().second.append(stepsOf(appLog, *ms));
            }
        }
        const auto b = BenchPlatforms::spread(bare, runs);
        const auto w = BenchPlatforms::spread(window, runs);
        if (!b.complete || !w.complete) {
            complete = false;
            summaries.append(QStringLiteral("%1: a run failed").arg(QLatin1String(title)));
            continue;
        }
        summaries.append(QStringLiteral("%1: exec until the first frame %2 ms (min %3, max %4); "
                                        "a bare window from exec %5 ms (min %6, max %7)")
                             .arg(QLatin1String(title))
                             .arg(w.median, 0, 'f', 0).arg(w.min, 0, 'f', 0).arg(w.max, 0, 'f', 0)
                             .arg(b.median, 0, 'f', 0).arg(b.min, 0, 'f', 0).arg(b.max, 0, 'f', 0));
    }
    for (const auto &[title, runs] : std::as_const(stepTables))
        printSteps(qPrintable(title), runs);
    return complete;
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
    const QByteArray fromExecMode = qgetenv("VARNEL_BENCH_FROM_EXEC");
    bool complete = true;
    QStringList summaries;
    if (desktop && fromExecMode != "0")
        complete = fromExec(display.name(), runs, summaries);
    if (fromExecMode == "only") {
        for (const QString &line : std::as_const(summaries))
            std::printf("%s\n", qPrintable(line));
        return complete ? 0 : 1;
    }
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
    if (const QString fixture = qEnvironmentVariable("VARNEL_BENCH_MAKE_FIXTURE"); !fixture.isEmpty())
        return fixtureMain(argc, argv, fixture);
    if (BenchPlatforms::isBare())
        return bareMain(argc, argv);
    if (!BenchPlatforms::isChild())
        return parentMain(argc, argv);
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
