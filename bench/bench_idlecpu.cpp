// How much processor the app takes while nothing changes: the real app on a
// virtual display of its own (Xvfb, OpenGL through Mesa, Qt's default render
// loop), over a data folder holding one project and one task whose page is
// open, its terminal running a shell program that waits for input. Once the
// window has settled, the app's own processor time (user and system, all its
// threads) is read from /proc over the measured span.
//
//     bench_idlecpu [seconds] [app]   (60 s and the app built here by default)

#include "support/VirtualDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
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

} // namespace

int main(int argc, char *argv[])
{
    VirtualDisplay display;
    if (!display.start()) {
        std::fprintf(stderr, "no virtual display: %s\n", qPrintable(display.error()));
        return 1;
    }
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 60;
    const QString program = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(VARNEL_APP_BIN);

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
    env.insert(u"DISPLAY"_s, QString::fromLatin1(display.name()));
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"LANG"_s, u"C.UTF-8"_s);
    env.insert(u"SHELL"_s, u"/bin/sh"_s);

    // One project, a real repository, and one task ready for review in a
    // worktree of it, its agent a program that only waits for input.
    const QString repo = at(u"repo"_s);
    const QString worktree = at(u"task"_s);
    bool made = write(at(u"home/.gitconfig"_s),
                      "[user]\n\tname = Bench\n\temail = bench@example.com\n[init]\n\tdefaultBranch = main\n")
        && write(repo + u"/app.py"_s, "def f():\n    return 1\n")
        && run(u"git"_s, {u"-C"_s, repo, u"init"_s, u"-q"_s}, env)
        && run(u"git"_s, {u"-C"_s, repo, u"add"_s, u"-A"_s}, env)
        && run(u"git"_s, {u"-C"_s, repo, u"commit"_s, u"-qm"_s, u"Base"_s}, env)
        && run(u"git"_s, {u"-C"_s, repo, u"worktree"_s, u"add"_s, u"-q"_s, u"-b"_s, u"varnel/bench"_s, worktree}, env)
        && write(worktree + u"/app.py"_s, "def f():\n    return 2\n")
        && write(at(u"config/Varnel/Varnel.conf"_s), "[General]\nvarnel.tour.seen=true\n");
    const QString state = QStringLiteral(R"({"projects":[{"id":"11111111-2222-3333-4444-555555555555","name":"Loja","path":"%1"}],
 "tasks":[{"id":"%3","projectID":"11111111-2222-3333-4444-555555555555","title":"Arrumar o cálculo",
   "agent":"claude","profileID":"99999999-2222-3333-4444-555555555555","branch":"varnel/bench","worktree":"%2",
   "status":"review","turns":[],"launched":false,"archived":false,"createdAt":"2026-01-01T10:00:00Z",
   "lastMessage":"Troquei o valor de retorno."}],
 "profiles":[{"id":"99999999-2222-3333-4444-555555555555","name":"Claude Code","kind":"claude","command":"/bin/cat",
   "account":"","plan":"","strengths":"","configDir":"","extraEnv":"","maxParallel":2,"autonomy":"ask",
   "enabled":true,"version":""}],
 "scheduled":[],"selectedProjectID":"11111111-2222-3333-4444-555555555555"})")
                              .arg(repo, worktree, taskId);
    made = made && write(at(u"data/state.json"_s), state.toUtf8());
    if (!made) {
        std::fprintf(stderr, "could not make the fixture in %s\n", qPrintable(root));
        return 1;
    }

    // The app on a session bus of its own, opening the task's page as a link
    // handed to it at start does.
    const QString session = QStandardPaths::findExecutable(u"dbus-run-session"_s);
    const QString link = u"varnel://abrir?tarefa="_s + taskId.left(8);
    QProcess launcher;
    launcher.setProcessEnvironment(env);
    launcher.setStandardOutputFile(at(u"app.log"_s));
    launcher.setProcessChannelMode(QProcess::MergedChannels);
    if (session.isEmpty())
        launcher.start(program, {link});
    else
        launcher.start(session, {u"--"_s, program, link});
    if (!launcher.waitForStarted()) {
        std::fprintf(stderr, "the app did not start\n");
        return 1;
    }
    qint64 pid = session.isEmpty() ? launcher.processId() : 0;
    for (int i = 0; pid == 0 && i < 100; ++i) {
        QThread::msleep(100);
        pid = appUnder(launcher.processId());
    }
    if (pid == 0) {
        std::fprintf(stderr, "the app's process was not found\n");
        return 1;
    }

    // Settled: the window made, the page built, the terminal started.
    const int settle = 15;
    std::printf("App pid %lld on display %s; settling %d s, then measuring %d s\n", pid,
                display.name().constData(), settle, seconds);
    std::fflush(stdout);
    QThread::sleep(settle);

    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    const auto threads = [&] {
        std::map<QString, qint64> byName;
        for (const QString &tid : QDir(proc + u"/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString name = QString::fromUtf8(readAll(proc + u"/task/"_s + tid + u"/comm"_s)).trimmed();
            byName[name] += ticks(proc + u"/task/"_s + tid + u"/stat"_s);
        }
        return byName;
    };
    const qint64 before = ticks(proc + u"/stat"_s);
    const auto threadsBefore = threads();
    QThread::sleep(seconds);
    const qint64 after = ticks(proc + u"/stat"_s);
    const auto threadsAfter = threads();
    const bool alive = QFile::exists(proc);

    const double hz = double(::sysconf(_SC_CLK_TCK));
    const auto percent = [&](qint64 spent) { return 100.0 * double(spent) / hz / seconds; };
    std::printf("Idle with a task page open: %.2f %% of one core over %d s (%lld ticks)\n",
                percent(after - before), seconds, after - before);
    for (const auto &[name, spent] : threadsAfter) {
        const qint64 delta = spent - (threadsBefore.count(name) ? threadsBefore.at(name) : 0);
        if (delta > 0)
            std::printf("  %-20s %.2f %%\n", qPrintable(name), percent(delta));
    }
    if (!alive)
        std::printf("The app ended during the measurement (see %s)\n", qPrintable(at(u"app.log"_s)));

    ::kill(pid_t(pid), SIGTERM);
    launcher.waitForFinished(20000);
    if (launcher.state() != QProcess::NotRunning)
        launcher.kill();
    endSessionServers(root);
    return alive ? 0 : 1;
}
