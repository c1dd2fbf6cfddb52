// What the app's motion costs on the desktop's path: the real app on a
// virtual display of its own (Xvfb, OpenGL through Mesa llvmpipe, xcb, Qt's
// default render loop), started over a data folder of its own, measured from
// /proc (user and system time of all its threads) while
//
//   - a text field has the keyboard and nothing else happens: the chat
//     composer of an idle agent's page, and the home screen's composer;
//   - a shown task's agent works (prints a line every two seconds, so the
//     task stays "Trabalhando no terminal");
//   - ten agents work in the sidebar's rows while a shell task's page shows.
//
// Beside them, in the same run and on the same display, the references: a
// bare Qt Quick window of the app's size with a focused TextField, and one
// with Qt's own BusyIndicator turning (what the same motion costs drawn at
// the display's rate).
//
//     bench_motioncpu [seconds] [app]   (20 s and the app built here by default)
//     VARNEL_BENCH_RUNS=N runs each case N times (3 by default): median, min, max
//     VARNEL_BENCH_PICTURES=folder saves what the display showed in each case (and
//     six pictures more in a row, to see what moves) with the app's log
//     VARNEL_BENCH_CASES=1,4 measures only those cases (counted from 0)

#include "support/VirtualDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString projectId = u"11111111-2222-3333-4444-555555555555"_s;
const QString profileId = u"99999999-2222-3333-4444-555555555555"_s;

QString taskIdAt(int i)
{
    return QStringLiteral("aaaaaaaa-bbbb-cccc-dddd-%1").arg(i, 12, 10, QLatin1Char('0'));
}

bool run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
         QByteArray *out = nullptr)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    const bool ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (out)
        *out = process.readAllStandardOutput();
    return ok;
}

bool write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString field(const QByteArray &stat, int index)
{
    // Fields after the command name, which may hold spaces: index 0 is the state.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return index < fields.size() ? QString::fromLatin1(fields[index]) : QString();
}

// Clock ticks one process or thread has run, user and system.
qint64 ticksIn(const QString &statPath)
{
    const QByteArray stat = readAll(statPath);
    return field(stat, 11).toLongLong() + field(stat, 12).toLongLong();
}

// All the process's threads.
qint64 ticks(qint64 pid)
{
    return ticksIn(QStringLiteral("/proc/%1/stat").arg(pid));
}

// Mesa's drawing threads' share of them.
qint64 llvmpipeTicks(qint64 pid)
{
    const QString task = QStringLiteral("/proc/%1/task/").arg(pid);
    qint64 sum = 0;
    for (const QString &tid : QDir(task).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (readAll(task + tid + u"/comm"_s).startsWith("llvmpipe"))
            sum += ticksIn(task + tid + u"/stat"_s);
    return sum;
}

// The process named `name` below `parent` (the session launcher's child).
qint64 processUnder(qint64 parent, const QByteArray &name)
{
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
        if (field(stat, 1).toLongLong() == parent && stat.contains("(" + name + ")"))
            return pid;
    }
    return 0;
}

// The session servers the app started for this data folder outlive it by
// design; the bench ends them.
void endSessionServers(const QString &root)
{
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == ::getpid())
            continue;
        const QByteArray argv = readAll(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (argv.contains("varnel-pty") && argv.contains(root.toUtf8()))
            ::kill(pid_t(pid), SIGTERM);
    }
}

// What runs in a case.
enum class Kind {
    referenceField,   // a bare window with a focused TextField
    referenceSpinner, // a bare window with Qt's BusyIndicator
    chatComposer,     // an idle agent's page, its composer focused
    homeComposer,     // the home screen, its composer focused
    shownWorking,     // a shown task whose agent prints a line every 2 s
    tenWorking,       // ten such agents in the sidebar, a shell task shown
};

struct Case {
    const char *title;
    Kind kind;
};

struct Figures {
    double percent = 0;
    double llvmpipe = 0;
    double framesPerSecond = 0;
    bool alive = false;
};

