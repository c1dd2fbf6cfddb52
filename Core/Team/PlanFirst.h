#pragma once

// The tooltip of the plan-first toggle: what asking an agent to plan first
// does for the agent the request would go to.

#include "Model/AgentKind.h"

#include <QString>

#include <optional>

namespace PlanFirst {

QString help(const std::optional<AgentKind> &kind);

} // namespace PlanFirst
