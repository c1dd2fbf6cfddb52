#pragma once

// The block a task copy's env file gets: the project's environment lines,
// resolved for the task, under a header naming the copy. Lines the file
// already holds under other names stay as they were, byte for byte.

#include "Model/Project.h"
#include "Model/TaskItem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace CopyEnvFile {

// The file's pieces inside the copy: the project's env file name, trimmed,
// ".env.local" when blank. None when the name leaves the copy ("..") or
// holds a control character.
std::optional<QStringList> fileParts(const std::optional<QString> &envFile);

// The new content: the existing lines whose names are not written again,
// the header "# Varnel (cópia <short id>)", the lines; line breaks at both
// ends dropped and one added at the end.
QByteArray text(const QByteArray &existing, const QStringList &lines, const QString &shortId);

// Writes the block for a task with a port when the project has environment
// lines. The file is first excluded from git and written only when git then
// ignores it (a tracked env file or one a project rule brings back would
// carry the values into the task's commits); it is never reached through a
// link, and a link, folder or special file in its place is left alone.
// Blocking: run it on the git queue. True when the file was written.
bool write(const Project &project, const TaskItem &task);

} // namespace CopyEnvFile
