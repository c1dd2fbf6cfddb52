#pragma once

// Turning a request into a running task: a new branch and task copy of the
// project, the prepared copy, the Claude hook settings, the task record,
// the copy's environment file, a preview port and the agent started in its
// terminal with the request.

#include "Model/AgentKind.h"
#include "Model/AgentProfile.h"
#include "Model/Project.h"
#include "Model/TaskItem.h"

#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class AppStore;

namespace TaskCreation {

// A profile's Claude configuration folder: its configDir trimmed, with a
// leading "~" expanded; nothing without a profile or for a blank folder.
std::optional<QString> claudeConfigDir(const std::optional<AgentProfile> &profile);

// The request text after the plan-first wording and the project memory.
QString finalRequest(const QString &prompt, const Project &project, AgentKind kind, bool planFirst);

// The core of every agent task. Throws the first failure of the copy, its
// preparation or the hook settings; nothing is added to the store then.
// With discardOnFailure, a copy and branch already made are taken back
// before the failure is thrown; otherwise they stay for the leftover cleanup.
// A task made for a request file carries its key from its first save on.
QCoro::Task<TaskItem> makeTask(AppStore *store, Project project, QString title, AgentKind agent,
                               std::optional<AgentProfile> profile, QString prompt, std::optional<QUuid> parentID,
                               std::optional<IssueRef> issue, bool planFirst, bool discardOnFailure = false,
                               std::optional<QString> requestKey = std::nullopt);

// A request made by the user: picks the account, raises `creating`, makes
// the task in the background, opens it, and reports a failure in the
// store's error alert. Returns at once.
void createTask(AppStore &store, const QUuid &projectID, const QString &title,
                const std::optional<AgentProfile> &profile, AgentKind agent, const QString &prompt,
                const std::optional<IssueRef> &issue, bool planFirst);

// What became of a request started with startTask.
struct Started
{
    std::optional<TaskItem> task; // made, selected and opened
    bool queued = false;          // every account of the agent is over its limit: waits for the renewal
    QString failure;              // why nothing was made (also shown in the error alert)
};

// The same work as createTask, for a caller that reports the outcome: it
// finishes when the task exists, was queued, or could not be made.
QCoro::Task<Started> startTask(AppStore *store, QUuid projectID, QString title, std::optional<AgentProfile> profile,
                               AgentKind agent, QString prompt, std::optional<IssueRef> issue, bool planFirst,
                               std::optional<QString> requestKey = std::nullopt);

// The description of an error caught as an exception pointer.
QString describe(const std::exception_ptr &error);

} // namespace TaskCreation
