#include "Team/ActsAlone.h"

#include "Store/AppSettings.h"
#include "Store/AppStore.h"

bool actsAlone(const AppStore &store, const TaskItem &task)
{
    if (!store.settings().teamActsAlone() || task.isDemo())
        return false;
    if (task.isMaestro())
        return true;
    const std::optional<TaskItem> parent = task.parentID ? store.task(*task.parentID) : std::nullopt;
    return parent && parent->isMaestro();
}
