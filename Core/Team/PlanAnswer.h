#pragma once

// The store's answer to a plan decision: approve the plan (the agent leaves
// its plan mode) or send it back with the user's requested changes. Every
// answer path of a plan (the island's plan card, the decision keys, the
// notification actions, the phone) ends here. The approval channels, which
// own the agent's answer file, serve it; until they do, the decision is
// only dropped.

#include "Store/LiveRecords.h"

#include <QString>

#include <functional>
#include <optional>

class AppStore;

using PlanAnswerer = std::function<void(const Decision &, bool approve, const std::optional<QString> &feedback)>;

void answerPlan(AppStore &store, const Decision &decision, bool approve, const std::optional<QString> &feedback);

// Set by the channels for this store; an empty answerer removes it.
void servePlanAnswers(const AppStore &store, PlanAnswerer answerer);
