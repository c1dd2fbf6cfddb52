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

} // namespace Launch
