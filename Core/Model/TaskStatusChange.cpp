/*
 * Works out which status a task moves to after an event and what that move asks for.
 * taskStatusChange runs statusAfter first and hands its result to statusEffects, so the effects
 * describe the move really made. Nothing is stored here: acting on the result is left to the
 * caller.
 */
#include "Model/TaskStatusChange.h"

TaskStatus statusAfter(TaskStatus from, const TaskStatusEvent &event)
{
    using Kind = TaskStatusEvent::Kind;
    switch (event.kind) {
    case Kind::turnStarted:
    case Kind::outputSeen:
    case Kind::questionAnswered:
        return TaskStatus::running;
    case Kind::workSeen:
        return from == TaskStatus::waiting ? TaskStatus::waiting : TaskStatus::running;
    case Kind::questionAsked:
        return TaskStatus::waiting;
    case Kind::questionWithdrawn:
        // A task that is not waiting keeps its status, so a late withdrawal cannot set an idle or
        // reviewed task running.
        return from == TaskStatus::waiting ? TaskStatus::running : from;
    case Kind::turnEnded:
        return event.withChanges ? TaskStatus::review : TaskStatus::idle;
    case Kind::questionRefused:
    case Kind::stopped:
    case Kind::reviewed:
    case Kind::delivered:
        return TaskStatus::idle;
    case Kind::terminalEnded:
        return isBusy(from) ? TaskStatus::idle : from;
    case Kind::quieted:
        return event.back;
    case Kind::putBack:
        return from == TaskStatus::running ? event.back : from;
    }
    return from;
}

TaskStatusEffects statusEffects(TaskStatus from, TaskStatus to, bool maestro)
{
    TaskStatusEffects effects;
    // Running to running asks for nothing, while running to waiting still sets startsClock, as
    // both are busy.
    if (from == to)
        return effects;
    if (isBusy(to)) {
        effects.startsClock = true;
        return effects;
    }
    effects.stopsClock = true;
    effects.announcesReview = to == TaskStatus::review && !maestro;
    return effects;
}

TaskStatusChange taskStatusChange(TaskStatus from, const TaskStatusEvent &event, bool maestro)
{
    TaskStatusChange change;
    change.from = from;
    change.to = statusAfter(from, event);
    change.effects = statusEffects(from, change.to, maestro);
    return change;
}
