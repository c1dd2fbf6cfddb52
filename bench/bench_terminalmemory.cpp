// Memory of ten live task terminals as the app holds them: the main window
// with ten shell tasks, each shown once so the window starts its terminal
// (a real shell in a varnel-pty session) and mounts its view item, each
// shell printing 2 MB of agent-like output so its history is full. The goal
// is for the whole: this process and every process it keeps, the varnel-pty
// servers and clients of the sessions included. Figures are the proportional
// set size (PSS, shared pages split among their users), so they add up
// across processes; the app's resident size is shown beside its own. The
// shells themselves are the user's programs and are shown apart.
// VARNEL_BENCH_EXIT_AT_ONCE=1 leaves without tearing anything down, for a
// heap profiler (heaptrack) to see what the app holds as what is left.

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
#include <optional>
#include <csignal>
#include <unistd.h>

namespace {

constexpr int terminalCount = 10;
constexpr double goalMb = 150;

struct Memory {
    qint64 rssKb = 0;
    qint64 pssKb = 0;
};

// "Rss:" and "Pss:" of a process's smaps_rollup, in kB; none when it cannot
// be read.
std::optional<Memory> memoryOf(const QString &pid)
{
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Files under /proc report no size: read until the end, not to atEnd().
    const QList<QByteArray> lines = f.readAll().split('\n');
    Memory m;
    bool rss = false;
    bool pss = false;
    for (const QByteArray &line : lines) {
        const auto value = [&line] { return line.mid(4).trimmed().split(' ').first().toLongLong(); };
        if (line.startsWith("Rss:")) {
            m.rssKb = value();
            rss = true;
        } else if (line.startsWith("Pss:")) {
            m.pssKb = value();
            pss = true;
        }
    }
    return rss && pss ? std::optional<Memory>(m) : std::nullopt;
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

int brokenCharacters(const TerminalEngine &engine)
{
    int count = 0;
    TerminalLine line;
    for (qint64 at = engine.historyStart(); at < engine.historyEnd() + engine.rows(); ++at) {
        engine.readLine(at, line);
        count += int(line.text().count(QChar(0xFFFD)));
    }
    return count;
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
    bench.store->catalog().setSelectedProjectID(bench.store->catalog().projects().first().id);
    // The window settles on its first screen before the baseline.
    QElapsedTimer settle;
    settle.start();
    BenchTerminals::waitFor([&] { return settle.elapsed() > 1500; });
    const QString self = QString::number(::getpid());
    const std::optional<Memory> before = memoryOf(self);

    std::optional<Memory> afterFirst;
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
            TerminalEngine *engine = BenchTerminals::engineOf(id);
            std::fprintf(stderr, "terminal %d did not finish its output (%lld bytes still to parse); its screen:\n%s\n",
                         i + 1, engine ? (long long)engine->pendingBytes() : -1LL,
                         qPrintable(BenchTerminals::screenOf(id)));
            return 1;
        }
        // The output is valid UTF-8: however the reads cut it, no character
        // in the history or on the screen comes out broken.
        if (const int broken = brokenCharacters(*BenchTerminals::engineOf(id))) {
            std::fprintf(stderr, "terminal %d shows %d broken characters (U+FFFD)\n", i + 1, broken);
            return 1;
        }
        if (i == 0) {
            settle.restart();
            BenchTerminals::waitFor([&] { return settle.elapsed() > 1000; });
            afterFirst = memoryOf(self);
        }
    }
    settle.restart();
    BenchTerminals::waitFor([&] { return settle.elapsed() > 1000; });
    const std::optional<Memory> after = memoryOf(self);
    if (!before || !afterFirst || !after) {
        std::fprintf(stderr, "the memory of this process cannot be read from /proc\n");
        return 1;
    }

