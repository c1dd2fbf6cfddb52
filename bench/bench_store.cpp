// Start-up of the store from a state file of 2,000 tasks with 20 steps each
// (from creation to a loaded, ready store) and one save of that state after
// one task's change. `bench_store 10000` does the same with 10,000 tasks.

#include "BenchState.h"
#include "Store/AppStore.h"

#include "Foundation/Paths.h"
#include "Foundation/PrivateFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>

#include "Store/PersistedState.h"
#include "Store/StepFiles.h"
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <cstdlib>

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    qputenv("VARNEL_HOME", scratch.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
    qunsetenv("VARNEL_DEMO");
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VarnelBench"));

    const int taskCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : BenchState::taskCount;
    BenchState::write({}, taskCount);
    const qint64 bytes = QFileInfo(Paths::state()).size();

    double startMs = 0;
    double saveMs = 0;
    double mainMs = 0;
    const int rounds = 5;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        auto store = std::make_unique<AppStore>();
        store->start(false);
        startMs += timer.nsecsElapsed() / 1e6;
        if (store->tasks().size() != taskCount) {
            std::fprintf(stderr, "loaded %lld tasks\n", qint64(store->tasks().size()));
            return 1;
        }
        store->waitForWrites(); // the save made while loading
        // What a save follows: one task changed, as an agent's step does.
        const QUuid changed = store->tasks().at(r * 7 % taskCount).id;
        store->update(changed, [r](TaskItem &t) { t.lastMessage = QStringLiteral("Rodada %1").arg(r); });
        timer.restart();
        store->save();
        mainMs += timer.nsecsElapsed() / 1e6;
        store->waitForWrites();
        saveMs += timer.nsecsElapsed() / 1e6;
    }

    {
        QFile f(Paths::state());
        f.open(QIODevice::ReadOnly);
        const QByteArray data = f.readAll();
        QElapsedTimer t;
        t.start();
        QJsonDocument doc = QJsonDocument::fromJson(data);
        const double parseMs = t.nsecsElapsed() / 1e6;
        t.restart();
        auto state = PersistedState::decode(data);
        const double decodeMs = t.nsecsElapsed() / 1e6;
        t.restart();
        const QByteArray out = state->encode();
        const double encodeMs = t.nsecsElapsed() / 1e6;
        t.restart();
        QJsonDocument::fromJson(out).toJson(QJsonDocument::Indented);
        const double rewriteMs = t.nsecsElapsed() / 1e6;
        std::printf("parts: JSON parse %.1f ms, decode %.1f ms, encode %.1f ms, parse+print %.1f ms\n",
                    parseMs, decodeMs, encodeMs, rewriteMs);
        Q_UNUSED(doc);
    }
    qint64 stepBytes = 0;
    for (const QFileInfo &file : QDir(StepFiles::folder(Paths::state())).entryInfoList(QDir::Files))
        stepBytes += file.size();
    std::printf("state file: %d tasks x 20 steps, %lld bytes as first written; after the saves %lld bytes, "
                "step files %lld bytes\n",
                taskCount, bytes, qint64(QFileInfo(Paths::state()).size()), stepBytes);
    // The reference, measured here on the same state: the whole document,
    // every task's steps inside it, encoded and written in place of the old
    // on every save, as the store did before the steps had files of their own.
    double wholeMs = 0;
    {
        QFile f(Paths::state());
        std::optional<PersistedState> whole;
        if (f.open(QIODevice::ReadOnly))
            whole = PersistedState::read(f);
        if (!whole) {
            std::fprintf(stderr, "the state could not be read back\n");
            return 1;
        }
        const QString target = scratch.filePath(QStringLiteral("whole-state.json"));
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer timer;
            timer.start();
            if (!PrivateFiles::writeAtomically(target, whole->encode())) {
                std::fprintf(stderr, "the whole state could not be written\n");
                return 1;
            }
            wholeMs += timer.nsecsElapsed() / 1e6;
        }
    }
    std::printf("reference, the whole file with every step rewritten on every save, measured here: %.1f ms until "
                "on disk (mean of %d)\n",
                wholeMs / rounds, rounds);
    std::printf("start-up (create, load, ready): %.1f ms (mean of %d)\n", startMs / rounds, rounds);
    std::printf("one save: %.1f ms on the main thread, %.1f ms until on disk (mean of %d)\n",
                mainMs / rounds, saveMs / rounds, rounds);
    return 0;
}
