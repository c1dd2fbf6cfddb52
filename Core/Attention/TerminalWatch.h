#pragma once

// For agents that do not report through hooks, the terminal tells what the
// agent does: output means work, five quiet seconds mean it stopped (and an
// automatic step is saved). On any agent's screen, a folder-trust question
// becomes a decision for the user.

#include "Model/TaskItem.h"

class AppStore;

namespace TerminalWatch {

// Run by the tick for tasks followed through their terminal.
void checkIdle(AppStore &store, const TaskItem &task);

// Run by the tick every two seconds for every task.
void checkTrustPrompt(AppStore &store, const TaskItem &task);

} // namespace TerminalWatch
