#pragma once

// Taking back a task copy that was just made for a task that then could
// not be made: its folder and its branch go, so a failed start leaves
// nothing behind in the project. Only what the attempt itself made is
// removed: the folder only inside the task-copies folder (links removed,
// never followed), the branch only while it still points at the commit it
// was made at.

#include <QString>

namespace CopyDiscard {

// Blocking (git); run it on the git queue. Failures are ignored: what
// cannot be removed is left for the leftover cleanup.
void discard(const QString &repo, const QString &branch, const QString &path, const QString &startCommit);

} // namespace CopyDiscard
