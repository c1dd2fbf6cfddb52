#pragma once

// Copying the files a project lists (local settings, development keys) from
// its main checkout into a new task copy. Only what lies inside the project,
// with links resolved, is read; the copy is written one folder at a time
// without following any link, and nothing there is ever overwritten. What
// was copied is kept out of the task's commits, or removed again when git
// cannot be made to ignore it.

#include <QString>
#include <QStringList>

namespace TaskCopyFiles {

// Copies each listed path (relative to both folders) that exists in the
// project and not yet in the copy; a folder is copied whole. Skips paths with
// "..", paths that lead out of the project, special files and links to
// folders inside a copied folder. Adds "/path" for every copied path to the
// repository's exclude file and returns the paths copied and ignored by git,
// as "a/b". Blocking: run it on the git queue.
QStringList copyProjectFiles(const QStringList &paths, const QString &projectFolder, const QString &copyFolder);

} // namespace TaskCopyFiles
