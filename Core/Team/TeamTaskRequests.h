#pragma once

// A new task's request and account the team's way: the app's plan-first
// wording, the project memory after the request (see ProjectMemory), and
// another account when the chosen one is near its limit, or the request
// queued until a limit renews (see AccountChoice).

#include "Lifecycle/TaskRequests.h"
#include "Store/StoreParts.h"

#include <QPointer>

class TeamTaskRequests final : public TaskRequests
{
public:
    explicit TeamTaskRequests(const StoreParts &store);

    QString planFirst(const QString &request, AgentKind agent) const override;
    QString withMemory(const QString &request, const Project &project, AgentKind agent) const override;
    std::pair<std::optional<AgentProfile>, std::optional<QString>>
    resolveAccount(const AgentProfile &chosen) const override;
    void queueUntilReset(const QString &request, const QUuid &projectID, const AgentProfile &profile) override;

private:
    StoreParts m_store;
};
