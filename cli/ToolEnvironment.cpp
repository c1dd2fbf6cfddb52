#include "ToolEnvironment.h"

#include "FilePath.h"

#include <cstdlib>

namespace {

std::string variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The home folder as the app finds it: HOME, or the root folder when HOME
// is unset, so both always agree on where the data folder is.
std::string homeFolder()
{
    std::string home = variable("HOME");
    if (home.empty())
        home = "/";
    return home;
}

// The data folder as the app resolves the same VARNEL_HOME value (a leading
// tilde is the home folder); none for a relative path, which the app takes
// from its own current folder.
std::optional<std::string> appDataFolder(const std::string &value)
{
    std::string path = value;
    if (path.empty())
        path = joinPath(homeFolder(), ".varnel");
    else if (path == "~" || path.rfind("~/", 0) == 0)
        path = homeFolder() + path.substr(1);
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    return path;
}

} // namespace

ToolEnvironment readToolEnvironment()
{
    ToolEnvironment environment;
    const std::string homeValue = variable("VARNEL_HOME");
    std::string home = homeValue;
    if (home.empty())
        home = joinPath(homeFolder(), ".varnel");
    environment.rpcDir = variable("VARNEL_RPC");
    // Without its own data folder named, a tool given only a request folder
    // cannot tell which app would serve it.
    const bool ownFolder = environment.rpcDir.empty();
    if (ownFolder)
        environment.rpcDir = joinPath(home, "rpc");
    if (ownFolder || !homeValue.empty())
        environment.appDataFolder = appDataFolder(homeValue);
    environment.caller = variable("VARNEL_TASK");
    return environment;
}
