#pragma once

#include "Model/AgentProfile.h"
#include "Model/TaskItem.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// How a task's agent program is started: its one shell command line and the
// variables it gets. Pure functions; the store decides what goes in.
namespace Launch {

using Environment = QMap<QString, QString>;

// The shell line that starts the task's agent, or none when the task runs a
// plain shell (a shell task, a demo task, a custom kind without a command).
// extraArgs are inserted unchanged: callers quote them.
std::optional<QString> command(const TaskItem &task, const std::optional<AgentProfile> &profile,
                               const std::optional<QString> &prompt, bool resume,
                               const QStringList &extraArgs, bool alone);

// VARNEL_TASK, VARNEL_RPC and VARNEL_HOME, the profile's configuration folder
// variable and its extra lines.
Environment environment(const TaskItem &task, const std::optional<AgentProfile> &profile,
                        const QString &rpcDir);

// The profile's "NAME=value" lines, read leniently: malformed lines are skipped.
Environment parseEnvironmentLines(const QString &lines);

// A configuration folder as typed: trimmed, a leading "~" expanded.
QString expandFolder(const QString &typed);

struct TerminalEnvironment
{
    Environment variables;
    QString shell;
};

// The environment of a task terminal: the app's own environment without the
// variables that would make an agent think it runs inside another agent or
// task, terminal defaults, the launch variables on top, and the tool folder
// first on the search path.
TerminalEnvironment terminalEnvironment(const Environment &processEnvironment,
                                        const Environment &launchVariables, const QString &toolFolder);

} // namespace Launch
