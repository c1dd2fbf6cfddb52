#pragma once

#include <string>

// The help text of the tool, without a final line break.
const std::string &usage();

// The help text of the browser commands, without a final line break.
const std::string &browserUsage();
