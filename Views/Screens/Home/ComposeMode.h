#pragma once

// The home composer's four ways of sending a request: to the project's
// Maestro, to one chosen agent, to several agents at once as a race, or
// through a team recipe as a pipeline of stages.

#include "Model/AgentProfile.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

enum class ComposeMode { maestro, single, race, team };

namespace ComposeModes {

// "maestro", "single", "race", "team".
QString raw(ComposeMode mode);
// Exactly those four texts (case counts); none for any other.
std::optional<ComposeMode> fromRaw(const QString &raw);
// The four, in the order above.
const QList<ComposeMode> &all();

// The composer's placeholder; `agents` is the number of chosen race agents
// (a race always names at least two).
QString placeholder(ComposeMode mode, qsizetype agents);

// The ids a new race starts with: of the enabled, non-shell profiles, the
// first of each kind (kinds in order of appearance) before the rest; the
// first two of that order.
QList<QUuid> defaultRace(const QList<AgentProfile> &profiles);

} // namespace ComposeModes
