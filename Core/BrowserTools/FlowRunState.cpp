/*
 * Tracks which tasks are replaying flows and what each run gave, with a signal for either change.
 * A run marks its task, waits for the flows, stores the results and then clears the mark.
 */
#include "BrowserTools/FlowRunState.h"

#include "Browser/BrowserFlows.h"

#include <QPointer>

namespace {
FlowRunState *g_shared = nullptr;
}

FlowRunState::FlowRunState(QObject *parent) : QObject(parent) {}

FlowRunState::~FlowRunState()
{
    if (g_shared == this)
        g_shared = nullptr;
}

FlowRunState *FlowRunState::shared()
{
    return g_shared;
}

void FlowRunState::setShared(FlowRunState *state)
{
    g_shared = state;
}

std::optional<QList<FlowResult>> FlowRunState::resultsOf(const QUuid &task) const
{
    const auto found = m_results.constFind(task);
    if (found == m_results.constEnd())
        return std::nullopt;
    return *found;
}

void FlowRunState::clearResults(const QUuid &task)
{
    if (m_results.remove(task) > 0)
        Q_EMIT resultsChanged(task);
}

void FlowRunState::run(const QUuid &task, std::optional<QUuid> only)
{
    if (m_running.contains(task))
        return;
    // The mark goes in before replay starts: a QCoro task runs at once up to its first wait, so a
    // replay that ended early would otherwise be marked after its end.
    m_running.insert(task);
    Q_EMIT runningChanged(task);
    replay(task, only);
}

QCoro::Task<void> FlowRunState::replay(QUuid task, std::optional<QUuid> only)
{
    // This object may be destroyed during the wait, so afterwards members are reached through
    // self.
    QPointer<FlowRunState> self(this);
    QCoro::Task<QList<FlowResult>> running = BrowserFlows::current().runFlows(task, only);
    QList<FlowResult> results = co_await std::move(running);
    if (!self)
        co_return;
    if (results.isEmpty())
        results = {FlowResult{QStringLiteral("Fluxos"), false, QStringLiteral("Nenhum fluxo gravado neste projeto.")}};
    // Results are stored before the mark goes, so a listener of runningChanged finds them in
    // place.
    self->m_results.insert(task, results);
    Q_EMIT self->resultsChanged(task);
    self->m_running.remove(task);
    Q_EMIT self->runningChanged(task);
}
