#include "Team/TeamTurnEnds.h"

#include "Lifecycle/LifecycleServices.h"
#include "Store/AppStore.h"
#include "Team/PipelineAdvance.h"
#include "Team/Races.h"

#include <QPointer>

namespace TeamTurnEnds {

void install(AppStore &store)
{
    QPointer<AppStore> target(&store);
    LifecycleServices &services = Lifecycle::services();
    services.raceCheck = [target](const QUuid &task) {
        if (target)
            Races::check(*target, task);
    };
    services.advancePipeline = [target](const QUuid &task) {
        if (target)
            PipelineAdvance::advance(*target, task);
    };
}

} // namespace TeamTurnEnds
