/*
 * Passes one new step to its follow-ups one after another and uses no result from them.
 */
#include "Steps/AfterStep.h"

#include "Steps/Reviews.h"
#include "Steps/StepNamer.h"
#include "Steps/TestRuns.h"

#include "Steps/StepFollowUps.h"

namespace AfterStep {

void run(AppStore &store, const QUuid &taskID, const Turn &turn, bool agentStep)
{
    StepNamer::describeTurn(store, taskID, turn);
    TestRuns::testsAfter(store, taskID, turn);
    // At most this starts a review; its text arrives later, so the calls below cannot rely on it.
    Reviews::autoReviewAfter(store, taskID, turn);
    StepFollowUps::current().previewAfter(taskID, turn);
    StepFollowUps::current().browserAfterTurn(taskID, turn);
    if (agentStep)
        StepFollowUps::current().flowsAfter(taskID, turn);
}

} // namespace AfterStep
