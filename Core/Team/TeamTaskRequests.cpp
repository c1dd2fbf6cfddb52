/*
 * Forwards each step of preparing a task's request to the namespace that implements it, adding
 * just the check that the store is still there. The two wording methods need no store.
 */
#include "Team/TeamTaskRequests.h"

#include "Store/StoreParts.h"
#include "Team/AccountChoice.h"
#include "Model/PlanFirst.h"
#include "Team/ProjectMemory.h"

TeamTaskRequests::TeamTaskRequests(const StoreParts &store)
    : m_store(store)
{
}

QString TeamTaskRequests::planFirst(const QString &request, AgentKind agent) const
{
    return PlanFirst::prompt(request, agent);
}

QString TeamTaskRequests::withMemory(const QString &request, const Project &project, AgentKind agent) const
{
    return ProjectMemory::withMemory(request, project, agent);
}

std::pair<std::optional<AgentProfile>, std::optional<QString>>
TeamTaskRequests::resolveAccount(const AgentProfile &chosen) const
{
    // Without a store the chosen account stands, with no note.
    if (!m_store)
        return {chosen, std::nullopt};
    const AccountChoice::Resolved resolved = AccountChoice::resolveAccount(*m_store.store(), chosen);
    return {resolved.profile, resolved.note};
}

void TeamTaskRequests::queueUntilReset(const QString &request, const QUuid &projectID, const AgentProfile &profile)
{
    // Without a store nothing is queued, and the caller isn't told.
    if (m_store)
        AccountChoice::queueUntilReset(*m_store.store(), request, projectID, profile);
}
