#pragma once

// The copy of a Maestro's team member, whose commands run in a sandbox that
// keeps every branch and the shared git folder's names read-only: it works
// on a detached HEAD, the app moves its branch after its commits, and the
// names it adds to the shared git folder are taken away again.

#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoroTask>

class AppStore;

namespace MemberCopies {

// Readies a new member copy of the person's checkout `repo`: HEAD detached,
// the shared git folder's names remembered. Blocking: on the git queue.
// Throws GitError.
void prepare(const QString &repo, const QString &copy);

// Before a member's step or delivery: its branch is moved forward to its
// commits, and whatever it added to the shared git folder is removed and
// told. Does nothing for any other task; never fails.
QCoro::Task<void> tidy(QPointer<AppStore> store, QUuid taskID);

} // namespace MemberCopies