// The reference windows: a bare Qt Quick window the size of the app's, on
// the same display and render loop.
int referenceMain(int argc, char **argv, const QByteArray &which)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    const QByteArray body = which == "field"
        ? "TextField { anchors.centerIn: parent; width: 400; focus: true; placeholderText: 'Pergunte algo' }"
        : "BusyIndicator { anchors.centerIn: parent; running: true }";
    engine.loadData("import QtQuick\nimport QtQuick.Controls\n"
                    "Window { width: 1440; height: 900; visible: true; color: 'white'\n"
                    + body + "\n}");
    if (engine.rootObjects().isEmpty())
        return 1;
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first()))
        window->requestActivate();
    return app.exec();
}

// Saves what the display shows (a helper run on the display).
int grabMain(int argc, char **argv, const QString &file)
{
    QGuiApplication app(argc, argv);
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen && screen->grabWindow(0).save(file) ? 0 : 1;
}

// xdotool on the bench's display.
bool xdotool(const QProcessEnvironment &env, const QStringList &arguments, QByteArray *out = nullptr)
{
    return run(u"xdotool"_s, arguments, env, out);
}

// The app's main window, once it is mapped.
QString appWindow(const QProcessEnvironment &env, qint64 pid)
{
    QByteArray out;
    for (int i = 0; i < 100; ++i) {
        if (xdotool(env, {u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(pid)}, &out)) {
            const QList<QByteArray> ids = out.trimmed().split('\n');
            // The largest of its windows is the main one.
            QString best;
            int bestArea = 0;
            for (const QByteArray &id : ids) {
                QByteArray geometry;
                if (!xdotool(env, {u"getwindowgeometry"_s, QString::fromLatin1(id)}, &geometry))
                    continue;
                const qsizetype at = geometry.indexOf("Geometry: ");
                const QList<QByteArray> wh = geometry.mid(at + 10).split('\n').first().split('x');
                const int area = wh.size() == 2 ? wh[0].toInt() * wh[1].toInt() : 0;
                if (area > bestArea) {
                    bestArea = area;
                    best = QString::fromLatin1(id);
                }
            }
            if (!best.isEmpty())
                return best;
        }
        QThread::msleep(200);
    }
    return {};
}

// Clicks at (x, y) of `window` (its own coordinates).
bool click(const QProcessEnvironment &env, const QString &window, int x, int y)
{
    return xdotool(env, {u"mousemove"_s, u"--window"_s, window, QString::number(x), QString::number(y), u"click"_s,
                         u"1"_s})
        // The pointer leaves the window, so no hover stays on what was clicked.
        && xdotool(env, {u"mousemove"_s, u"--window"_s, window, u"720"_s, u"-300"_s});
}

