#pragma once

// Task copies whose ".git" no longer leads to their project's repository: a
// pointer to a folder that is gone (the project moved, its record of the
// copy removed) or to anything but the project's own .git. The app runs no
// git there, so no step is saved and no change shows; on start each task's
// copy is looked at once, and the person is told which file is wrong, what
// is still kept and how to mend it.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

class AppStore;

namespace BrokenCopies {

// A task's copy and its project, as the store holds them.
struct Copy
{
    QString title;
    QString worktree;
    QString branch;
    QString project; // the project's checkout
};

// Whether the project's repository still has the branch. Blocking (git).
bool branchKept(const QString &project, const QString &branch);

// What the person is told of each copy found broken, in order; empty when
// none is. Blocking (reads small files, asks git of the branches); run it
// on the git queue.
QStringList find(const QList<Copy> &copies);

// Queues find() on the store's git queue for every task with a copy (not
// archived, not a demonstration), and puts what it finds in the error
// alert, after any message already there.
void checkAtStart(AppStore &store);

} // namespace BrokenCopies
