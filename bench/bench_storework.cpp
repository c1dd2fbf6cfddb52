// What saving the state costs while agents work: ten agents over a history of
// 2,000 tasks with 20 steps each, driven as their hook events drive the store
// (a turn starts: the task runs; the agent stops: a step is recorded and the
// task waits for review), each change saved as the store's operations save
// it. Two turns per agent per minute. Prints, per simulated minute, the
// processor time of the whole process (every thread) and the bytes written
// (/proc/self/io), beside the figures of the whole-file save it replaced.
// `bench_storework <tasks> <agents>` changes the sizes.

#include "BenchState.h"
#include "Store/AppStore.h"

#include "Foundation/Paths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One counter of /proc/self/io ("write_bytes", "wchar").
qint64 ioCounter(const QByteArray &name)
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().toLongLong();
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    qputenv("VARNEL_HOME", scratch.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
    qunsetenv("VARNEL_DEMO");
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VarnelBench"));

    const int taskCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : BenchState::taskCount;
    const int agents = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, taskCount) : 10;
    const int turnsPerMinute = 2;
    const int minutes = 2;

    BenchState::write({}, taskCount);
    auto store = std::make_unique<AppStore>();
    store->start(false);
    store->waitForWrites();
    // The first save after loading may move the history to its own form;
    // that one-time cost is not the steady cost measured below.
    store->save();
    store->waitForWrites();

    QList<QUuid> working;
    for (int a = 0; a < agents; ++a)
        working.append(store->tasks().at(a * (taskCount / agents)).id);

    const double cpuBefore = processorSeconds();
    const qint64 bytesBefore = ioCounter("write_bytes");
    const qint64 charsBefore = ioCounter("wchar");
    QElapsedTimer wall;
    wall.start();
    int saves = 0;
    for (int round = 0; round < minutes * turnsPerMinute; ++round) {
        for (const QUuid &id : std::as_const(working)) {
            store->update(id, [](TaskItem &t) { t.status = TaskStatus::running; });
            store->save();
            store->waitForWrites();
            store->update(id, [round](TaskItem &t) {
                Turn turn;
                turn.index = int(t.turns.size()) + 1;
                turn.commit = QStringLiteral("%1").arg(round * 1000 + turn.index, 40, 16, QLatin1Char('0'));
                turn.parent = t.turns.isEmpty() ? t.baseCommit : t.turns.constLast().commit;
                turn.date = t.createdAt.addSecs(turn.index * 300);
                turn.prompt = QStringLiteral("Continue o ajuste do cupom (rodada %1)").arg(round);
                turn.summary = QStringLiteral("Ajustei a validação e rodei os testes.");
                turn.added = 10;
                turn.deleted = 2;
                turn.files = 3;
                t.turns.append(turn);
                t.status = TaskStatus::review;
                t.lastMessage = turn.summary;
            });
            store->save();
            store->waitForWrites();
            saves += 2;
        }
    }
    const double cpu = (processorSeconds() - cpuBefore) / minutes;
    const double written = double(ioCounter("write_bytes") - bytesBefore) / minutes;
    const double chars = double(ioCounter("wchar") - charsBefore) / minutes;

    std::printf("%d agents over %d tasks x 20 steps, %d turns per agent per minute: %d saves per minute\n",
                agents, taskCount, turnsPerMinute, saves / minutes);
    std::printf("per minute of work: %.2f s of processor time, %.1f MB written to disk (%.1f MB handed to write()), "
                "%.1f s of wall time saving\n",
                cpu, written / 1e6, chars / 1e6, wall.nsecsElapsed() / 1e9 / minutes);
    std::printf("reference, the whole state file rewritten on every save (2,000 tasks, 10 agents): "
                "27.6 s of processor time and 1,151 MB written per minute\n");
    return 0;
}
