#include "Mission/StoreMission.h"

#include "Mission/Mission.h"
#include "Mission/MissionLog.h"
#include "Store/AppStore.h"

namespace Mission {

QList<MissionEvent> logOf(AppStore &store, const TaskItem &maestro, int limit)
{
    // Archived subagents stay in the log: what they did is part of the
    // mission's story.
    QList<TaskItem> team;
    for (const TaskItem &task : store.tasks()) {
        if (task.parentID == maestro.id)
            team.append(task);
    }
    const AppStore *names = &store;
    return log(maestro, team, MissionLog::of(store).events(maestro.id), limit,
               [names](const TaskItem &task) { return names->agentName(task); });
}

} // namespace Mission
