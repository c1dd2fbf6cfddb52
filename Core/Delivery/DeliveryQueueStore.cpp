/*
 * Keeps the delivery queues in the store and moves them along. A queue lives in the store's live
 * state as a StoredQueue record, so a step reads a copy with queue(), changes it and writes it
 * back with put(), which also saves. continueDeliveryQueue hands DeliveryQueue::drive the
 * callbacks it needs, and deliverQueued delivers one task for it. settleResolved and askAgent are
 * coroutines for two ways out of a conflict: they look the queue up again after waiting, because
 * it may have changed, and then resume it.
 */
#include "Delivery/DeliveryQueueStore.h"

#include "Delivery/ConflictedDeliveries.h"
#include "Git/Git.h"
#include "Lifecycle/Cleanup.h"
#include "Lifecycle/TaskCreation.h"
#include "Model/TextRules.h"
#include "Store/AppStore.h"
#include "Store/StatusChanges.h"

#include <QPointer>

using State = DeliveryQueue::State;
using Kind = DeliveryQueue::StateKind;

namespace {

const QString &notFound()
{
    static const QString text = QStringLiteral("Tarefa não encontrada.");
    return text;
}

bool delivered(const DeliverOutcome &outcome)
{
    return outcome.kind == DeliverOutcome::Kind::merged || outcome.kind == DeliverOutcome::Kind::pullRequest;
}

// Conflicted items whose hand-off to an agent is being set up.
QSet<QUuid> &handingOff()
{
    // Shared by the whole process and not saved. queueAskAgent adds the id and askAgent removes it
    // once makeTask has ended, so a second request for the same task in between is turned away.
    static QSet<QUuid> tasks;
    return tasks;
}

// Settles the conflicted task that a delivered agent's task stood in for.
void finishReplaced(AppStore &store, const QUuid &task, const QUuid &projectID)
{
    const std::optional<DeliveryQueue> queue = DeliveryQueues::queue(store, projectID);
    if (!queue)
        return;
    std::optional<QUuid> replaced;
    for (const DeliveryQueue::Item &item : queue->items) {
        if (item.id == task) {
            replaced = item.replaces;
            break;
        }
    }
    if (!replaced)
        return;
    const std::optional<TaskItem> original = store.task(*replaced);
    if (!original || original->archived)
        return;
    const QDateTime now = store.now();
    changeStatus(store, *replaced, TaskStatusEvent::of(TaskStatusEvent::Kind::delivered), [now](TaskItem &t) { t.deliveredAt = now; });
    if (queue->archiveAfter) {
        store.archive(*replaced);
        Cleanup::removeWorktreeAfterDelivery(store, *replaced);
    } else {
        store.save();
    }
}

// The item's conflict was finished on screen: it counts as merged once the
// checkout shows it (no merge in progress, the task branch inside HEAD), so
// a call made too early never reports a delivery that did not happen.
QCoro::Task<void> settleResolved(AppStore *storePtr, QUuid projectID, QUuid task, QString repo, QString branch)
{
    // The coroutine can outlive its caller, so the store is held weakly and tested again after the
    // co_await; the strings are taken by value for the same reason.
    QPointer<AppStore> store(storePtr);
    // The lambda is run through the git queue and captures just two strings, so it touches no
    // store state from there.
    auto check = [repo, branch]() {
        try {
            // Success is the unwanted case here: rev-parse finds MERGE_HEAD only while a merge is
            // open. A throw means it was not found, or git failed, and the ancestor test below
            // still has to pass.
            Git::run({QStringLiteral("rev-parse"), QStringLiteral("-q"), QStringLiteral("--verify"),
                      QStringLiteral("MERGE_HEAD")},
                     repo);
            return false; // still mid-merge
        } catch (...) {
        }
        try {
            // git answers by exit status, and a failing one arrives as an exception. The full
            // refs/heads/ name keeps a tag with the branch's name from being tested instead.
            Git::run({QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"), QStringLiteral("refs/heads/") + branch,
                      QStringLiteral("HEAD")},
                     repo);
            return true;
        } catch (...) {
            return false;
        }
    };
    bool merged = false;
    try {
        merged = co_await store->runGit(std::move(check));
    } catch (...) {
    }
    if (!store || !merged)
        co_return;
    // The item may have been paused, skipped or retried during the wait, so the state is read
    // afresh and an item no longer in conflict is left alone.
    std::optional<DeliveryQueue> current = DeliveryQueues::queue(*store, projectID);
    const std::optional<State> state = current ? current->state(task) : std::nullopt;
    if (!state || state->kind != Kind::conflict)
        co_return;
    // The target is carried over from the conflict. The put must come before
    // continueDeliveryQueue, which reads the stored queue and would otherwise still see the
    // conflict.
    current->set(task, State::merged(state->target));
    DeliveryQueues::put(*store, *current);
    finishReplaced(*store, task, projectID);
    DeliveryQueues::continueDeliveryQueue(*store, projectID);
}

// Delivers one queued task for the drive loop. A missing store, queue or task and an archived task
// come back as failed outcomes, so the loop gets its answer in the same form as from a real
// delivery.
QCoro::Task<DeliverOutcome> deliverQueued(AppStore *storePtr, QUuid task, QUuid projectID)
{
    QPointer<AppStore> store(storePtr);
    if (!store)
        co_return DeliverOutcome::failed(notFound());
    const std::optional<DeliveryQueue> queue = DeliveryQueues::queue(*store, projectID);
    if (!queue)
        co_return DeliverOutcome::failed(notFound());
    const std::optional<TaskItem> record = store->task(task);
    if (!record)
        co_return DeliverOutcome::failed(notFound());
    if (record->archived)
        co_return DeliverOutcome::failed(QStringLiteral("A tarefa foi arquivada."));

    // value() gives an empty string for a task with no message, so a missing message and one made
    // of blanks both lead to the suggested one.
    QString message = TextRules::trimmed(queue->messages.value(task));
    if (message.isEmpty())
        message = Deliver::suggestedCommitMessage(*store, *record);

    // No scan was seen for the commit delivered now: the delivery scans it
    // and goes only with the warnings acknowledged when the queue started.
    DeliveryClearance clearance;
    clearance.acknowledged = queue->acknowledged.value(task);
    const DeliverOutcome outcome = co_await Deliver::deliver(store.data(), task, queue->mode, message,
                                                             queue->archiveAfter, false, false, clearance);
    if (store && delivered(outcome))
        finishReplaced(*store, task, projectID);
    co_return outcome;
}

QCoro::Task<void> askAgent(AppStore *storePtr, QUuid projectID, QUuid task, Project project, QString title,
                           AgentKind kind, std::optional<AgentProfile> profile, QString prompt)
{
    QPointer<AppStore> store(storePtr);
    std::optional<TaskItem> made;
    QString failure;
    try {
        made = co_await TaskCreation::makeTask(store.data(), project, QStringLiteral("Juntar ") + title, kind,
                                               profile, prompt, std::nullopt, std::nullopt, false);
    } catch (...) {
        failure = TaskCreation::describe(std::current_exception());
    }
    // Released before the early return, on success and on failure alike; an id left in the set
    // would block further hand-offs of this task until the app restarts.
    handingOff().remove(task);
    if (!store)
        co_return;

    std::optional<DeliveryQueue> queue = DeliveryQueues::queue(*store, projectID);
    // The item may have moved on while the task was made: the sheet closing
    // puts it back to waiting (the hand-off still stands: it was asked for
    // last), while an item skipped or retried meanwhile is left as it is.
    const std::optional<State> now = queue ? queue->state(task) : std::nullopt;
    const bool stillOpen = now && (now->kind == Kind::conflict || now->kind == Kind::waiting);
    if (made) {
        if (stillOpen) {
            queue->handOff(task, made->id);
            DeliveryQueues::put(*store, *queue);
        }
        store->showFlash(made->id, QStringLiteral("Resolvendo o conflito de ") + title, IslandFlash::Kind::done);
        DeliveryQueues::continueDeliveryQueue(*store, projectID);
    } else if (stillOpen) {
        queue->set(task, State::failed(QStringLiteral("Não deu pra criar a tarefa do agente.\n\n") + failure));
        DeliveryQueues::put(*store, *queue);
    }
}

} // namespace

