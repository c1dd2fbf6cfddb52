#pragma once

// What runs after a new step has been appended: its name, the project's
// tests and an automatic second opinion, in this order, then the preview,
// browser (and for agent steps the flows) of other subsystems.

#include "Model/Turn.h"

#include <QUuid>

class AppStore;

namespace AfterStep {

void run(AppStore &store, const QUuid &taskID, const Turn &turn, bool agentStep);

} // namespace AfterStep
