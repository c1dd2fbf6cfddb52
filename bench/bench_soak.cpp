// Memory over a long day of work: ten Claude Code tasks, each in a git
// repository of its own, take turn after turn as their hooks report them
// (a prompt, tool calls with their activity lines, the stop), and each turn
// changes files in the task copy, so every stop saves a real step through
// the store's job chain and git queue, with the app's services around the
// store (attention, turn ends, step names, change counts, inbox). No window:
// the figures are the store's and the step machinery's.
//
// Printed per run: the heap in use (malloc's own count, every arena and the
// large blocks it maps) and the resident size against the steps saved, as a
// least-squares slope in MB per 100 steps after a warm-up, beside the
// reference measured in the same run: the growth of the step records
// themselves (their bytes as the step files hold them), which is what the
// app must keep. Three runs, each a fresh process, then their minimum,
// median and maximum.
//
// VARNEL_BENCH_STEPS (default 600), VARNEL_BENCH_TASKS (default 10) and
// VARNEL_BENCH_RUNS (default 3) change the sizes; VARNEL_BENCH_WINDOW=1 also
// loads the main window. `bench_soak --run` is one run alone; with
// VARNEL_BENCH_EXIT_AT_ONCE=1 it leaves without tearing anything down, for
// a heap profiler (heaptrack) to see what the app holds as what is left.

#include "BenchWindow.h"

#include "Attention/Attention.h"
#include "Attention/HookEvents.h"
#include "Attention/Inbox.h"
#include "Store/AppStore.h"
#include "Store/LiveState.h"
#include "Store/StepFiles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQuickWindow>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int envInt(const char *name, int otherwise)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : otherwise;
}

double heapMb()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

double residentMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

