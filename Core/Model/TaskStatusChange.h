#pragma once

#include "Model/TaskStatus.h"

// What happened to a task that may move its status. Every status change goes
// through one of these, so the rule for each lives in one place
// (statusAfter) instead of at every caller.
struct TaskStatusEvent
{
    enum class Kind {
        // The agent was given work: a prompt, a message, a wake-up, a go-ahead.
        turnStarted,
        // The agent was seen working (a tool, a step of its log); a question
        // still open keeps it waiting.
        workSeen,
        // Fresh output on the task's terminal.
        outputSeen,
        // The agent, its terminal or a budget needs the person.
        questionAsked,
        // The person let the agent go on.
        questionAnswered,
        // An open question went away: a waiting task goes back to work.
        questionWithdrawn,
        // The person said no where that stops the agent.
        questionRefused,
        // The agent ended its turn; with changes they wait for review.
        turnEnded,
        // The agent was stopped or restarted.
        stopped,
        // The task's terminal ended: a busy task stops.
        terminalEnded,
        // The person marked the review done.
        reviewed,
        // The work was delivered.
        delivered,
        // The terminal went quiet: back to what it was before the output.
        quieted,
        // What was sent never reached the agent: a task still running goes
        // back to what it was (anything else moved it meanwhile and stays).
        putBack,
    };

    Kind kind = Kind::stopped;
    // For turnEnded: the turn left changes to review.
    bool withChanges = false;
    // For quieted and putBack: the status to go back to.
    TaskStatus back = TaskStatus::idle;

    static TaskStatusEvent of(Kind kind) { return TaskStatusEvent{kind, false, TaskStatus::idle}; }
    static TaskStatusEvent turnEnd(bool withChanges)
    {
        return TaskStatusEvent{Kind::turnEnded, withChanges, TaskStatus::idle};
    }
    static TaskStatusEvent backTo(Kind kind, TaskStatus status) { return TaskStatusEvent{kind, false, status}; }
};

// What a status change asks of the store and of the attention around it.
struct TaskStatusEffects
{
    // The task became busy: its busy stretch starts (kept if already running).
    bool startsClock = false;
    // The task moved into a status that is not busy: its busy stretch and
    // activity line end.
    bool stopsClock = false;
    // A task (not a Maestro) arrived in review: the avatar celebrates, the
    // "done" chime plays, the island flashes and the desktop is told.
    bool announcesReview = false;

    bool operator==(const TaskStatusEffects &) const = default;
};

struct TaskStatusChange
{
    TaskStatus from = TaskStatus::idle;
    TaskStatus to = TaskStatus::idle;
    TaskStatusEffects effects;

    bool changed() const { return from != to; }
};

// The status a task in `from` moves to when `event` happens.
TaskStatus statusAfter(TaskStatus from, const TaskStatusEvent &event);
// What moving from one status to another asks for; nothing when they are the same.
TaskStatusEffects statusEffects(TaskStatus from, TaskStatus to, bool maestro);
// Both at once.
TaskStatusChange taskStatusChange(TaskStatus from, const TaskStatusEvent &event, bool maestro);
