// Memory of ten live task terminals as the app holds them: the main window
// with ten shell tasks, each shown once so the window starts its terminal
// (a real shell in a varnel-pty session) and mounts its view item, each
// shell printing 2 MB of agent-like output so its history is full. Prints
// the proportional set size (PSS, shared pages split among their users) of
// this process before and after, and of the varnel-pty session processes;
// the shells themselves are the user's programs and are shown apart.

#include "AgentOutput.h"
#include "BenchTerminals.h"
#include "BenchWindow.h"

#include "Store/Navigation.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QQuickWindow>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int terminalCount = 10;

// "Pss:" of a process's smaps_rollup, in kB; -1 when it cannot be read.
qint64 pssKb(const QString &pid)
{
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report no size: read until the end, not to atEnd().
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

QString parentOf(const QString &pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = f.readAll();
    // The command name may hold spaces: the fields after it follow its ")".
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? QString::fromLatin1(fields.at(1)) : QString();
}

QString exeName(const QString &pid)
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName();
}

QByteArray commandLine(const QString &pid)
{
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The session processes of this data folder: each terminal has its server
// (detached, so it outlives the app) and the client the app reads through.
QStringList sessionProcesses(const QString &dataRoot)
{
    QStringList out;
    const QByteArray root = QFile::encodeName(dataRoot);
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!pid.front().isDigit() || exeName(pid) != QLatin1String("varnel-pty"))
            continue;
        const QList<QByteArray> args = commandLine(pid).split('\0');
        if (args.contains(root))
            out << pid;
    }
    return out;
}

// The processes started by any of `parents`, and theirs.
QStringList descendants(const QStringList &parents)
{
    QStringList all;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QStringList frontier = parents;
    while (!frontier.isEmpty()) {
        const QString p = frontier.takeFirst();
        for (const QString &pid : pids) {
            if (pid.front().isDigit() && parentOf(pid) == p && !all.contains(pid)) {
                all << pid;
                frontier << pid;
            }
        }
    }
    return all;
}

double mb(qint64 kb)
{
    return double(kb) / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    BenchWindow::isolate(scratch);
    BenchTerminals::plainShell();
    QApplication app(argc, argv);
    BenchWindow::nameApplication();

    const QList<TaskItem> shells =
        BenchTerminals::shellTasks(terminalCount, scratch.filePath(QStringLiteral("work")));
    // Only the terminals' tasks, so the figures are the app's with them.
    BenchState::write(shells, 0);
    const QString outputFile = scratch.filePath(QStringLiteral("agent-output.txt"));
    {
        QFile out(outputFile);
        if (!out.open(QIODevice::WriteOnly) || out.write(agentOutput(2 * 1024 * 1024)) < 0)
            return 1;
    }

    BenchWindow::App bench;
    bench.store->start();
    QQuickWindow *window = bench.load();
    if (!window) {
        std::fprintf(stderr, "the main window could not be made\n");
        return 1;
    }
    bench.store->setSelectedProjectID(bench.store->projects().first().id);
    // The window settles on its first screen before the baseline.
    QElapsedTimer settle;
    settle.start();
    BenchTerminals::waitFor([&] { return settle.elapsed() > 1500; });
    const QString self = QString::number(::getpid());
    const qint64 before = pssKb(self);

    qint64 afterFirst = 0;
    for (int i = 0; i < terminalCount; ++i) {
        const QUuid id = shells.at(i).id;
        bench.store->navigation().setSelectedTaskID(id);
        if (!BenchTerminals::waitFor([&] { return !BenchTerminals::screenOf(id).trimmed().isEmpty(); })) {
            std::fprintf(stderr, "terminal %d did not start: is varnel-pty next to this program?\n", i + 1);
            return 1;
        }
        TerminalManager::shared().type(QStringLiteral("cat '%1'; echo FEITO-%2\n").arg(outputFile).arg(i), id);
        const QString mark = QStringLiteral("FEITO-%1").arg(i);
        if (!BenchTerminals::waitFor([&] {
                TerminalEngine *engine = BenchTerminals::engineOf(id);
                return engine && engine->pendingBytes() == 0 && engine->screenText().contains(mark);
            }, 120000)) {
            std::fprintf(stderr, "terminal %d did not finish its output; its screen:\n%s\n", i + 1,
                         qPrintable(BenchTerminals::screenOf(id)));
            return 1;
        }
        if (i == 0) {
            settle.restart();
            BenchTerminals::waitFor([&] { return settle.elapsed() > 1000; });
            afterFirst = pssKb(self);
        }
    }
    settle.restart();
    BenchTerminals::waitFor([&] { return settle.elapsed() > 1000; });
    const qint64 after = pssKb(self);

    qint64 sessions = 0;
    qint64 programs = 0;
    const QStringList sessionPids = sessionProcesses(Paths::root());
    for (const QString &pid : sessionPids)
        sessions += std::max<qint64>(0, pssKb(pid));
    for (const QString &pid : descendants(sessionPids)) {
        if (!sessionPids.contains(pid))
            programs += std::max<qint64>(0, pssKb(pid));
    }
    const int sessionCount = int(sessionPids.size());

    std::printf("%d live terminals (varnel-pty processes: %d, a server and a client each), each with 2 MB of output printed, in the main window\n",
                terminalCount, sessionCount);
    std::printf("app PSS: %.1f MB with no task shown, %.1f MB with the first terminal shown, %.1f MB with all ten "
                "(+%.1f MB)\n",
                mb(before), mb(afterFirst), mb(after), mb(after - before));
    std::printf("each further terminal in the app: %.1f MB (the first also loads the task screen)\n",
                mb(after - afterFirst) / (terminalCount - 1));
    std::printf("varnel-pty sessions PSS: %.1f MB in all (%.1f MB per terminal)\n", mb(sessions),
                mb(sessions) / terminalCount);
    std::printf("terminals' cost (app growth + sessions): %.1f MB; goal under 150 MB\n",
                mb(after - before + sessions));
    std::printf("app + sessions: %.1f MB; the shells themselves: %.1f MB\n", mb(after + sessions), mb(programs));
    return 0;
}
