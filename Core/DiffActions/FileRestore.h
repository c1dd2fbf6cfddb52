#pragma once

// Putting one file of a task copy back as it was at an earlier commit: as
// before the task began (the task's base commit) or as before a step (the
// step's parent). The change is kept between two manual steps (see
// CopyChange.h).

#include <QString>
#include <QUuid>

class AppStore;

namespace FileRestore {

// "como estava antes da tarefa"
QString beforeTaskLabel();
// "antes do passo <n>"
QString beforeStepLabel(qint64 index);

// The note of the step that keeps a restore: "Voltou <path> pra <label>".
QString summary(const QString &path, const QString &label);

// Makes the file `path` (relative to the task copy) equal to its version at
// `commit`: its bytes and its mode (plain, executable or a symbolic link),
// creating missing folders; a file the commit does not hold is deleted.
// Nothing is touched unless git has answered what the commit holds: a
// failing git never deletes the file. Never follows a link planted in the
// copy and never writes outside it. Blocks (git): call it on the git
// queue. Throws GitError with a Portuguese sentence.
void writeFile(const QString &path, const QString &commit, const QString &worktree);

// Restores the file in the task's copy from the commit and saves the result
// as the task's next manual step; returns at once. A failure shows "Não deu
// pra voltar <path>." and the reason in the store's error alert.
void restoreFile(AppStore &store, const QUuid &taskID, const QString &path, const QString &commit,
                 const QString &label);

} // namespace FileRestore
