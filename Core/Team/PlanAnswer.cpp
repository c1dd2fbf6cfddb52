/*
 * Keeps one answerer per store in a process-wide table keyed by the store's address, and gives
 * each plan answer to it or, without one, removes the decision from the live list.
 */
#include "Team/PlanAnswer.h"

#include "Store/AppStore.h"

#include <QHash>

namespace {

QHash<const AppStore *, PlanAnswerer> &answerers()
{
    static QHash<const AppStore *, PlanAnswerer> all;
    return all;
}

} // namespace

void servePlanAnswers(const AppStore &store, PlanAnswerer answerer)
{
    if (answerer)
        answerers().insert(&store, std::move(answerer));
    else
        answerers().remove(&store);
}

void answerPlan(AppStore &store, const Decision &decision, bool approve, const std::optional<QString> &feedback)
{
    // A copy, so it stays valid even if the call changes the table.
    if (const PlanAnswerer answerer = answerers().value(&store)) {
        answerer(decision, approve, feedback);
        return;
    }
    QList<Decision> kept = store.live().decisions();
    kept.removeIf([&](const Decision &d) { return d.id == decision.id; });
    store.live().setDecisions(kept);
}
