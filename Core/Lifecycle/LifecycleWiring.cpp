#include "Lifecycle/LifecycleWiring.h"

#include "Lifecycle/Schedules.h"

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
}

} // namespace Lifecycle
