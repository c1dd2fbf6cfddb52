#pragma once

// The two live traces the team's messages leave in the store: an event in
// the Maestro's mission log, and the latest pulse on the line between a
// subagent and its Maestro. Both in memory only; main thread only.

#include "Mission/MissionEvent.h"
#include "Store/StoreParts.h"

#include "Store/LiveRecords.h"

#include <QString>
#include <QUuid>

// Records an event for a subagent under its Maestro. A task that is unknown,
// is itself a Maestro, or whose parent is not a Maestro records nothing.
void logMission(const StoreParts &store, const QUuid &taskID, MissionEvent::Kind kind, const QString &text);

// Replaces the subagent's latest pulse with a new one; a task without a
// parent gets none.
void pulse(const StoreParts &store, const QUuid &taskID, OrchestraPulse::Direction direction);
