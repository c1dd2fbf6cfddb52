#pragma once

// The explanations the sidebar shows before a project leaves its list:
// closing a project whose agents are still at work, and taking a closed
// project out of the application.

#include <QString>

namespace ForgetCopy {

// What forgetting a project with `tasks` live tasks does (and does not do).
QString message(int tasks);
// Why closing a project with `busy` working or waiting tasks is safe.
QString closeMessage(int busy);

} // namespace ForgetCopy
