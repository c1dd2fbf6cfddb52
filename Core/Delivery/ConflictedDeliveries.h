#pragma once

// The three ways out of a delivery that stopped on conflicts and left the
// merge in progress in the project checkout: finish it with the user's
// choices, undo it, or undo it and ask the task's agent to merge and
// resolve in its own copy. Main thread; git work runs on the store's git
// queue.

#include "Delivery/ConflictPieces.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class AppStore;

namespace ConflictedDeliveries {

// Completes the merge and marks the task delivered; answers nothing on
// success, else the sentence to show (the merge then stays in progress).
QCoro::Task<std::optional<QString>> finishConflictMerge(AppStore *store, QUuid taskID,
                                                        QMap<QString, QString> resolved,
                                                        QMap<QString, Conflicts::Choice> wholeFile, bool archive);

// Queues the undo of the merge on the git queue and returns at once. Only a
// merge this app started for this task is undone: one whose incoming commit
// is the task branch's tip and whose message is the app's.
void abortConflictMerge(AppStore &store, const QUuid &taskID);

// Blocking form of the undo (on the git queue): true when a merge of the
// task branch was in progress and is now undone.
bool abortIfOurs(const QString &repo, const QString &taskBranch);

// Undoes the merge and sends the task's agent the request to merge the
// target into its copy and resolve the conflicts there; shows the task.
void askAgentToResolve(AppStore &store, const QUuid &taskID, const QString &target, const QStringList &files);

// The request sent to the agent (control characters of outside text
// removed).
QString resolveRequest(const QString &target, const QStringList &files);

} // namespace ConflictedDeliveries
