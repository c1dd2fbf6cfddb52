/*
 * Runs a project's flows on a task's browser tab, on request or after an agent's turn. Runs of one
 * task go one at a time: takeTurn marks the task busy or queues a gate, and giveTurn wakes the
 * next in line. Holding the turn, a run brings up the site, drives the tab through each chosen
 * flow and shows the flow's name as the task's activity. Runs of different tasks may overlap. This
 * object can be destroyed during a wait, so each run tests its own pointer to it before going on.
 */
#include "BrowserTools/FlowRuns.h"

#include "Browser/BrowserGate.h"
#include "Browser/BrowserManager.h"
#include "Browser/BrowserPreviews.h"
#include "Browser/BrowserTab.h"
#include "BrowserTools/FlowRunner.h"
#include "BrowserTools/FlowStore.h"
#include "Store/AppStore.h"
#include "Store/Previews.h"

#include <QCoroSignal>

FlowRuns::FlowRuns(AppStore &store, BrowserManager &manager, QObject *parent)
    : QObject(parent), m_store(store), m_manager(manager)
{
}

FlowRuns::~FlowRuns()
{
    // Runs still waiting their turn are let go; each finds this object gone.
    for (const QList<QPointer<BrowserGate>> &gates : std::as_const(m_waiting)) {
        for (const QPointer<BrowserGate> &gate : gates) {
            if (gate)
                gate->open(false);
        }
    }
}

QList<BrowserFlow> FlowRuns::flows(const QUuid &project) const
{
    return FlowStore::load(project);
}

QCoro::Task<void> FlowRuns::takeTurn(QUuid task)
{
    if (!m_busy.contains(task)) {
        m_busy.insert(task);
        co_return;
    }
    // The gate lives in this coroutine's frame and the queue holds only a guarded pointer to it,
    // so a gate that is gone reads as null and is passed over.
    BrowserGate gate;
    m_waiting[task].append(&gate);
    co_await qCoro(&gate, &BrowserGate::opened);
}

void FlowRuns::giveTurn(const QUuid &task)
{
    // Gates are taken from the front, so runs go in the order they asked. The busy mark is cleared
    // only when no live gate is left.
    QList<QPointer<BrowserGate>> &queue = m_waiting[task];
    while (!queue.isEmpty()) {
        const QPointer<BrowserGate> next = queue.takeFirst();
        if (next) {
            // The task stays busy: the turn passes to the next run.
            next->open(true);
            return;
        }
    }
    m_waiting.remove(task);
    m_busy.remove(task);
}

QCoro::Task<QList<FlowResult>> FlowRuns::runFlows(QUuid taskID, std::optional<QUuid> only)
{
    QPointer<FlowRuns> self(this);
    const std::optional<TaskItem> task = m_store.task(taskID);
    if (!task)
        co_return QList<FlowResult>();
    QList<BrowserFlow> chosen = FlowStore::load(task->projectID);
    if (only)
        chosen.removeIf([&only](const BrowserFlow &flow) { return flow.id != *only; });
    // Leaving here owes nothing, as no turn is held yet. After takeTurn, every exit with this
    // object still alive must call giveTurn, or later runs of the task would wait forever.
    if (chosen.isEmpty())
        co_return QList<FlowResult>();

    co_await takeTurn(taskID);
    if (!self)
        co_return QList<FlowResult>();

    QCoro::Task<std::optional<QUrl>> starting = BrowserPreviews::current().ensurePreview(*task);
    const std::optional<QUrl> base = co_await std::move(starting);
    if (!self)
        co_return QList<FlowResult>();
    if (!base) {
        // The start failed: its line goes, and the result says why.
        if (self->m_store.live().activity().value(taskID) == Previews::startingLine)
            self->m_store.live().editActivity([&](IdTextMap &map) { map.remove(taskID); });
        self->giveTurn(taskID);
        co_return QList<FlowResult>{FlowResult{QStringLiteral("Fluxos"), false,
                                               QStringLiteral("Não consegui subir o site da cópia.")}};
    }

    // The task may have gone while its site started.
    const std::optional<TaskItem> still = m_store.task(taskID);
    // If the task is gone from the store, the copy read at the start still serves to ask for its
    // tab.
    QPointer<BrowserTab> tab = m_manager.tab(still.value_or(*task));
    // An agent's command may hold the page too: its drive outlasts this one.
    tab->beginAgentDrive();

    QList<FlowResult> results;
    for (const BrowserFlow &flow : std::as_const(chosen)) {
        self->m_store.live().editActivity([&](IdTextMap &map) { map.insert(taskID, kActivityPrefix + flow.name); });
        QCoro::Task<FlowResult> running = FlowRunner::run(flow, tab, *base);
        FlowResult result = co_await std::move(running);
        // Only the drive is ended here: the busy marks and the queue went away together with this
        // object. The results gathered so far are returned.
        if (!self) {
            if (tab)
                tab->endAgentDrive();
            co_return results;
        }
        results.append(std::move(result));
    }

    // The line is removed only if it is still one of these runs' own; something else may have
    // written another activity meanwhile.
    if (self->m_store.live().activity().value(taskID).startsWith(kActivityPrefix))
        self->m_store.live().editActivity([&](IdTextMap &map) { map.remove(taskID); });
    if (tab)
        tab->endAgentDrive();
    self->giveTurn(taskID);
    co_return results;
}

void FlowRuns::flowsAfter(const QUuid &taskID, const Turn &turn)
{
    if (turn.files < 1)
        return;
    const std::optional<TaskItem> task = m_store.task(taskID);
    if (!task)
        return;
    const std::optional<Project> project = m_store.project(task->projectID);
    // Loading the flows here avoids starting a run for a project that has none; runFlows loads
    // them again for itself.
    if (!project || !project->runsFlows() || FlowStore::load(project->id).isEmpty())
        return;
    runAfter(taskID, turn.id);
}

QCoro::Task<void> FlowRuns::runAfter(QUuid taskID, QUuid turnID)
{
    QPointer<FlowRuns> self(this);
    QCoro::Task<QList<FlowResult>> running = runFlows(taskID, std::nullopt);
    const QList<FlowResult> results = co_await std::move(running);
    // An empty list means nothing was replayed, so the turn keeps the flows it had.
    if (!self || results.isEmpty())
        co_return;
    AppStore &store = self->m_store;
    // The turn is looked up again by id because the task may have changed during the replay; if it
    // is no longer there, nothing is written to it.
    store.update(taskID, [&](TaskItem &task) {
        for (Turn &turn : task.turns) {
            if (turn.id == turnID) {
                turn.flows = results;
                break;
            }
        }
    });
    store.save();
    for (const FlowResult &result : results) {
        if (!result.passed) {
            // Only the first broken flow is announced, even if several failed; the turn holds all
            // the results.
            store.showFlash(taskID, QStringLiteral("Fluxo quebrou: ") + result.name, IslandFlash::Kind::blocked);
            break;
        }
    }
}
