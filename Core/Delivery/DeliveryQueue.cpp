/*
 * Moves a project's queue through its states as a plain value; the caller stores each change.
 * begin picks an item through nextIndex and marks it running, and once that delivery ends finish
 * turns its outcome into the item's new state and tells the loop whether to go on. A conflict or
 * failure holds the queue until set or handOff gives that item another state. phase, summary and
 * summaryText are worked out from the items on each call, so there is no separate tally to keep in
 * step.
 */
#include "Delivery/DeliveryQueue.h"

#include "Delivery/AgentText.h"

using Kind = DeliveryQueue::StateKind;

// Every kind is final, blocking, or still to be delivered (waiting, waitingAgent, running), so a
// new kind has to be placed here, in blocks() and in nextIndex().
bool DeliveryQueue::State::isFinal() const
{
    return kind == Kind::merged || kind == Kind::pullRequest || kind == Kind::handedOff || kind == Kind::skipped;
}

bool DeliveryQueue::State::blocks() const
{
    return kind == Kind::conflict || kind == Kind::failed;
}

DeliveryQueue DeliveryQueue::make(const QUuid &projectID, const QList<QUuid> &order, DeliverMode mode,
                                  bool archiveAfter, const QMap<QUuid, QString> &messages)
{
    DeliveryQueue queue;
    queue.projectID = projectID;
    for (const QUuid &id : order)
        queue.items.append(Item{id, State::waiting(), std::nullopt});
    queue.mode = mode;
    queue.archiveAfter = archiveAfter;
    queue.messages = messages;
    return queue;
}

namespace {

// The first match wins, and -1 stands for a task that is not in the queue; callers must test for
// it before indexing.
qsizetype indexOf(const QList<DeliveryQueue::Item> &items, const QUuid &task)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).id == task)
            return i;
    }
    return -1;
}

} // namespace

std::optional<DeliveryQueue::State> DeliveryQueue::state(const QUuid &task) const
{
    const qsizetype i = indexOf(items, task);
    if (i < 0)
        return std::nullopt;
    return items.at(i).state;
}

std::optional<DeliveryQueue::Item> DeliveryQueue::blockedItem() const
{
    for (const Item &item : items) {
        if (item.state.blocks())
            return item;
    }
    return std::nullopt;
}

// The order of the tests decides the answer. The running flag wins over a blocked item, and a
// blocked item over the rest. One waiting item anywhere means paused, even after an agent's item,
// so agentLeft is used only once the whole list has been seen: waitingAgent then waiting gives
// paused, handedOff then waitingAgent gives waitingForAgent. An empty queue is finished.
DeliveryQueue::Phase DeliveryQueue::phase() const
{
    if (running)
        return Phase::running;
    if (blockedItem())
        return Phase::blocked;
    bool agentLeft = false;
    for (const Item &item : items) {
        if (item.state.kind == Kind::waiting)
            return Phase::paused;
        if (item.state.kind == Kind::waitingAgent)
            agentLeft = true;
    }
    return agentLeft ? Phase::waitingForAgent : Phase::finished;
}

std::optional<qsizetype> DeliveryQueue::nextIndex(const ReadyTest &ready) const
{
    if (blockedItem())
        return std::nullopt;
    // An item still marked running holds the queue even when the queue's own running flag is
    // false, so its state has to be settled before another can start.
    for (const Item &item : items) {
        if (item.state.kind == Kind::running)
            return std::nullopt;
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).state.kind == Kind::waiting)
            return i;
    }
    // An empty ready test would throw when called, so it is checked first; without one, no agent's
    // item starts. An agent's item that is not ready does not hold back a later one that is.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).state.kind == Kind::waitingAgent && ready && ready(items.at(i).id))
            return i;
    }
    return std::nullopt;
}

DeliveryQueue::Summary DeliveryQueue::summary() const
{
    Summary s;
    for (const Item &item : items) {
        switch (item.state.kind) {
        case Kind::merged:
        case Kind::pullRequest:
            ++s.delivered;
            break;
        case Kind::skipped:
            ++s.skipped;
            break;
        case Kind::conflict:
        case Kind::failed:
            ++s.problems;
            break;
        case Kind::handedOff:
            ++s.handedOff;
            break;
        case Kind::waitingAgent:
            ++s.awaitingAgent;
            break;
        case Kind::waiting:
        case Kind::running:
            ++s.queued;
            break;
        }
    }
    return s;
}

