#pragma once

// Requests that come from outside the window: a new top-level request
// handed in through the command bridge (the tool's `new`), and the short
// status text of every live task (the tool's `summary`).

#include "Channels/CommandReply.h"
#include "Model/AgentProfile.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

class AppStore;

namespace RequestIntake {

using ProfileLookup = std::function<std::optional<AgentProfile>(const QString &name)>;

// Reads "prompt", "project" and "agent" (each only when it is a string),
// then hands the request to the project's Maestro or starts a task with the
// named agent. Answers at once; the task is made later, and a failure there
// reaches the store's error alert, not the caller.
CommandReply newRequest(AppStore &store, const QJsonObject &args, const ProfileLookup &resolveProfile);

// The counts of working, waiting and ready tasks, then a line per task.
QString statusSummary(const AppStore &store);

} // namespace RequestIntake
