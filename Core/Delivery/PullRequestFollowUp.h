#pragma once

// Following the pull requests that tasks were delivered as. About once a
// minute (the store's tick) each followed task's pull request is looked at
// through gh: its status is kept for the task screen's badge; newly failed
// checks and new comments from the repository's own people are typed into
// the task's agent terminal, once each; and a merged or closed pull request
// ends the following, archiving the task when the user wants that. The user
// can also push the agent's newer steps into the open pull request.
// Everything here runs on the main thread; gh and git run on workers.

#include "Foundation/InstalledService.h"
#include "Model/TaskItem.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class AppStore;

// Informational desktop notifications about a task (a pull request merged
// or closed). The app installs its notifier; until then nothing is shown.
class PullRequestNotices : public InstalledService<PullRequestNotices>
{
public:
    ~PullRequestNotices() override;
    static PullRequestNotices &fallback();

    virtual void info(const TaskItem &task, const QString &title, const QString &body) = 0;
};

namespace PullRequestFollowUp {

// Makes the store's tick follow pull requests.
void install(AppStore &store);

// One pass: starts a look for every followed task whose look is not still
// running, and returns at once. A followed task has a pull-request address,
// is not archived, is not a demo task and still has its project.
// The tasks whose pull request is being looked at now (one look at a time
// per task).
QSet<QUuid> &checking(AppStore &store);

void watchPullRequests(AppStore &store);

// The same pass; resolves once every look it started has ended (for tests
// and for a caller that must know the outcome).
QCoro::Task<void> watchPullRequestsNow(AppStore *store);

// Saves the task's current state as a step, squashes its newest step onto
// its branch and pushes the branch to the open pull request. Nothing on
// success, else the sentence for the user.
QCoro::Task<std::optional<QString>> updatePullRequest(AppStore *store, QUuid taskID);

} // namespace PullRequestFollowUp
