#pragma once

// Finding an agent profile by the name a person or an agent typed: the exact
// name, else the first name that begins with it, else the agent kind's
// label or raw name, each ignoring case. Disabled profiles are found too.

#include "Model/AgentProfile.h"

#include <QList>
#include <QString>

#include <optional>

namespace ProfileMatch {

std::optional<AgentProfile> resolve(const QList<AgentProfile> &profiles, const QString &name);

} // namespace ProfileMatch
