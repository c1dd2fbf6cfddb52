#pragma once

// The mission log of a Maestro as the screen shows it, read from the store:
// all its subagents (archived ones too), its recorded events and the store's agent names.

#include "Mission/MissionEvent.h"

#include "Model/TaskItem.h"

#include <QList>

class AppStore;

namespace Mission {

QList<MissionEvent> logOf(AppStore &store, const TaskItem &maestro, int limit);

} // namespace Mission
