/*
 * Makes and locates the agent's request folder through a ConfinedFolder opened at the task copy,
 * so a copy that cannot be opened yields no folder and no error.
 */
#include "Projects/AgentFolder.h"

#include "Foundation/ConfinedFolder.h"
#include "Projects/ProjectTools.h"

namespace {
const QString kAgentFolder = QStringLiteral(".varnel/rpc");
} // namespace

void AgentFolder::prepare(const QString &taskCopy)
{
    make(taskCopy);
    // The leading slash ties the pattern to the repository's top; it covers all of .varnel, not
    // only rpc.
    ProjectTools::exclude({QStringLiteral("/.varnel")}, taskCopy);
}

void AgentFolder::make(const QString &taskCopy)
{
    if (const std::optional<ConfinedFolder> copy = ConfinedFolder::open(taskCopy))
        copy->sub(kAgentFolder, true, 0700);
}

std::optional<QString> AgentFolder::rpcDir(const QString &taskCopy)
{
    const std::optional<ConfinedFolder> copy = ConfinedFolder::open(taskCopy);
    if (!copy || !copy->sub(kAgentFolder))
        return std::nullopt;
    return taskCopy + QLatin1Char('/') + kAgentFolder;
}
