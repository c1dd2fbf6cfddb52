#include "Steps/AfterStep.h"

#include "Steps/Reviews.h"
#include "Steps/StepNamer.h"
#include "Steps/TestRuns.h"

#include "Lifecycle/LifecycleServices.h"

namespace AfterStep {

void run(AppStore &store, const QUuid &taskID, const Turn &turn, bool agentStep)
{
    StepNamer::describeTurn(store, taskID, turn);
    TestRuns::testsAfter(store, taskID, turn);
    Reviews::autoReviewAfter(store, taskID, turn);
    LifecycleServices &services = Lifecycle::services();
    services.previewAfter(taskID, turn);
    services.browserAfterTurn(taskID, turn);
    if (agentStep)
        services.flowsAfter(taskID, turn);
}

} // namespace AfterStep