bool git(const QString &folder, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral("git"), args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool writeFile(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(mode) && f.write(bytes) == bytes.size();
}

bool makeRepository(const QString &folder)
{
    return writeFile(folder + QStringLiteral("/README.md"), "# loja\n")
        && git(folder, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")})
        && git(folder, {QStringLiteral("add"), QStringLiteral(".")})
        && git(folder, {QStringLiteral("-c"), QStringLiteral("user.name=Bench"), QStringLiteral("-c"),
                        QStringLiteral("user.email=bench@example.com"), QStringLiteral("commit"), QStringLiteral("-q"),
                        QStringLiteral("-m"), QStringLiteral("start")});
}

// One turn as the hook script writes it: the prompt, an edit and its end,
// a test run and its end, the stop with the agent's last words.
QByteArray turnLines(int task, int turn, const QString &transcript)
{
    const QByteArray n = QByteArray::number(turn);
    const QByteArray common = "\"session_id\":\"5b1e0c1a-7d2f-4e0b-9a55-0c3f1b2e4d6a\",\"transcript_path\":\""
        + transcript.toUtf8() + "\",\"cwd\":\"/home/ana/loja\"";
    return "{\"e\":\"prompt\",\"d\":{" + common + ",\"hook_event_name\":\"UserPromptSubmit\",\"prompt\":\"Ajuste o "
               "teste " + n + " do checkout " + QByteArray::number(task) + "\"}}\n"
        "{\"e\":\"tool\",\"d\":{\"tool_name\":\"Edit\",\"target\":\"/home/ana/loja/src/checkout" + n + ".ts\"}}\n"
        "{\"e\":\"done\",\"d\":{}}\n"
        "{\"e\":\"tool\",\"d\":{\"tool_name\":\"Bash\",\"target\":\"npm test -- checkout" + n + "\"}}\n"
        "{\"e\":\"done\",\"d\":{}}\n"
        "{\"e\":\"stop\",\"d\":{" + common + ",\"hook_event_name\":\"Stop\",\"stop_hook_active\":false,"
        "\"last_assistant_message\":\"Pronto: o teste " + n + " do checkout passa e o total confere.\"}}\n";
}

// The output of one turn in the task copy: a new file and lines added to a
// growing one.
bool changeCopy(const QString &copy, int turn)
{
    QByteArray fresh;
    QByteArray more;
    for (int line = 0; line < 30; ++line) {
        fresh += "export const linha" + QByteArray::number(line) + " = " + QByteArray::number(turn * 100 + line) + ";\n";
        if (line < 10)
            more += "// rodada " + QByteArray::number(turn) + " linha " + QByteArray::number(line) + "\n";
    }
    return writeFile(copy + QStringLiteral("/src/checkout%1.ts").arg(turn), fresh)
        && writeFile(copy + QStringLiteral("/src/notas.ts"), more, QIODevice::WriteOnly | QIODevice::Append);
}

// Least-squares slope of y over x.
double slope(const std::vector<double> &x, const std::vector<double> &y)
{
    const double n = double(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double d = n * sxx - sx * sx;
    return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

double recordsMb(const AppStore &store)
{
    qint64 bytes = 0;
    for (const TaskItem &t : store.tasks())
        bytes += StepFiles::encode(t.turns).size();
    return double(bytes) / (1024.0 * 1024.0);
}

int runOnce(int argc, char **argv)
{
    QTemporaryDir scratch;
    BenchWindow::isolate(scratch);
    QApplication app(argc, argv);
    BenchWindow::nameApplication();

    const int steps = envInt("VARNEL_BENCH_STEPS", 600);
    const int taskCount = envInt("VARNEL_BENCH_TASKS", 10);
    const bool withWindow = qgetenv("VARNEL_BENCH_WINDOW") == "1";
    const int warmUp = std::min(steps / 4, 100);
    const int every = std::max(10, steps / 30);

    QList<TaskItem> agents;
    for (int i = 0; i < taskCount; ++i) {
        TaskItem t;
        t.title = QStringLiteral("Agente ocupado %1").arg(i + 1);
        t.agent = AgentKind::claude;
        t.status = TaskStatus::idle;
        t.launched = true;
        t.worktree = scratch.filePath(QStringLiteral("work/agent-%1").arg(i + 1));
        t.branch = QStringLiteral("main");
        t.createdAt = QDateTime::currentDateTimeUtc();
        if (!makeRepository(t.worktree)) {
            std::fprintf(stderr, "git could not make the task's repository\n");
            return 1;
        }
        QProcess head;
        head.setWorkingDirectory(t.worktree);
        head.start(QStringLiteral("git"), {QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
        head.waitForFinished(30000);
        t.baseCommit = QString::fromLatin1(head.readAllStandardOutput().trimmed());
        agents.append(t);
    }
    BenchState::write(agents, 200);

    BenchWindow::App bench;
    bench.store->start();
    if (withWindow) {
        if (!bench.load()) {
            std::fprintf(stderr, "the main window could not be made\n");
            return 1;
        }
        // The person follows one of the working tasks on screen.
        bench.store->catalog().setSelectedProjectID(bench.store->catalog().projects().first().id);
        bench.store->open(agents.first().id);
    }
    const QString transcript = scratch.filePath(QStringLiteral("transcript.jsonl"));
    QDir().mkpath(QFileInfo(HookEvents::eventFile(agents.first().id)).absolutePath());

    const auto saved = [&] {
        int n = 0;
        for (const TaskItem &a : std::as_const(agents))
            if (const std::optional<TaskItem> t = bench.store->task(a.id))
                n += int(t->turns.size());
        return n;
    };

    std::vector<int> asked(size_t(taskCount), 0);
    std::vector<double> xs, heap, resident, records;
    int nextSample = warmUp;
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer quiet;
    quiet.start();
    int last = 0;
    while (true) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        const int done = saved();
        if (done != last) {
            last = done;
            quiet.restart();
        }
        if (done >= nextSample) {
            // Let what the steps started (names, counts, saves) finish first.
            bench.store->waitForWrites();
            xs.push_back(done);
            heap.push_back(heapMb());
            resident.push_back(residentMb());
            records.push_back(recordsMb(*bench.store));
            nextSample = done + every;
        }
        if (done >= steps)
            break;
        if (quiet.elapsed() > 120000) {
            std::fprintf(stderr, "no step was saved for two minutes (%d of %d)\n", done, steps);
            return 1;
        }
        for (int i = 0; i < taskCount; ++i) {
            const QUuid id = agents.at(i).id;
            const std::optional<TaskItem> t = bench.store->task(id);
            if (!t || int(t->turns.size()) < asked[size_t(i)] || bench.store->live().busy().contains(id)
                || t->status == TaskStatus::running)
                continue;
            const int turn = ++asked[size_t(i)];
            if (!changeCopy(t->worktree, turn)
                || !writeFile(HookEvents::eventFile(id), turnLines(i, turn, transcript),
                              QIODevice::WriteOnly | QIODevice::Append)) {
                std::fprintf(stderr, "could not write the turn's output\n");
                return 1;
            }
        }
    }
    const double minutes = clock.elapsed() / 60000.0;
    std::printf("  %d steps over %d tasks in %.1f min; heap %.1f -> %.1f MB, RSS %.1f -> %.1f MB, "
                "step records %.2f -> %.2f MB\n",
                last, taskCount, minutes, heap.front(), heap.back(), resident.front(), resident.back(),
                records.front(), records.back());
    std::printf("  held: %lld inbox events, %lld toasts, %lld activity lines, %lld open questions\n",
                (long long)bench.services->attention().inbox()->events().size(),
                (long long)bench.store->live().toasts().items.size(), (long long)bench.store->live().activity().size(),
                (long long)bench.store->live().decisions().size());
    std::printf("SLOPE %.4f %.4f %.4f\n", slope(xs, heap) * 100, slope(xs, resident) * 100, slope(xs, records) * 100);
    std::fflush(stdout);
    // For a heap profiler: what is held now shows as what was left.
    if (qgetenv("VARNEL_BENCH_EXIT_AT_ONCE") == "1")
        _exit(0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--run") == 0)
        return runOnce(argc, argv);

    const int runs = envInt("VARNEL_BENCH_RUNS", 3);
    std::vector<double> heap, resident, records;
    std::printf("%d runs of %d steps over %d tasks%s (heap and RSS slopes after the first %d steps)\n", runs,
                envInt("VARNEL_BENCH_STEPS", 600), envInt("VARNEL_BENCH_TASKS", 10),
                qgetenv("VARNEL_BENCH_WINDOW") == "1" ? ", main window loaded" : ", no window",
                std::min(envInt("VARNEL_BENCH_STEPS", 600) / 4, 100));
    std::fflush(stdout);
    for (int r = 0; r < runs; ++r) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--run")});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed\n", r + 1);
            return 1;
        }
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            if (line.startsWith("SLOPE ")) {
                const QList<QByteArray> f = line.mid(6).split(' ');
                heap.push_back(f.value(0).toDouble());
                resident.push_back(f.value(1).toDouble());
                records.push_back(f.value(2).toDouble());
            } else if (!line.isEmpty()) {
                std::printf("%s\n", line.constData());
            }
        }
        std::fflush(stdout);
    }
    const auto show = [](const char *what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        std::printf("  %-44s min %7.3f  median %7.3f  max %7.3f MB per 100 steps\n", what, v.front(), v[v.size() / 2],
                    v.back());
    };
    show("heap in use", heap);
    show("resident size", resident);
    show("reference: the step records themselves", records);
    return 0;
}
