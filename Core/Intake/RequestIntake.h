#pragma once

// Requests that come from outside the window: a new top-level request
// handed in through the command bridge (the tool's `new`), and the short
// status text of every live task (the tool's `summary`).

#include "Model/CommandReply.h"
#include "Model/AgentProfile.h"
#include "Model/Project.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>

class AppStore;

namespace RequestIntake {

// The project a request names (`name` trimmed and lower-cased): the first
// whose name equals it, else the first whose name begins with it, closed and
// demo projects included; without a name, the selected project, else the
// first that is not a demo.
std::optional<Project> chooseProject(const AppStore &store, const QString &name);

using ProfileLookup = std::function<std::optional<AgentProfile>(const QString &name)>;

// Reads "prompt", "project" and "agent" (each only when it is a string),
// then hands the request to the project's Maestro or starts a task with the
// named agent. Answers once the task exists (or once the Maestro has the
// request), so a task that could not be made is answered as a failure.
//
// `ownProject` is the project of the task that asked, when a task asked: the
// request then stays in that project ("maestro" is its Maestro, no name is
// that project, and naming any other is refused with the same words whether
// or not it exists). Only a request that no task made (the person's own
// terminal) chooses among all projects.
// A task made for a request file carries `requestKey` from its first save.
QCoro::Task<CommandReply> newRequest(AppStore *store, QJsonObject args, std::optional<QUuid> ownProject,
                                     ProfileLookup resolveProfile, std::optional<QString> requestKey = std::nullopt);

// The counts of working, waiting and ready tasks, then a line per task; with
// a project, of that project's tasks only.
QString statusSummary(const AppStore &store, const std::optional<QUuid> &project = std::nullopt);

} // namespace RequestIntake
