#pragma once

// The words of the plan-first toggle: what asking for a plan first does
// with the chosen agent.

#include "Model/AgentKind.h"

#include <QString>

#include <optional>

namespace PlanFirst {

// The toggle's tooltip for the agent kind that would receive the request
// (none when no agent is chosen).
QString help(std::optional<AgentKind> kind);

} // namespace PlanFirst
