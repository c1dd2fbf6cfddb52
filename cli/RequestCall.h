#pragma once

#include "ToolEnvironment.h"

#include <nlohmann/json.hpp>
#include <string>

// The application's answer to one request.
struct Reply {
    bool ok = false;
    std::string text;
};

// Publishes one request in the request folder and waits up to `timeoutSeconds`
// for its response. Transport failures end the run with status 1.
Reply call(const ToolEnvironment &environment, const std::string &command, const nlohmann::json &args,
           double timeoutSeconds);
