#pragma once

// Removing task copies without losing anything: what a copy holds that no
// step has saved is first saved as a step (a commit kept by a ref of the
// project's repository), and folders are only ever deleted inside the
// app's own task-copies folder, checked with links resolved; a link is
// removed itself and never followed.

#include "Model/TaskItem.h"

#include <QString>

#include <optional>

namespace TaskCopies {

// True when the folder lies strictly inside the task-copies folder, with
// every link in its path resolved (a link pointing elsewhere is outside).
bool insideCopiesFolder(const QString &path);

// True when `path` itself is a link that lies in the task-copies folder.
bool isLinkInCopiesFolder(const QString &path);

// Saves what the copy holds beyond its last step (or, for a copy without a
// task, beyond its HEAD) as a step commit. True when there was nothing to
// save or it was saved; false when it could not be saved. Blocking.
bool preserve(const QString &path, const std::optional<TaskItem> &task);

// Deletes the folder with everything inside, only inside the task-copies
// folder and without following links. Blocking; failures are ignored.
void deleteFolder(const QString &path);

// git worktree remove --force and prune in the repository, after saving
// the copy; the folder is deleted when it still exists. Returns false when
// the copy was left in place because its work could not be saved.
bool removeCopy(const QString &path, const std::optional<QString> &repo, const std::optional<TaskItem> &task);

} // namespace TaskCopies
