#pragma once

// A new task's request and account in a test: installed for everyone while
// it lives. Each call goes to its handler when set; otherwise the app's
// plan-first wording is used, the request stays as typed and the chosen
// account is used.

#include "Lifecycle/TaskRequests.h"

#include <functional>

class FakeTaskRequests final : public TaskRequests
{
public:
    using Account = std::pair<std::optional<AgentProfile>, std::optional<QString>>;

    FakeTaskRequests() { install(this); }

    std::function<QString(const QString &request, AgentKind)> onPlanFirst;
    std::function<Account(const AgentProfile &)> onResolveAccount;
    std::function<void(const QString &request, const QUuid &projectID, const AgentProfile &)> onQueueUntilReset;

    QString planFirst(const QString &request, AgentKind agent) const override
    {
        return onPlanFirst ? onPlanFirst(request, agent) : fallback().planFirst(request, agent);
    }
    QString withMemory(const QString &request, const Project &project, AgentKind agent) const override
    {
        return fallback().withMemory(request, project, agent);
    }
    Account resolveAccount(const AgentProfile &chosen) const override
    {
        return onResolveAccount ? onResolveAccount(chosen) : fallback().resolveAccount(chosen);
    }
    void queueUntilReset(const QString &request, const QUuid &projectID, const AgentProfile &profile) override
    {
        if (onQueueUntilReset)
            onQueueUntilReset(request, projectID, profile);
    }
};
