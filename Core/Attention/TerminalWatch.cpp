/*
 * Polls a task's terminal and turns what it finds into store changes. checkIdle works from output
 * times: fresh output marks the task as running, and a long enough silence ends the turn, restores
 * a status and hands over to TurnSteps and TurnEnds. checkTrustPrompt works from the visible text
 * and keeps the store's trust decisions matched to it. Between calls, only the Watch record
 * attached to the store remembers what checkIdle has seen.
 */
#include "Attention/TerminalWatch.h"

#include "Attention/DesktopAlerts.h"
#include "Attention/TurnSteps.h"
#include "Steps/TurnEnds.h"
#include "Attention/DecisionAnswering.h"
#include "Attention/ScreenReading.h"
#include "Attention/TrustText.h"
#include "Foundation/AttachedState.h"
#include "Model/AgentKind.h"
#include "Store/AppStore.h"
#include "Store/StatusChanges.h"
#include "Terminal/Terminals.h"

#include <QPointer>

namespace TerminalWatch {

namespace {

constexpr qint64 kStartWindowMs = 8000;
constexpr qint64 kFreshMs = 2000;
constexpr qint64 kQuietMs = 5000;

void askForAttention()
{
    DesktopAlerts::current().requestAttention();
}

// When each task's screen was last looked at, and the status a task had
// before output made it look busy.
struct Watch
{
    // Written once per quiet spell; only output later than this time opens another.
    QMap<QUuid, QDateTime> idleChecked;
    // Never holds running, because an entry is written only when the status differs from it.
    QMap<QUuid, TaskStatus> statusBeforeOutput;
};

Watch &watch(AppStore &store)
{
    return attachedState<Watch>(store);
}

} // namespace

// With last output at 10 s, a call at 11 s marks the task running, one at 15 s still does nothing,
// and the first one after that ends the turn.
void checkIdle(AppStore &store, const TaskItem &task)
{
    const Terminals &terminals = Terminals::current();
    const std::optional<QDateTime> lastOutput = terminals.lastOutput(task.id);
    if (!lastOutput)
        return;
    // Output right after the terminal opens (a banner) counts only when a
    // request is pending.
    const std::optional<QDateTime> opened = terminals.openedAt(task.id);
    // Measured from opening to the last output, not to now: a banner printed at 3 s stays ignored
    // however long the terminal then sits quiet.
    if (opened && opened->msecsTo(*lastOutput) < kStartWindowMs && !task.pendingPrompt)
        return;

    const QDateTime now = store.now();
    const QUuid id = task.id;
    if (lastOutput->msecsTo(now) < kFreshMs && task.status != TaskStatus::running) {
        watch(store).statusBeforeOutput.insert(id, task.status);
        changeStatus(store, id, TaskStatusEvent::of(TaskStatusEvent::Kind::outputSeen));
        store.live().editActivity([&](IdTextMap &m) { m.insert(id, QStringLiteral("Trabalhando no terminal")); });
    }

    const QDateTime lastCheck = watch(store).idleChecked.value(id);
    const bool newer = !lastCheck.isValid() || *lastOutput > lastCheck;
    if (!newer || lastOutput->msecsTo(now) <= kQuietMs)
        return;

    watch(store).idleChecked.insert(id, now);
    const bool wasRunning = task.status == TaskStatus::running;
    if (wasRunning) {
        // take() also clears the entry, so the next burst records its own. A task that was running
        // without one goes back to idle.
        const TaskStatus back = watch(store).statusBeforeOutput.contains(id) ? watch(store).statusBeforeOutput.take(id)
                                                                      : TaskStatus::idle;
        changeStatus(store, id, TaskStatusEvent::backTo(TaskStatusEvent::Kind::quieted, back));
    }
    if (task.isMaestro())
        return;

    const std::optional<QString> message =
        ScreenReading::lastAgentMessage(terminals.tail(id, 60).value_or(QString()));

    const std::optional<TaskItem> stored = store.task(id);
    const bool noStep = stored && (stored->isMaestro() || stored->isDemo());
    if (noStep) {
        if (wasRunning)
            TurnEnds::current().childFinished(id);
    } else if (TurnSteps::current().savesSteps()) {
        // The callback may run after the store is gone; the guarded pointer is then null and
        // nothing is reported.
        QPointer<AppStore> guard(&store);
        TurnSteps::current().snapshot(id, task.pendingPrompt, message, [guard, id, wasRunning] {
            if (guard && wasRunning)
                TurnEnds::current().childFinished(id);
        });
    }

    // Cleared only after snapshot() has received its own copy of the prompt.
    if (task.pendingPrompt)
        store.update(id, [](TaskItem &t) { t.pendingPrompt.reset(); });
}

// Compares the screen with the stored decision and acts only when they disagree, so repeated calls
// neither add a second card nor ask for attention again.
void checkTrustPrompt(AppStore &store, const TaskItem &task)
{
    const Terminals &terminals = Terminals::current();
    if (!terminals.isRunning(task.id) || DecisionAnswering::isAnsweringTrust(task.id))
        return;
    const std::optional<QString> screen = terminals.tail(task.id, 40);
    if (!screen)
        return;

    const bool showing = ScreenReading::isTrustPrompt(*screen);
    std::optional<Decision> existing;
    for (const Decision &d : store.live().decisions()) {
        if (d.taskID == task.id && d.kind == Decision::Kind::trust) {
            existing = d;
            break;
        }
    }

    if (showing && !existing) {
        QList<Decision> next = store.live().decisions();
        next.prepend(Decision::make(task.id, TrustText::question(task, *screen), Decision::Kind::trust, store.now()));
        store.live().setDecisions(next);
        changeStatus(store, task.id, TaskStatusEvent::of(TaskStatusEvent::Kind::questionAsked));
        askForAttention();
    } else if (!showing && existing) {
        QList<Decision> next = store.live().decisions();
        next.removeIf([&](const Decision &d) { return d.id == existing->id; });
        store.live().setDecisions(next);
        const std::optional<TaskItem> stored = store.task(task.id);
        // Read again from the store: a task that has since left waiting keeps its newer status.
        if (stored && stored->status == TaskStatus::waiting)
            changeStatus(store, task.id, TaskStatusEvent::of(TaskStatusEvent::Kind::questionWithdrawn));
    }
}

} // namespace TerminalWatch