    Memory sessions;
    Memory programs;
    Memory servers;
    int serverCount = 0;
    const QStringList sessionPids = sessionProcesses(Paths::root());
    for (const QString &pid : sessionPids) {
        const Memory m = memoryOf(pid).value_or(Memory{});
        sessions.rssKb += m.rssKb;
        sessions.pssKb += m.pssKb;
        if (commandLine(pid).split('\0').value(1) == "serve") {
            servers.rssKb += m.rssKb;
            servers.pssKb += m.pssKb;
            ++serverCount;
        }
    }
    for (const QString &pid : descendants(sessionPids)) {
        if (!sessionPids.contains(pid))
            programs.pssKb += memoryOf(pid).value_or(Memory{}).pssKb;
    }
    const int sessionCount = int(sessionPids.size());
    // Without the session server next to this program the terminals run
    // straight in the app, and the whole would leave the sessions out.
    if (sessionCount == 0) {
        std::fprintf(stderr, "no varnel-pty session processes found: build the bench_companions target so the "
                             "server is next to this program\n");
        return 1;
    }
    const qint64 wholeKb = after->pssKb + sessions.pssKb;
    const double growthPerTerminal = mb(after->pssKb - afterFirst->pssKb) / (terminalCount - 1);
    const double sessionPerTerminal = mb(sessions.pssKb) / terminalCount;

    std::printf("%d live terminals, each with 2 MB of output printed, in the main window; varnel-pty processes: %d "
                "(a server and a client each)\n",
                terminalCount, sessionCount);
    // The app's PSS falls when other programs running meanwhile share its
    // libraries; counted with its resident size instead, the whole is what
    // it takes where nothing else shares them.
    const qint64 wholeResidentKb = after->rssKb + sessions.pssKb;
    std::printf("whole (the app and every varnel-pty session process): %.1f MB PSS, %.1f MB with the app's RSS; "
                "goal under %.0f MB%s\n",
                mb(wholeKb), mb(wholeResidentKb), goalMb, mb(wholeResidentKb) < goalMb ? "" : " (over)");
    std::printf("  the app: %.1f MB PSS (RSS %.1f MB)\n", mb(after->pssKb), mb(after->rssKb));
    std::printf("  the varnel-pty sessions: %.1f MB PSS in all (RSS %.1f MB), %.1f MB per terminal\n",
                mb(sessions.pssKb), mb(sessions.rssKb), sessionPerTerminal);
    std::printf("    servers: %d, %.1f MB PSS in all; the rest (clients): %d, %.1f MB PSS in all\n", serverCount,
                mb(servers.pssKb), sessionCount - serverCount, mb(sessions.pssKb - servers.pssKb));
    std::printf("the window alone, no task shown: %.1f MB PSS (RSS %.1f MB); with the first terminal: %.1f MB PSS "
                "(it also loads the task screen)\n",
                mb(before->pssKb), mb(before->rssKb), mb(afterFirst->pssKb));
    std::printf("each further terminal: %.1f MB (%.1f MB in the app, %.1f MB its session)\n",
                growthPerTerminal + sessionPerTerminal, growthPerTerminal, sessionPerTerminal);
    qint64 historyBytes = 0;
    for (const TaskItem &t : shells) {
        if (TerminalEngine *engine = BenchTerminals::engineOf(t.id))
            historyBytes += engine->historyBytes();
    }
    std::printf("the terminals' histories in the app (the lines kept, packed): %.1f MB in all, %.1f MB per terminal\n",
                double(historyBytes) / 1048576.0, double(historyBytes) / 1048576.0 / terminalCount);
    std::printf("the shells the terminals run (the user's programs, not counted above): %.1f MB PSS\n",
                mb(programs.pssKb));
    std::fflush(stdout);
    // For a heap profiler: leave without tearing the window down, so what
    // the app holds shows as what is left; the sessions this run started
    // are ended first.
    if (qEnvironmentVariableIntValue("VARNEL_BENCH_EXIT_AT_ONCE")) {
        for (const QString &pid : sessionPids)
            ::kill(pid.toInt(), SIGTERM);
        ::_exit(0);
    }
    return 0;
}
