#include "Lifecycle/LifecycleWiring.h"

#include "Lifecycle/Schedules.h"

#include "Foundation/AttachedState.h"
#include "Store/AppStore.h"

namespace Lifecycle {

namespace {

// The tick's run of the schedules that are due (lives with the store).
struct DueSchedules final : DueWork
{
    AppStore *store = nullptr;
    void run() override { Schedules::runDueSchedules(*store); }
};

} // namespace

void install(AppStore &store)
{
    DueSchedules &work = attachedState<DueSchedules>(store);
    work.store = &store;
    store.services().schedules.install(&work);
}

} // namespace Lifecycle
