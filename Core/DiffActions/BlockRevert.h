#pragma once

// Undoing one changed block of a step in the task copy: the block is cut
// as a patch with three lines of context, applied in reverse by git, and the
// result is kept as the task's next manual step (the copy's state before
// is kept as a step too; see CopyChange.h).

#include "Store/StoreParts.h"

#include <QString>
#include <QUuid>

class DiffDoc;
struct TaskItem;

namespace BlockRevert {

// Unchanged lines kept around a reverted block.
inline constexpr int context = 3;

// Whether the review offers to undo single blocks of this task at all
// (never in a Maestro or demo task, where no step would keep the undo).
bool offeredFor(const TaskItem &task);

// Whether a block of this document may be undone now: the task allows it,
// the whole-file document has arrived (`docReady`) and the document can be
// cut into patches.
bool canRevert(const TaskItem &task, const DiffDoc &doc, bool docReady);

// "Desfez um trecho de <path> (<label>)"
QString summary(const QString &path, const QString &label);
// The alert when the undo fails, with the error's description.
QString failureText(const QString &path, const QString &reason);

// Undoes the block in the task's copy and keeps the result as a step;
// returns at once. Does nothing for a task that is gone, a Maestro or demo
// task, a document that cannot be cut or an index that is not a block.
// Refused (with an alert) while the agent works; a failure shows
// failureText() and changes nothing.
void revertBlock(const StoreParts &store, const QUuid &taskID, const DiffDoc &doc, int block);

} // namespace BlockRevert
