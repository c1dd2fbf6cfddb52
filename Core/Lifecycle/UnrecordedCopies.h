#pragma once

// Task copies that lost their task record: an app that ended between making
// a copy and saving the state that holds its task leaves the copy and its
// branch in the project with nothing in the state pointing at them. On start
// every project's worktrees are looked at once. A copy the app made (inside
// its task-copies folder, on a branch "varnel/…") that no task names is
// taken back when it is pristine: no file changed or added, no commit that
// no other branch or tag holds. Anything else is kept where it is and
// reported: no work is ever deleted here (the cleanup sheet lists it).

#include <QList>
#include <QSet>
#include <QString>

class AppStore;

namespace UnrecordedCopies {

// A project repository and what the task records name in it.
struct Repository
{
    QString path;
    QSet<QString> knownPaths;    // task copies, in Cleanup::normalised form
    QSet<QString> knownBranches; // the tasks' branches
};

struct Found
{
    QString repo;
    QString path;         // empty for a branch whose copy was never made
    QString branch;       // the short name, "varnel/…"
    bool removed = false; // pristine: its folder and its branch are gone
};

// Blocking (git); run it on the git queue. Also takes back a task branch
// that no worktree has and no task names when it never moved from the
// commit it was made at (its making was cut off before the copy).
QList<Found> settle(const QList<Repository> &repos);

// What the person is told of the copies that were kept; empty when none was.
QString keptNotice(const QList<Found> &found);

// Queues settle() on the store's git queue with the projects and tasks the
// store holds now (call it right after the state is loaded, before any
// task can be made), then reports the copies that were kept.
void settleAtStart(AppStore &store);

} // namespace UnrecordedCopies
