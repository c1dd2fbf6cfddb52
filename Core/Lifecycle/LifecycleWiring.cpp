#include "Lifecycle/LifecycleWiring.h"

#include "Lifecycle/LifecycleServices.h"
#include "Lifecycle/Schedules.h"
#include "Team/TaskCopyPrep.h"

#include "Store/AppStore.h"

#include <QPointer>

namespace Lifecycle {

void install(AppStore &store)
{
    QPointer<AppStore> target(&store);
    store.services().runDueSchedules = [target] {
        if (target)
            Schedules::runDueSchedules(*target);
    };

    // Every new task copy is readied on the git queue, and its env file
    // written there too, ahead of any step the task saves.
    LifecycleServices &life = services();
    life.prepareCopy = [](const Project &project, const QString &worktree) {
        TaskCopyPrep::prepareCopy(project, worktree);
    };
    life.writeCopyEnvironment = [target](const Project &project, const TaskItem &task) {
        if (target)
            TaskCopyPrep::queueCopyEnvironment(target->gitQueue(), project, task);
    };
}

} // namespace Lifecycle
