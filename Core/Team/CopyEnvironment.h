#pragma once

#include "Model/Project.h"
#include "Model/TaskItem.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The variables a task copy's processes get from their project: the compose
// project name, the copy's port and the project's environment lines with
// their placeholders filled. Pure; nothing here touches files.
namespace CopyEnvironment {

// A text split at line breaks, each piece trimmed; empty pieces and comments
// ("#...") dropped.
QStringList lines(const std::optional<QString> &text);

// The lines with "{porta}", "{tarefa}" (the copy folder's name) and "{id}"
// (the short task id) filled in.
QStringList resolve(const std::optional<QString> &text, qint64 port, const TaskItem &task);

QMap<QString, QString> forTask(const TaskItem &task, const std::optional<Project> &project);

// The block that tells an agent the project's conventions, or none when the
// memory is blank.
std::optional<QString> memoryHint(const std::optional<QString> &memory);

} // namespace CopyEnvironment
