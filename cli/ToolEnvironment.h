#pragma once

#include <optional>
#include <string>

// What the tool takes from its environment, read once at start-up.
struct ToolEnvironment {
    std::string rpcDir; // the request folder
    std::string caller; // the task whose terminal runs the tool; empty outside one
    // The data folder of the app that serves the request folder, where its
    // lock tells whether it runs; none when that folder cannot be known (a
    // request folder given without its data folder, a relative data folder).
    std::optional<std::string> appDataFolder;
};

ToolEnvironment readToolEnvironment();
