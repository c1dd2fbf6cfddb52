// How much processor the app takes while nothing changes: the real app on a
// virtual display of its own (Xvfb, OpenGL through Mesa, Qt's default render
// loop), over a data folder holding one project and one task whose page is
// open, its terminal running a shell program that waits for input; beside it
// the same with an agent's page (its avatar moves) and with ten agents' rows
// in the sidebar on the home screen. Once the window has settled, the app's
// own processor time (user and system, all its threads) is read from /proc
// over the measured span, with the frames the render loop drew in it and
// what one took on the render thread.
//
//     bench_idlecpu [seconds] [app]   (60 s and the app built here by default)
//     VARNEL_BENCH_RUNS=3 runs each case three times: median, min and max

#include "support/VirtualDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <map>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString taskId = QStringLiteral("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");

bool run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QString field(const QByteArray &stat, int index)
{
    // Fields after the command name, which may hold spaces: index 0 is the state.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return index < fields.size() ? QString::fromLatin1(fields[index]) : QString();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Clock ticks a process (or one thread) has run, user and system.
qint64 ticks(const QString &statPath)
{
    const QByteArray stat = readAll(statPath);
    return field(stat, 11).toLongLong() + field(stat, 12).toLongLong();
}

// The app's process below the session launcher.
qint64 appUnder(qint64 parent)
{
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
        if (field(stat, 1).toLongLong() == parent && stat.contains("(Varnel)"))
            return pid;
    }
    return 0;
}

// The session servers the app started for this data folder outlive it by
// design; the bench ends them.
void endSessionServers(const QString &root)
{
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == ::getpid())
            continue;
        const QByteArray argv = readAll(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (argv.contains("varnel-pty") && argv.contains(root.toUtf8()))
            ::kill(pid_t(pid), SIGTERM);
    }
}

// One measured start of the app: the figures of one case.
struct Figures {
    double percent = 0;    // of one core, all the app's threads
    double framesPerSecond = 0;
    double msPerFrame = 0; // the render thread's time for one frame
    double passesPerFrame = 0; // the window's, and each layer or effect source drawn again
    std::map<QString, double> threads;
    bool alive = false;
};

// A case: the tasks in the state file and the link handed to the app at
// start (an empty one opens the home screen).
struct Case {
    const char *title;
    QString agent;   // "claude" runs the waiting program as an agent; "shell" a terminal
    int tasks = 1;
    bool openPage = true;
};

// The frames the render loop reported in `log` from `from` on: how many,
// the milliseconds they took ("frame rendered in N ms") and the renderer's
// passes in them ("time in renderer": one for the window, one for each
// layer or effect source drawn again).
struct Frames {
    int frames = 0;
    double ms = 0;
    int passes = 0;
};
Frames framesIn(const QByteArray &log, qsizetype from)
{
    int frames = 0;
    double ms = 0;
    int passes = 0;
    static const QByteArray pass = "time in renderer";
    for (qsizetype at = log.indexOf(pass, from); at >= 0; at = log.indexOf(pass, at + pass.size()))
        ++passes;
    static const QByteArray mark = "frame rendered in ";
    for (qsizetype at = log.indexOf(mark, from); at >= 0; at = log.indexOf(mark, at + mark.size())) {
        ++frames;
        qsizetype end = at + mark.size();
        while (end < log.size() && std::isdigit(static_cast<unsigned char>(log[end])))
            ++end;
        ms += log.mid(at + mark.size(), end - at - mark.size()).toDouble();
    }
    return {frames, ms, passes};
}

