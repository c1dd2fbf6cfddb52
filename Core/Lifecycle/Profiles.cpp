/*
 * Edits the store's agent profiles and brings all agents to a halt. Both profile functions change
 * a copy of the list, write it back and settle the Maestro choice before they save and refresh the
 * briefs, so those last two steps work from the final choice.
 */
#include "Lifecycle/Profiles.h"

#include "Store/AppStore.h"
#include "Store/StatusChanges.h"
#include "Terminal/Terminals.h"

namespace Profiles {

void saveProfile(AppStore &store, const AgentProfile &profile)
{
    QList<AgentProfile> list = store.catalog().profiles();
    bool replaced = false;
    for (AgentProfile &p : list) {
        if (p.id == profile.id) {
            p = profile;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        list.append(profile);
    store.catalog().setProfiles(list);
    if (!store.catalog().maestroProfileID())
        store.catalog().setMaestroProfileID(profile.id);
    store.save();
    store.refreshMaestroBriefs();
}

void deleteProfile(AppStore &store, const QUuid &id)
{
    QList<AgentProfile> list = store.catalog().profiles();
    list.removeIf([&](const AgentProfile &p) { return p.id == id; });
    store.catalog().setProfiles(list);
    // The person chooses the next Maestro: the first profile left may well
    // be a terminal, which cannot lead.
    if (store.catalog().maestroProfileID() == id)
        store.catalog().setMaestroProfileID(std::nullopt);
    store.save();
    store.refreshMaestroBriefs();
}

} // namespace Profiles

namespace AllAgents {

void stopAllAgents(AppStore &store)
{
    Terminals::current().stopAll();
    // The ids are gathered first, so that no status changes while the task list is being walked.
    QList<QUuid> busy;
    for (const TaskItem &t : store.tasks()) {
        if (t.isBusy())
            busy.append(t.id);
    }
    for (const QUuid &id : busy)
        changeStatus(store, id, TaskStatusEvent::of(TaskStatusEvent::Kind::stopped));
    QList<Decision> kept = store.live().decisions();
    // Only these two kinds are dropped; other decisions stay pending.
    kept.removeIf([](const Decision &d) {
        return d.kind == Decision::Kind::permission || d.kind == Decision::Kind::approval;
    });
    store.live().setDecisions(kept);
    // Each task's count goes up by one, a missing count being taken as 0: none becomes 1, and 4
    // becomes 5.
    store.live().editTerminalEpoch([&](IdCountMap &epochs) {
        for (const TaskItem &t : store.tasks())
            epochs[t.id] = epochs.value(t.id, 0) + 1;
    });
}

} // namespace AllAgents
