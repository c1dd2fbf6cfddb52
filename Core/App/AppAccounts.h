#pragma once

// The agent accounts as the store reaches them: detection of the installed
// agents, plan and usage reading from local files, the Maestro's brief and
// the status-line script that keeps the plan limits. Holds nothing: one
// instance serves every store, from any thread.

#include "Store/StoreServices.h"

class AppAccounts final : public AgentAccounts
{
public:
    // The one instance.
    static AppAccounts &shared();

    AgentSearch detectAgents() override;
    PlanInfo detectPlan(const AgentProfile &profile) override;
    std::optional<UsageInfo> readUsage(const AgentProfile &profile) override;
    QString maestroBrief(const Project &project, const QList<AgentProfile> &profiles,
                         const std::optional<AgentProfile> &maestro) override;
    void writeStatusLineScript() override;
};
