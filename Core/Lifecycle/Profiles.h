#pragma once

// Saving and deleting agent profiles while keeping the Maestro choice
// consistent, and stopping every agent at once.

#include "Model/AgentProfile.h"

#include <QUuid>

class AppStore;

namespace Profiles {

// Saved where it stood, else appended; it becomes the Maestro when none is
// chosen.
void saveProfile(AppStore &store, const AgentProfile &profile);
// Deleting the Maestro's profile leaves no Maestro chosen. Tasks keep the id.
void deleteProfile(AppStore &store, const QUuid &id);

} // namespace Profiles

namespace AllAgents {

// Closes every terminal; nothing is left running or waiting; pending
// permission and approval questions go away; every terminal view is made
// anew.
void stopAllAgents(AppStore &store);

} // namespace AllAgents
