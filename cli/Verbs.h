#pragma once

#include "Arguments.h"
#include "ToolEnvironment.h"

#include <string>

// Runs one verb with its parsed arguments and returns the exit status; usage
// errors and failed replies end the run on their own.
int runVerb(const ToolEnvironment &environment, const std::string &verb, const ParsedArguments &arguments);
