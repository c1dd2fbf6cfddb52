#include "Costs/StoreCosts.h"

#include "Chat/CodexFollower.h"
#include "Chat/CodexSessions.h"
#include "Costs/CostReader.h"
#include "Foundation/LogFile.h"
#include "Store/AppStore.h"
#include "Terminal/Terminals.h"
#include "Usage/CodexHome.h"

#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoroFuture>

namespace {

// The pool the report reads logs on: apart from the global one, so a long
// first read never holds up other work.
QThreadPool *readerPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 16));
        p->setExpiryTimeout(30000);
        return p;
    }();
    return pool;
}

} // namespace

namespace StoreCosts {

std::optional<Input> costInput(const AppStore &store, const TaskItem &task)
{
    if (task.isDemo() || task.isMaestro())
        return std::nullopt;
    Input input;
    switch (task.agent) {
    case AgentKind::claude:
        // Only the copy's own transcript, under its profile's Claude folder.
        input.transcript = ClaudeTranscript::ofTask(task, store.profile(task.profileID));
        if (!input.transcript)
            return std::nullopt;
        input.path = input.transcript->path();
        break;
    case AgentKind::codex: {
        AppStore &s = const_cast<AppStore &>(store);
        const std::optional<AgentProfile> profile = store.profile(task.profileID);
        input.codexHome = CodexHome::of(profile ? profile->configDir : QString());
        input.path = CodexFollower::logs(s).paths.value(task.id);
        if (input.path.isEmpty() && task.codexLog && !task.codexLog->isEmpty()) {
            input.path = *task.codexLog;
            input.confinedTo = input.codexHome;
        }
        if (input.path.isEmpty()) {
            input.processes = Terminals::current().processes(task.id);
            if (input.processes.isEmpty())
                return std::nullopt;
            input.worktree = task.worktree;
            input.createdAt = task.createdAt;
        }
        break;
    }
    default:
        return std::nullopt;
    }
    input.source.id = task.id;
    input.source.title = task.title;
    if (const auto project = store.project(task.projectID))
        input.source.project = project->name;
    input.source.agent = task.agent;
    return input;
}

bool mayRead(const QString &path, const std::optional<QString> &confinedTo)
{
    return !path.isEmpty() && (!confinedTo || CodexHome::holdsLog(*confinedTo, path));
}

QList<UsageEntry> entriesOf(const QString &path, AgentKind agent, const std::optional<QString> &confinedTo,
                            const std::optional<ClaudeTranscript> &transcript)
{
    if (transcript)
        return CostReader::entries(transcript->path(), agent,
                                   [&transcript](LogFile &file) { return transcript->open(file); });
    if (!mayRead(path, confinedTo))
        return {};
    return CostReader::entries(path, agent);
}

CostReport buildReport(QList<Input> inputs, const QDateTime &now, QThreadPool *pool)
{
    QThreadPool *on = pool ? pool : readerPool();
    // Each log on its own worker; the sources keep the store's order.
    QtConcurrent::blockingMap(on, inputs, [](Input &input) {
        if (input.path.isEmpty())
            input.path = CodexSessions::find(input.worktree, input.codexHome, input.createdAt, input.processes);
        input.source.entries = entriesOf(input.path, input.source.agent, input.confinedTo, input.transcript);
    });
    QList<CostReport::Source> sources;
    sources.reserve(inputs.size());
    QSet<QString> read;
    for (Input &input : inputs) {
        read.insert(input.path);
        sources.append(std::move(input.source));
    }
    // The logs of tasks that are gone from the store are read no more.
    CostReader::keepOnly(read);
    return CostReport::build(sources, now);
}

QFuture<CostReport> reportFuture(AppStore *store, QThreadPool *pool)
{
    QList<Input> inputs;
    if (store) {
        for (const TaskItem &task : store->tasks()) {
            if (auto input = costInput(*store, task))
                inputs.append(std::move(*input));
        }
    }
    // The build waits on the reads, so it runs on the global pool while the
    // reads take the reader's.
    return QtConcurrent::run([inputs = std::move(inputs), pool]() mutable {
        return buildReport(std::move(inputs), QDateTime::currentDateTime(), pool);
    });
}

QCoro::Task<CostReport> costReport(AppStore *store, QThreadPool *pool)
{
    // A named future: GCC 12 destroys a temporary inside a co_await twice.
    QFuture<CostReport> future = reportFuture(store, pool);
    co_return co_await future;
}

} // namespace StoreCosts