// In merge mode, two merged items, one skipped and three waiting give "2 juntadas · 1 pulada · 3
// na fila". Zero counts are left out. awaitingAgent is not shown; the conflicted task handOff
// leaves beside such an item is counted as handedOff.
QString DeliveryQueue::summaryText() const
{
    const Summary s = summary();
    // Counts are plain decimal numbers, never in the user's locale.
    const auto count = [](int n) { return QString::number(n); };
    const auto plural = [](int n) { return n == 1 ? QString() : QStringLiteral("s"); };
    QStringList parts;
    if (s.delivered > 0) {
        if (mode == DeliverMode::merge)
            parts << count(s.delivered) + QStringLiteral(" juntada") + plural(s.delivered);
        else
            parts << count(s.delivered) + QStringLiteral(" com PR");
    }
    if (s.handedOff > 0)
        parts << count(s.handedOff) + QStringLiteral(" com um agente resolvendo");
    if (s.skipped > 0)
        parts << count(s.skipped) + QStringLiteral(" pulada") + plural(s.skipped);
    if (s.problems > 0)
        parts << count(s.problems) + QStringLiteral(" com problema");
    if (s.queued > 0)
        parts << count(s.queued) + QStringLiteral(" na fila");
    if (parts.isEmpty())
        return QStringLiteral("Nada levado ainda.");
    return parts.join(QStringLiteral(" \u00B7 "));
}

void DeliveryQueue::set(const QUuid &task, const State &state)
{
    const qsizetype i = indexOf(items, task);
    if (i >= 0)
        items[i].state = state;
}

// The conflicted item becomes final and stops blocking, while the agent's item goes to the end.
// With A in conflict and B waiting, the queue becomes A handed off, B waiting, agent's task
// waitingAgent, so B is delivered next. An unknown conflicted task adds nothing.
void DeliveryQueue::handOff(const QUuid &conflicted, const QUuid &agentTask)
{
    const qsizetype i = indexOf(items, conflicted);
    if (i < 0)
        return;
    items[i].state = State::handedOff(agentTask);
    items.append(Item{agentTask, State::waitingAgent(), conflicted});
}

std::optional<QUuid> DeliveryQueue::begin(const ReadyTest &ready)
{
    const std::optional<qsizetype> next = nextIndex(ready);
    if (!next)
        return std::nullopt;
    items[*next].state = State::running();
    return items.at(*next).id;
}

// A task no longer in the queue gives false, which stops the drive loop just as a conflict or
// failure does.
bool DeliveryQueue::finish(const QUuid &task, const DeliverOutcome &outcome)
{
    const qsizetype i = indexOf(items, task);
    if (i < 0)
        return false;
    switch (outcome.kind) {
    case DeliverOutcome::Kind::merged:
        items[i].state = State::merged(outcome.branch);
        return true;
    case DeliverOutcome::Kind::pullRequest:
        items[i].state = State::pullRequest(outcome.url);
        return true;
    case DeliverOutcome::Kind::conflict:
        items[i].state = State::conflict(outcome.files, outcome.target);
        return false;
    case DeliverOutcome::Kind::failed:
        items[i].state = State::failed(outcome.message);
        return false;
    }
    return false;
}

QString DeliveryQueue::resolvePrompt(const QString &title, const QString &branch, const QString &target,
                                     const QStringList &files)
{
    // With 25 conflicted files the request names the first 20 and ends the list with "(e mais 5)".
    constexpr qsizetype shown = 20;
    QStringList listed;
    for (qsizetype i = 0; i < files.size() && i < shown; ++i)
        listed << AgentText::withoutControls(files.at(i));
    QString list = listed.join(QStringLiteral(", "));
    if (files.size() > shown)
        list += QStringLiteral(" (e mais %1)").arg(QString::number(files.size() - shown));

    const QString cleanBranch = AgentText::withoutControls(branch);
    // The parts are joined with + instead of arg(), so a "%1" inside a title, branch or file name
    // stays plain text.
    return QStringLiteral("Esta cópia está no estado atual de ") + AgentText::withoutControls(target)
        + QStringLiteral(". O Varnel tentou juntar o branch ") + cleanBranch + QStringLiteral(" (tarefa \"")
        + AgentText::withoutControls(title) + QStringLiteral("\") ") + QStringLiteral("e deu conflito em: ") + list
        + QStringLiteral(". Rode git merge ") + cleanBranch
        + QStringLiteral(" aqui, resolva os conflitos mantendo as duas intenções ")
        + QStringLiteral("(o que já está no projeto e o que a tarefa fez), faça o commit do merge, rode os testes e "
                         "me diga quando terminar.");
}