namespace DeliveryQueues {

// Returns a copy, so a change takes effect only through put(). No entry, a value of another type
// and an unreadable form all answer none.
std::optional<DeliveryQueue> queue(const AppStore &store, const QUuid &projectID)
{
    const auto it = store.live().deliveryQueues().constFind(projectID);
    if (it == store.live().deliveryQueues().constEnd() || !it->canConvert<StoredQueue>())
        return std::nullopt;
    return fromStored(it->value<StoredQueue>());
}

void put(AppStore &store, const DeliveryQueue &queue)
{
    IdValueMap queues = store.live().deliveryQueues();
    queues.insert(queue.projectID, QVariant::fromValue(stored(queue)));
    store.live().setDeliveryQueues(std::move(queues));
    store.save();
}

void start(AppStore &store, const DeliveryQueue &fresh)
{
    if (fresh.items.isEmpty())
        return;
    const std::optional<DeliveryQueue> current = queue(store, fresh.projectID);
    // A stopped queue is replaced by the new one. The new queue must come with running unset, or
    // the continue call below would return at once.
    if (current && current->running)
        return;
    put(store, fresh);
    continueDeliveryQueue(store, fresh.projectID);
}

void continueDeliveryQueue(AppStore &store, const QUuid &projectID)
{
    const std::optional<DeliveryQueue> current = queue(store, projectID);
    if (!current || current->running)
        return;
    // The callbacks may be called after the store is destroyed, so they hold it weakly: then read
    // gives none, write does nothing, ready is false, and deliver passes null, which deliverQueued
    // turns into a failure.
    QPointer<AppStore> guard(&store);
    DeliveryQueue::Read read = [guard, projectID]() -> std::optional<DeliveryQueue> {
        if (!guard)
            return std::nullopt;
        return queue(*guard, projectID);
    };
    DeliveryQueue::Write write = [guard](const DeliveryQueue &q) {
        if (guard)
            put(*guard, q);
    };
    DeliveryQueue::ReadyTest ready = [guard](const QUuid &task) {
        return guard && DeliveryQueue::isReady(guard->task(task));
    };
    DeliveryQueue::DeliverOne deliver = [guard, projectID](QUuid task) {
        return deliverQueued(guard.data(), task, projectID);
    };
    // The loop runs on after this call, and after the sheet, returns.
    DeliveryQueue::drive(std::move(read), std::move(write), std::move(ready), std::move(deliver));
}

void setState(AppStore &store, const QUuid &projectID, const QUuid &task, const State &state)
{
    std::optional<DeliveryQueue> current = queue(store, projectID);
    if (!current || !current->state(task))
        return;
    current->set(task, state);
    put(store, *current);
}

void resumeBlocked(AppStore &store, const QUuid &projectID, const QUuid &task, const State &state)
{
    ConflictedDeliveries::abortConflictMerge(store, task);
    setState(store, projectID, task, state);
    continueDeliveryQueue(store, projectID);
}

void queueConflictResolved(AppStore &store, const QUuid &projectID, const QUuid &task)
{
    const std::optional<DeliveryQueue> current = queue(store, projectID);
    const std::optional<State> state = current ? current->state(task) : std::nullopt;
    const std::optional<TaskItem> record = store.task(task);
    const std::optional<Project> project = store.project(projectID);
    if (!state || state->kind != Kind::conflict || !record || !project)
        return;
    settleResolved(&store, projectID, task, project->path, record->branch);
}

void queuePause(AppStore &store, const QUuid &projectID, const QUuid &task, const std::optional<QString> &notice)
{
    ConflictedDeliveries::abortConflictMerge(store, task);
    std::optional<DeliveryQueue> current = queue(store, projectID);
    if (!current)
        return;
    current->set(task, State::waiting());
    // An absent notice clears the one kept before.
    current->notice = notice;
    put(store, *current);
}

void queueAskAgent(AppStore &store, const QUuid &projectID, const QUuid &task)
{
    const std::optional<DeliveryQueue> current = queue(store, projectID);
    const std::optional<State> state = current ? current->state(task) : std::nullopt;
    if (!state || state->kind != Kind::conflict || handingOff().contains(task))
        return;
    const std::optional<TaskItem> record = store.task(task);
    const std::optional<Project> project = store.project(projectID);
    if (!record || !project)
        return;

    // state is a local copy taken above, so the target and files the prompt needs are still there
    // after the merge is undone.
    ConflictedDeliveries::abortConflictMerge(store, task);

    std::optional<AgentProfile> profile = store.profile(record->profileID);
    if (!profile) {
        for (const AgentProfile &p : store.catalog().profiles()) {
            if (p.enabled && p.kind == record->agent) {
                profile = p;
                break;
            }
        }
    }
    AgentKind kind = profile ? profile->kind : record->agent;
    // Without a profile a shell task goes to AgentKind::claude, while another kind is kept; with a
    // profile, its kind stands even if it is shell.
    if (!profile && kind == AgentKind::shell)
        kind = AgentKind::claude;

    const QString prompt = DeliveryQueue::resolvePrompt(record->title, record->branch, state->target, state->files);
    // Marked before the call: the coroutine runs at once up to its first wait, and if it ended
    // there, a later insert would leave the id in the set for good.
    handingOff().insert(task);
    askAgent(&store, projectID, task, *project, record->title, kind, profile, prompt);
}

void clearDeliveryQueue(AppStore &store, const QUuid &projectID)
{
    const std::optional<DeliveryQueue> current = queue(store, projectID);
    // Refused while running, since the loop's write callback would put the entry back.
    if (!current || current->running)
        return;
    IdValueMap queues = store.live().deliveryQueues();
    queues.remove(projectID);
    store.live().setDeliveryQueues(std::move(queues));
    store.save();
}

void sheetClosed(AppStore &store, const QUuid &projectID)
{
    const std::optional<DeliveryQueue> current = queue(store, projectID);
    if (!current)
        return;
    const std::optional<DeliveryQueue::Item> blocked = current->blockedItem();
    if (!blocked || blocked->state.kind != Kind::conflict)
        return;
    const std::optional<TaskItem> record = store.task(blocked->id);
    queuePause(store, projectID, blocked->id, closedNotice(record ? record->title : QStringLiteral("a tarefa")));
}

StoredQueue stored(const DeliveryQueue &queue)
{
    // The last value is fromLastRun: a record written by this run is read back without the restart
    // repair.
    return StoredQueue{queue.projectID, queue.toJson(), false};
}

std::optional<DeliveryQueue> fromStored(const StoredQueue &record)
{
    std::optional<DeliveryQueue> queue = DeliveryQueue::fromJson(record.form);
    if (!queue || queue->projectID != record.projectID)
        return std::nullopt;
    if (!record.fromLastRun)
        return queue;
    // Repairs a queue cut off by the end of the last run. With running set and items merged,
    // running, waiting, the result is merged, waiting, waiting, with running unset and the restart
    // notice. This happens on each read until put() stores a fresh record.
    bool interrupted = queue->running;
    for (DeliveryQueue::Item &item : queue->items) {
        if (item.state.kind == Kind::running) {
            item.state = State::waiting();
            interrupted = true;
        }
    }
    queue->running = false;
    if (interrupted)
        queue->notice = restartNotice();
    return queue;
}

QString closedNotice(const QString &title)
{
    return QStringLiteral("O merge de %1 foi desfeito quando a folha fechou. Continue quando quiser.").arg(title);
}

QString undoneNotice(const QString &title)
{
    return QStringLiteral("Merge de %1 desfeito. Continue a fila quando quiser.").arg(title);
}

QString restartNotice()
{
    return QStringLiteral("O Varnel fechou no meio da fila. Nada foi perdido: continue quando quiser.");
}

} // namespace DeliveryQueues