Figures measure(const Case &which, const QString &program, const QByteArray &displayName, int seconds)
{
    Figures figures;
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/varnel-idle-XXXXXX"));
    const QString root = scratch.path();
    const auto at = [&](const QString &name) { return root + QLatin1Char('/') + name; };
    for (const QString &folder : {u"home"_s, u"config"_s, u"run"_s, u"data"_s})
        QDir().mkpath(at(folder));
    QFile::setPermissions(at(u"data"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(at(u"run"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env;
    env.insert(u"PATH"_s, u"/usr/bin:/bin"_s);
    env.insert(u"HOME"_s, at(u"home"_s));
    env.insert(u"XDG_CONFIG_HOME"_s, at(u"config"_s));
    env.insert(u"XDG_RUNTIME_DIR"_s, at(u"run"_s));
    env.insert(u"VARNEL_HOME"_s, at(u"data"_s));
    env.insert(u"DISPLAY"_s, QString::fromLatin1(displayName));
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"LANG"_s, u"C.UTF-8"_s);
    env.insert(u"SHELL"_s, u"/bin/sh"_s);
    // The render loop reports each frame it renders and what it took.
    env.insert(u"QT_LOGGING_RULES"_s, u"qt.scenegraph.time.renderloop.debug=true;qt.scenegraph.time.renderer.debug=true"_s);

    // One project, a real repository, and the tasks ready for review in
    // worktrees of it, each agent a program that only waits for input.
    const QString repo = at(u"repo"_s);
    bool made = write(at(u"home/.gitconfig"_s),
                      "[user]\n\tname = Bench\n\temail = bench@example.com\n[init]\n\tdefaultBranch = main\n")
        && write(repo + u"/app.py"_s, "def f():\n    return 1\n")
        && run(u"git"_s, {u"-C"_s, repo, u"init"_s, u"-q"_s}, env)
        && run(u"git"_s, {u"-C"_s, repo, u"add"_s, u"-A"_s}, env)
        && run(u"git"_s, {u"-C"_s, repo, u"commit"_s, u"-qm"_s, u"Base"_s}, env)
        && write(at(u"config/Varnel/Varnel.conf"_s), "[General]\nvarnel.tour.seen=true\n");
    // The commit each task's worktree starts from, as the app records it
    // when it makes a task: its changes are read against it.
    QString base;
    if (made) {
        QProcess revParse;
        revParse.setProcessEnvironment(env);
        revParse.start(u"git"_s, {u"-C"_s, repo, u"rev-parse"_s, u"HEAD"_s});
        made = revParse.waitForFinished(60000) && revParse.exitCode() == 0;
        base = QString::fromLatin1(revParse.readAllStandardOutput()).trimmed();
        made = made && base.size() == 40;
    }
    QStringList tasks;
    for (int i = 0; made && i < which.tasks; ++i) {
        const QString worktree = at(u"task%1"_s.arg(i));
        const QString branch = u"varnel/bench%1"_s.arg(i);
        made = run(u"git"_s, {u"-C"_s, repo, u"worktree"_s, u"add"_s, u"-q"_s, u"-b"_s, branch, worktree}, env)
            && write(worktree + u"/app.py"_s, "def f():\n    return 2\n");
        const QString id = i == 0 ? taskId : QStringLiteral("aaaaaaaa-bbbb-cccc-dddd-%1").arg(i, 12, 10, QLatin1Char('0'));
        tasks.append(QStringLiteral(R"({"id":"%1","projectID":"11111111-2222-3333-4444-555555555555","title":"Arrumar o cálculo %2",
   "agent":"%3",%4"branch":"%5","worktree":"%6","baseCommit":"%7",
   "status":"review","turns":[],"launched":false,"archived":false,"createdAt":"2026-01-01T10:00:00Z",
   "lastMessage":"Troquei o valor de retorno."})")
                         .arg(id, QString::number(i + 1), which.agent,
                              which.agent == u"shell"_s ? QString() : u"\"profileID\":\"99999999-2222-3333-4444-555555555555\","_s,
                              branch, worktree, base));
    }
    const QString state = QStringLiteral(R"({"projects":[{"id":"11111111-2222-3333-4444-555555555555","name":"Loja","path":"%1"}],
 "tasks":[%2],
 "profiles":[{"id":"99999999-2222-3333-4444-555555555555","name":"Claude Code","kind":"claude","command":"/bin/cat",
   "account":"","plan":"","strengths":"","configDir":"","extraEnv":"","maxParallel":2,"autonomy":"ask",
   "enabled":true,"version":""}],
 "scheduled":[],"selectedProjectID":"11111111-2222-3333-4444-555555555555"})")
                              .arg(repo, tasks.join(u','));
    made = made && write(at(u"data/state.json"_s), state.toUtf8());
    if (!made) {
        std::fprintf(stderr, "could not make the fixture in %s\n", qPrintable(root));
        return figures;
    }

    // The app on a session bus of its own, opening the task's page as a link
    // handed to it at start does.
    const QString session = QStandardPaths::findExecutable(u"dbus-run-session"_s);
    QStringList arguments;
    if (which.openPage)
        arguments.append(u"varnel://abrir?tarefa="_s + taskId.left(8));
    QProcess launcher;
    launcher.setProcessEnvironment(env);
    launcher.setStandardOutputFile(at(u"app.log"_s));
    launcher.setProcessChannelMode(QProcess::MergedChannels);
    if (session.isEmpty())
        launcher.start(program, arguments);
    else
        launcher.start(session, QStringList{u"--"_s, program} + arguments);
    if (!launcher.waitForStarted()) {
        std::fprintf(stderr, "the app did not start\n");
        return figures;
    }
    qint64 pid = session.isEmpty() ? launcher.processId() : 0;
    for (int i = 0; pid == 0 && i < 100; ++i) {
        QThread::msleep(100);
        pid = appUnder(launcher.processId());
    }
    if (pid == 0) {
        std::fprintf(stderr, "the app's process was not found\n");
        return figures;
    }

    // Settled: the window made, the page built, the terminal started.
    QThread::sleep(15);

    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    const auto threads = [&] {
        std::map<QString, qint64> byName;
        for (const QString &tid : QDir(proc + u"/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QString name = QString::fromUtf8(readAll(proc + u"/task/"_s + tid + u"/comm"_s)).trimmed();
            // Mesa's drawing threads as one.
            if (name.startsWith(u"llvmpipe"_s))
                name = u"llvmpipe (all)"_s;
            byName[name] += ticks(proc + u"/task/"_s + tid + u"/stat"_s);
        }
        return byName;
    };
    const qsizetype logBefore = readAll(at(u"app.log"_s)).size();
    const qint64 before = ticks(proc + u"/stat"_s);
    const auto threadsBefore = threads();
    QThread::sleep(seconds);
    const qint64 after = ticks(proc + u"/stat"_s);
    const auto threadsAfter = threads();
    const QByteArray log = readAll(at(u"app.log"_s));
    figures.alive = QFile::exists(proc);

    const double hz = double(::sysconf(_SC_CLK_TCK));
    const auto percent = [&](qint64 spent) { return 100.0 * double(spent) / hz / seconds; };
    figures.percent = percent(after - before);
    for (const auto &[name, spent] : threadsAfter) {
        const qint64 delta = spent - (threadsBefore.count(name) ? threadsBefore.at(name) : 0);
        if (delta > 0)
            figures.threads[name] = percent(delta);
    }
    const Frames drawn = framesIn(log, logBefore);
    figures.framesPerSecond = double(drawn.frames) / seconds;
    figures.msPerFrame = drawn.frames > 0 ? drawn.ms / drawn.frames : 0;
    figures.passesPerFrame = drawn.frames > 0 ? double(drawn.passes) / drawn.frames : 0;
    if (!figures.alive)
        std::printf("The app ended during the measurement (see %s)\n", qPrintable(at(u"app.log"_s)));

    ::kill(pid_t(pid), SIGTERM);
    launcher.waitForFinished(20000);
    if (launcher.state() != QProcess::NotRunning)
        launcher.kill();
    endSessionServers(root);
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    // The size of the display the figures are quoted for.
    VirtualDisplay display;
    if (!display.start(3400, 1500)) {
        std::fprintf(stderr, "no virtual display: %s\n", qPrintable(display.error()));
        return 1;
    }
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 60;
    const QString program = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(VARNEL_APP_BIN);
    const int runs = std::max(1, qEnvironmentVariableIntValue("VARNEL_BENCH_RUNS"));

    // The shell task's page is the reference: nothing on it moves.
    const Case cases[] = {
        {"a shell task's page (reference)", u"shell"_s, 1, true},
        {"an agent task's page", u"claude"_s, 1, true},
        {"ten agents' rows in the sidebar", u"claude"_s, 10, false},
    };
    std::printf("Idle on display %s (3400x1500), settling 15 s, then measuring %d s, %d run(s) each\n",
                display.name().constData(), seconds, runs);
    bool alive = true;
    for (const Case &which : cases) {
        QList<Figures> all;
        for (int i = 0; i < runs; ++i) {
            all.append(measure(which, program, display.name(), seconds));
            alive = alive && all.last().alive;
        }
        std::sort(all.begin(), all.end(), [](const Figures &a, const Figures &b) { return a.percent < b.percent; });
        const Figures &median = all[all.size() / 2];
        std::printf("%-34s %6.2f %% of one core (min %.2f, max %.2f); %.1f frames/s, %.1f ms a frame, "
                    "%.1f render passes a frame\n",
                    which.title, median.percent, all.first().percent, all.last().percent, median.framesPerSecond,
                    median.msPerFrame, median.passesPerFrame);
        for (const auto &[name, share] : median.threads)
            std::printf("    %-20s %.2f %%\n", qPrintable(name), share);
        std::fflush(stdout);
    }
    return alive ? 0 : 1;
}
