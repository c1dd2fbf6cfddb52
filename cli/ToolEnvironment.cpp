#include "ToolEnvironment.h"

#include "FilePath.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

std::string variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string homeFolder()
{
    std::string home = variable("HOME");
    if (home.empty()) {
        if (const passwd *account = getpwuid(getuid()); account && account->pw_dir)
            home = account->pw_dir;
    }
    return home;
}

} // namespace

ToolEnvironment readToolEnvironment()
{
    ToolEnvironment environment;
    std::string home = variable("VARNEL_HOME");
    if (home.empty())
        home = joinPath(homeFolder(), ".varnel");
    environment.rpcDir = variable("VARNEL_RPC");
    if (environment.rpcDir.empty())
        environment.rpcDir = joinPath(home, "rpc");
    environment.caller = variable("VARNEL_TASK");
    return environment;
}
