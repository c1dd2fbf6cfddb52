/*
 * Looks no further than the direct parent: a task two levels below a Maestro does not qualify
 * through it, nor does one whose parent is gone.
 */
#include "Team/ActsAlone.h"

#include "Store/AppSettings.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

bool actsAlone(const StoreParts &store, const TaskItem &task)
{
    if (!store.settings->teamActsAlone() || task.isDemo())
        return false;
    if (task.isMaestro())
        return true;
    const std::optional<TaskItem> parent = task.parentID ? store.tasks->task(*task.parentID) : std::nullopt;
    return parent && parent->isMaestro();
}
