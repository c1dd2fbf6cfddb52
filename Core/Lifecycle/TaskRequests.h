#pragma once

// What becomes of a new task's request and account before the task starts:
// the plan-first wording, the project memory after the request, the account
// to use when the chosen one is near its limit, and the queue for when every
// account is. The team installs its own; until then the app's plan-first
// wording is used, the request stays as typed and the chosen account is used.

#include "Foundation/InstalledService.h"
#include "Model/AgentKind.h"
#include "Model/AgentProfile.h"
#include "Model/Project.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

class TaskRequests : public InstalledService<TaskRequests>
{
public:
    ~TaskRequests() override;
    static TaskRequests &fallback();

    virtual QString planFirst(const QString &request, AgentKind agent) const = 0;
    virtual QString withMemory(const QString &request, const Project &project, AgentKind agent) const = 0;
    // The account to use for a profile and a note when it is another one;
    // no profile when every account of that agent is over its limit.
    virtual std::pair<std::optional<AgentProfile>, std::optional<QString>>
    resolveAccount(const AgentProfile &chosen) const = 0;
    virtual void queueUntilReset(const QString &request, const QUuid &projectID, const AgentProfile &profile) = 0;
};
