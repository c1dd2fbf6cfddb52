#pragma once

#include <string>

// What the tool takes from its environment, read once at start-up.
struct ToolEnvironment {
    std::string rpcDir; // the request folder
    std::string caller; // the task whose terminal runs the tool; empty outside one
};

ToolEnvironment readToolEnvironment();