Figures measure(const Case &which, const QString &program, const QString &self, const QByteArray &displayName,
                int seconds)
{
    Figures figures;
    QTemporaryDir scratch(QDir::tempPath() + u"/varnel-motion-XXXXXX"_s);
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
    // The render loop reports each frame it renders.
    env.insert(u"QT_LOGGING_RULES"_s, u"qt.scenegraph.time.renderloop.debug=true"_s);

    const bool reference = which.kind == Kind::referenceField || which.kind == Kind::referenceSpinner;
    QStringList arguments;
    QString launched = program;
    int tasks = 0;
    if (reference) {
        launched = self;
        arguments = {which.kind == Kind::referenceField ? u"--reference-field"_s : u"--reference-spinner"_s};
    } else {
        // One project, a real repository, and its tasks in worktrees of it.
        const QString repo = at(u"repo"_s);
        // An agent that works: a line every two seconds, for ever. An idle
        // one only waits for input.
        const QString worker = at(u"worker.sh"_s);
        bool made = write(at(u"home/.gitconfig"_s),
                          "[user]\n\tname = Bench\n\temail = bench@example.com\n[init]\n\tdefaultBranch = main\n")
            && write(worker, "#!/bin/sh\nwhile :; do echo \"passo $(date +%s)\"; sleep 2; done\n")
            && QFile::setPermissions(worker, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
            && write(repo + u"/app.py"_s, "def f():\n    return 1\n")
            && run(u"git"_s, {u"-C"_s, repo, u"init"_s, u"-q"_s}, env)
            && run(u"git"_s, {u"-C"_s, repo, u"add"_s, u"-A"_s}, env)
            && run(u"git"_s, {u"-C"_s, repo, u"commit"_s, u"-qm"_s, u"Base"_s}, env)
            && write(at(u"config/Varnel/Varnel.conf"_s), "[General]\nvarnel.tour.seen=true\n");
        QByteArray base;
        made = made && run(u"git"_s, {u"-C"_s, repo, u"rev-parse"_s, u"HEAD"_s}, env, &base);
        // The shown working agent is read from its terminal, as every agent
        // without hooks is; the ten in the sidebar are Claude Code at work
        // as its hooks tell (a turn begun, a tool running). The shown task
        // comes first: the shell task in the sidebar case.
        const bool custom = which.kind == Kind::shownWorking;
        tasks = which.kind == Kind::tenWorking ? 11 : 1;
        QStringList records;
        for (int i = 0; made && i < tasks; ++i) {
            const QString worktree = at(u"task%1"_s.arg(i));
            const QString branch = u"varnel/bench%1"_s.arg(i);
            made = run(u"git"_s, {u"-C"_s, repo, u"worktree"_s, u"add"_s, u"-q"_s, u"-b"_s, branch, worktree}, env);
            // Claude Code's chat shows its composer once there is a
            // conversation: a recorded one, where Claude Code keeps it.
            QString transcript;
            if (!custom && which.kind != Kind::tenWorking) {
                QString folder = worktree;
                for (QChar &c : folder)
                    if (!c.isLetterOrNumber() || c.unicode() > 127)
                        c = u'-';
                transcript = at(u"home/.claude/projects/"_s + folder + u"/session.jsonl"_s);
                made = made && write(transcript, readAll(QStringLiteral(VARNEL_BENCH_FIXTURES "/claude-session.jsonl")));
            }
            const bool shell = which.kind == Kind::tenWorking && i == 0;
            records.append(QStringLiteral(R"({"id":"%1","projectID":"%2","title":"Arrumar o cálculo %3",
   "agent":"%4",%5"branch":"%6","worktree":"%7","baseCommit":"%8",%9
   "status":"review","turns":[],"launched":false,"archived":false,"createdAt":"2026-01-01T10:00:00Z",
   "lastMessage":"Troquei o valor de retorno."})")
                               .arg(taskIdAt(i), projectId, QString::number(i + 1), shell ? u"shell"_s : custom ? u"custom"_s : u"claude"_s,
                                    shell ? QString() : u"\"profileID\":\"%1\","_s.arg(profileId), branch, worktree,
                                    QString::fromLatin1(base.trimmed()),
                                    transcript.isEmpty() ? QString() : u"\"transcriptPath\":\"%1\","_s.arg(transcript)));
        }
        const QString state = QStringLiteral(R"({"projects":[{"id":"%1","name":"Loja","path":"%2"}],
 "tasks":[%3],
 "profiles":[{"id":"%4","name":"%6","kind":"%7","command":"%5",
   "account":"","plan":"","strengths":"","configDir":"","extraEnv":"","maxParallel":20,"autonomy":"ask",
   "enabled":true,"version":""}],
 "scheduled":[],"selectedProjectID":"%1"})")
                                  .arg(projectId, repo, records.join(u','), profileId,
                                       custom ? worker : u"/bin/cat"_s, custom ? u"Agente"_s : u"Claude Code"_s,
                                       custom ? u"custom"_s : u"claude"_s);
        made = made && write(at(u"data/state.json"_s), state.toUtf8());
        if (!made) {
            std::fprintf(stderr, "could not make the fixture in %s\n", qPrintable(root));
            return figures;
        }
        if (which.kind != Kind::homeComposer)
            arguments.append(u"varnel://abrir?tarefa="_s + taskIdAt(0).left(8));
    }

    // On a session bus of its own, as a desktop session gives one.
    const QString session = QStandardPaths::findExecutable(u"dbus-run-session"_s);
    QProcess launcher;
    launcher.setProcessEnvironment(env);
    launcher.setStandardOutputFile(at(u"app.log"_s));
    launcher.setProcessChannelMode(QProcess::MergedChannels);
    if (session.isEmpty())
        launcher.start(launched, arguments);
    else
        launcher.start(session, QStringList{u"--"_s, launched} + arguments);
    if (!launcher.waitForStarted()) {
        std::fprintf(stderr, "%s did not start\n", qPrintable(launched));
        return figures;
    }
    const QByteArray name = QFileInfo(launched).fileName().left(15).toUtf8();
    qint64 pid = session.isEmpty() ? launcher.processId() : 0;
    for (int i = 0; pid == 0 && i < 100; ++i) {
        QThread::msleep(100);
        pid = processUnder(launcher.processId(), name);
    }
    const auto finish = [&] {
        if (pid > 0)
            ::kill(pid_t(pid), SIGTERM);
        launcher.waitForFinished(20000);
        if (launcher.state() != QProcess::NotRunning)
            launcher.kill();
        endSessionServers(root);
    };
    if (pid == 0) {
        std::fprintf(stderr, "the process of %s was not found\n", qPrintable(launched));
        finish();
        return figures;
    }
    const QString window = appWindow(env, pid);
    if (window.isEmpty()) {
        std::fprintf(stderr, "no window of %s showed\n", qPrintable(launched));
        finish();
        return figures;
    }

    // The ten agents begin a turn and run a tool, as their hooks write it
    // (the app reads what is written after it started).
    for (int i = 1; which.kind == Kind::tenWorking && i < tasks; ++i) {
        QFile events(at(u"data/events/"_s + taskIdAt(i).toUpper() + u".jsonl"_s));
        if (events.open(QIODevice::Append))
            events.write("{\"e\":\"prompt\",\"d\":{\"prompt\":\"Rode os testes\"}}\n"
                         "{\"e\":\"tool\",\"d\":{\"tool_name\":\"Bash\",\"target\":\"npm test\"}}\n");
    }

    // Settled: the page built, the terminals started and, for the working
    // cases, past the first output the app reads as a banner.
    QThread::sleep(reference ? 3 : 15);
    // Where the composers lie in the app's 1440×900 window.
    if (which.kind == Kind::chatComposer)
        click(env, window, 830, 754);
    else if (which.kind == Kind::homeComposer)
        click(env, window, 850, 420);
    QThread::sleep(2);
    if (!qEnvironmentVariableIsEmpty("VARNEL_BENCH_PICTURES")) {
        const QString folder = qEnvironmentVariable("VARNEL_BENCH_PICTURES");
        QDir().mkpath(folder);
        QProcessEnvironment grabEnv = env;
        grabEnv.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        const QString title = QString::fromLatin1(which.title).section(u',', 0, 0).replace(u' ', u'-');
        run(self, {u"--grab"_s, folder + u'/' + title + u".png"_s}, grabEnv);
        for (int k = 0; k < 6; ++k)
            run(self, {u"--grab"_s, folder + u'/' + title + u"-"_s + QString::number(k) + u".png"_s}, grabEnv);
    }

    const qsizetype logBefore = readAll(at(u"app.log"_s)).size();
    const qint64 before = ticks(pid);
    const qint64 llvmBefore = llvmpipeTicks(pid);
    QThread::sleep(seconds);
    const qint64 after = ticks(pid);
    const qint64 llvmAfter = llvmpipeTicks(pid);
    figures.alive = QFile::exists(QStringLiteral("/proc/%1").arg(pid));
    const QByteArray log = readAll(at(u"app.log"_s)).mid(logBefore);
    figures.framesPerSecond = double(log.count("frame rendered in ")) / seconds;
    const double hz = double(::sysconf(_SC_CLK_TCK));
    figures.percent = 100.0 * double(after - before) / hz / seconds;
    figures.llvmpipe = 100.0 * double(llvmAfter - llvmBefore) / hz / seconds;
    if (!qEnvironmentVariableIsEmpty("VARNEL_BENCH_PICTURES")) {
        const QString title = QString::fromLatin1(which.title).section(u',', 0, 0).replace(u' ', u'-');
        QFile::remove(qEnvironmentVariable("VARNEL_BENCH_PICTURES") + u'/' + title + u".log"_s);
        QFile::copy(at(u"app.log"_s), qEnvironmentVariable("VARNEL_BENCH_PICTURES") + u'/' + title + u".log"_s);
    }
    if (!figures.alive)
        std::printf("%s ended during the measurement (see %s)\n", qPrintable(launched), qPrintable(at(u"app.log"_s)));
    finish();
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && argv[1] == QByteArrayLiteral("--reference-field"))
        return referenceMain(argc, argv, "field");
    if (argc > 1 && argv[1] == QByteArrayLiteral("--reference-spinner"))
        return referenceMain(argc, argv, "spinner");
    if (argc > 2 && argv[1] == QByteArrayLiteral("--grab"))
        return grabMain(argc, argv, QString::fromLocal8Bit(argv[2]));

    VirtualDisplay display;
    if (!display.start(1600, 1000)) {
        std::fprintf(stderr, "no virtual display: %s\n", qPrintable(display.error()));
        return 1;
    }
    QCoreApplication app(argc, argv);
    if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty()) {
        std::fprintf(stderr, "Falta o programa xdotool (pacote xdotool): rode scripts/install-deps.sh.\n");
        return 1;
    }
    const int seconds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    const QString program = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(VARNEL_APP_BIN);
    const QString self = QCoreApplication::applicationFilePath();
    const int runs = qEnvironmentVariableIsSet("VARNEL_BENCH_RUNS")
        ? std::max(1, qEnvironmentVariableIntValue("VARNEL_BENCH_RUNS"))
        : 3;

    const Case cases[] = {
        {"bare window, focused TextField (reference)", Kind::referenceField},
        {"focused chat composer, idle agent page", Kind::chatComposer},
        {"focused home composer", Kind::homeComposer},
        {"bare window, Qt's BusyIndicator (reference)", Kind::referenceSpinner},
        {"a shown task whose agent works", Kind::shownWorking},
        {"ten working tasks, a shell page shown", Kind::tenWorking},
    };
    std::printf("Motion on display %s (1600x1000, window 1440x900), measuring %d s, %d run(s) each\n",
                display.name().constData(), seconds, runs);
    std::printf("%-46s %s\n", "case", "% of one core: median (min, max); llvmpipe's share and the window's frames of the median");
    bool alive = true;
    // VARNEL_BENCH_CASES=1,4 measures only those (counted from 0).
    const QStringList only = qEnvironmentVariable("VARNEL_BENCH_CASES").split(u',', Qt::SkipEmptyParts);
    for (const Case &which : cases) {
        if (!only.isEmpty() && !only.contains(QString::number(&which - cases)))
            continue;
        QList<Figures> all;
        for (int i = 0; i < runs; ++i) {
            all.append(measure(which, program, self, display.name(), seconds));
            alive = alive && all.last().alive;
        }
        std::sort(all.begin(), all.end(), [](const Figures &a, const Figures &b) { return a.percent < b.percent; });
        const Figures &median = all[all.size() / 2];
        std::printf("%-46s %7.2f (%.2f, %.2f); llvmpipe %.2f; %.1f frames/s\n", which.title, median.percent,
                    all.first().percent, all.last().percent, median.llvmpipe, median.framesPerSecond);
        std::fflush(stdout);
    }
    return alive ? 0 : 1;
}
