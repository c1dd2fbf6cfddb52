/*
 * Connects the store's account interface to the detector, plan, usage and brief modules by plain
 * forwarding, so each call does its work anew on the calling thread.
 */
#include "App/AppAccounts.h"

#include "Agents/AgentDetector.h"
#include "Agents/MaestroBrief.h"
#include "Agents/PlanDetector.h"
#include "Usage/UsageReader.h"

AppAccounts &AppAccounts::shared()
{
    // Built on the first call; the language makes that initialization happen once even when
    // threads race for it.
    static AppAccounts accounts;
    return accounts;
}

AgentSearch AppAccounts::detectAgents()
{
    // Blocks the caller until both shell looks are over.
    return AgentDetector::search();
}

AgentAccounts::PlanInfo AppAccounts::detectPlan(const AgentProfile &profile)
{
    const PlanDetector::Info info = PlanDetector::detect(profile.kind, profile.configDir);
    // Copies the detector's result into the interface's own type.
    return PlanInfo{info.plan, info.account};
}

std::optional<UsageInfo> AppAccounts::readUsage(const AgentProfile &profile)
{
    return UsageReader::read(profile.kind, profile.configDir);
}

QString AppAccounts::maestroBrief(const Project &project, const QList<AgentProfile> &profiles,
                                  const std::optional<AgentProfile> &maestro)
{
    return MaestroBrief::markdown(project, profiles, maestro);
}

// The status-line script keeps each Claude account's last plan limits in the
// data folder; usage is read back from there.
void AppAccounts::writeStatusLineScript()
{
    UsageReader::writeScript();
}
