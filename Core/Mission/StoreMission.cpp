#include "Mission/StoreMission.h"

#include "Mission/Mission.h"
#include "Mission/MissionLog.h"
#include "Store/AppStore.h"

namespace Mission {

QList<MissionEvent> logOf(AppStore &store, const TaskItem &maestro, int limit)
{
    const AppStore *names = &store;
    return log(maestro, store.children(maestro.id), MissionLog::of(store).events(maestro.id), limit,
               [names](const TaskItem &task) { return names->agentName(task); });
}

} // namespace Mission
