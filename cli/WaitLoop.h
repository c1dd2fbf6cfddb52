#pragma once

#include "Arguments.h"
#include "ToolEnvironment.h"

// Asks the application for the state of the given tasks every three seconds
// until none of them is working or the time limit has passed; prints the
// outcome and returns the exit status.
int waitForTasks(const ToolEnvironment &environment, const ParsedArguments &arguments);
