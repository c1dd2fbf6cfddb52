#pragma once

#include "Model/AgentProfile.h"
#include "Model/Project.h"

#include <QList>
#include <QString>

#include <optional>

// The Markdown brief a Maestro reads as its project instruction file: its
// team, the project's memory, the `varnel` tool and the rules of delegation.
namespace MaestroBrief {

// Pure. toolPath is the full path of the installed `varnel` tool.
QString markdown(const Project &project, const QList<AgentProfile> &profiles,
                 const std::optional<AgentProfile> &maestro, const QString &toolPath);

// The same, with the tool where the app installs it.
QString markdown(const Project &project, const QList<AgentProfile> &profiles,
                 const std::optional<AgentProfile> &maestro);

} // namespace MaestroBrief
