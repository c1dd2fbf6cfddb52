/*
 * Supplies the default request handling: only the plan-first wording changes anything, while
 * memory and queueing are left without effect.
 */
#include "Lifecycle/TaskRequests.h"

#include "Model/PlanFirst.h"

namespace {

class AsTyped final : public TaskRequests
{
public:
    QString planFirst(const QString &request, AgentKind agent) const override
    {
        return PlanFirst::prompt(request, agent);
    }
    QString withMemory(const QString &request, const Project &, AgentKind) const override { return request; }
    std::pair<std::optional<AgentProfile>, std::optional<QString>>
    resolveAccount(const AgentProfile &chosen) const override
    {
        // An account always comes back, so with this default startTask never takes its queueing
        // branch.
        return {chosen, std::nullopt};
    }
    void queueUntilReset(const QString &, const QUuid &, const AgentProfile &) override {}
};

} // namespace

TaskRequests::~TaskRequests()
{
    uninstall(this);
}

TaskRequests &TaskRequests::fallback()
{
    static AsTyped requests;
    return requests;
}
