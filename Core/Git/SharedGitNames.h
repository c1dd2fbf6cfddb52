#pragma once

#include <QString>
#include <QStringList>

// The top of a repository's shared git folder is the person's own checkout's
// git folder. A team member's sandbox can keep only the names that exist
// read-only, so a member can still add a name there (a MERGE_HEAD, a
// shallow list, a rebase folder) that the person's git then reads. What the
// folder held when a member's task started is remembered, and before each
// of its steps and deliveries anything new is taken away again. Names the
// person's and the app's routine git work leaves there (FETCH_HEAD,
// ORIG_HEAD, the commit message, lock files, a merge the app began) are
// left alone. Kept in memory: what was remembered is lost when the app
// quits, and the next look remembers afresh. Blocking: call it on the git
// queue.
namespace SharedGitNames {

// Adds what the shared folder of the person's checkout `repo` holds now to
// what it may hold. Throws nothing.
void remember(const QString &repo);

// Removes (never through a link) every entry at the top of the shared
// folder that it did not hold when remembered; the names removed, sorted.
// A folder never remembered is remembered now, and nothing is removed.
// Throws nothing.
QStringList sweep(const QString &repo);

// What the person is told about the names taken away.
QString notice(const QString &taskTitle, const QStringList &names);

} // namespace SharedGitNames
