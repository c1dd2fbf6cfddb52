#pragma once

// The store's operations that change a task's steps: saving a step (by the
// app, the user or at the end of an agent's turn), going back to a step and
// starting a new task from a step. Each runs as one job of the store's
// chain, with its git work on the store's serial git queue, and keeps the
// task's id in the store's busy set while it works. All return at once.

#include "Model/AgentProfile.h"
#include "Model/TaskItem.h"
#include "Model/Turn.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class AppStore;

namespace Steps {

// Saves the task copy as a step of the given kind. `then` (main thread)
// always gets the new step, or nothing when none was made.
void snapshot(AppStore &store, const QUuid &taskID, TurnKind kind, const std::optional<QString> &prompt,
              const std::optional<QString> &summary, bool force,
              std::function<void(std::optional<Turn>)> then = {});

// Ends an agent's turn with a step (always made). `summary` runs on the git
// queue and must not touch the store.
void finishAgentTurn(AppStore &store, const QUuid &taskID, const std::optional<QString> &prompt,
                     std::function<std::optional<QString>()> summary);

// The summary callback for a Claude task: the last reply of its transcript,
// read only as one of the task copy's own under its profile's Claude folder.
std::function<std::optional<QString>()> transcriptSummary(const TaskItem &task,
                                                          const std::optional<AgentProfile> &profile);

// Puts the task copy back to a step; the current state is saved first.
void restore(AppStore &store, const QUuid &taskID, qint64 index);

// Starts a new task from a step of another.
void fork(AppStore &store, const QUuid &taskID, qint64 index);

// The first request of a fork's agent, or nothing for agents that take no
// first request.
std::optional<QString> forkBriefing(const TaskItem &source, qint64 index);

// The notice typed into the agent's terminal after a rewind.
QString rewindNotice(qint64 index);

} // namespace Steps
