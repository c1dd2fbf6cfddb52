// Start-up of the store from a state file of 2,000 tasks with 20 steps each
// (from creation to a loaded, ready store) and one save of that state.

#include "Store/AppStore.h"

#include "Foundation/Paths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>

#include "Store/PersistedState.h"
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

TaskItem makeTask(const QUuid &projectID, int n)
{
    TaskItem t;
    t.projectID = projectID;
    t.title = QStringLiteral("Implementar o cupom de desconto no checkout %1").arg(n);
    t.agent = n % 3 == 0 ? AgentKind::codex : AgentKind::claude;
    t.branch = QStringLiteral("varnel/cupom-no-checkout-%1").arg(n);
    t.worktree = QStringLiteral("/home/ana/.varnel/worktrees/loja/cupom-no-checkout-%1").arg(n);
    t.baseCommit = QStringLiteral("4f0c2a9d8e7b6a5f4e3d2c1b0a9f8e7d6c5b4a39");
    t.status = n % 4 == 0 ? TaskStatus::review : TaskStatus::idle;
    t.lastMessage = QStringLiteral("Pronto: o cupom é validado no servidor e o total é recalculado.");
    t.launched = true;
    t.tokens = 182345 + n;
    t.createdAt = QDateTime(QDate(2026, 11, 2), QTime(9, 30, 0), Qt::UTC).addSecs(n * 60);
    for (int i = 1; i <= 20; ++i) {
        Turn turn;
        turn.index = i;
        turn.commit = QStringLiteral("%1").arg(n * 100 + i, 40, 16, QLatin1Char('0'));
        turn.parent = QStringLiteral("%1").arg(n * 100 + i - 1, 40, 16, QLatin1Char('0'));
        turn.date = t.createdAt.addSecs(i * 300);
        turn.prompt = QStringLiteral("Ajuste a validação do cupom para aceitar letras minúsculas (%1)").arg(i);
        turn.summary = QStringLiteral("Normalizei o código do cupom e acrescentei testes para os casos-limite.");
        turn.added = 12 + i;
        turn.deleted = 3 + i % 5;
        turn.files = 2 + i % 3;
        t.turns.append(turn);
    }
    return t;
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

    // Write the state file once.
    {
        AppStore writer;
        Project p;
        p.name = QStringLiteral("loja");
        p.path = QStringLiteral("/home/ana/loja");
        QList<TaskItem> tasks;
        tasks.reserve(2000);
        for (int n = 0; n < 2000; ++n)
            tasks.append(makeTask(p.id, n));
        AgentProfile profile;
        profile.name = QStringLiteral("Claude Code");
        profile.kind = AgentKind::claude;
        writer.setProjects({p});
        writer.setProfiles({profile});
        writer.setTasks(tasks);
        Paths::ensure();
        writer.save();
        writer.waitForWrites();
    }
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
        if (store->tasks().size() != 2000) {
            std::fprintf(stderr, "loaded %lld tasks\n", qint64(store->tasks().size()));
            return 1;
        }
        store->waitForWrites(); // the save made while loading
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
    std::printf("state file: 2000 tasks x 20 steps, %lld bytes\n", bytes);
    std::printf("start-up (create, load, ready): %.1f ms (mean of %d)\n", startMs / rounds, rounds);
    std::printf("one save: %.1f ms on the main thread, %.1f ms until on disk (mean of %d)\n",
                mainMs / rounds, saveMs / rounds, rounds);
    return 0;
}
