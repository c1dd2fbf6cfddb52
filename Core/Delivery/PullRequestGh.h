#pragma once

// The looks at a followed pull request through the GitHub command line gh:
// its state, head commit, trusted comments and CI checks, and the tail of a
// failed check's log. gh never prompts here and every run has a time-out;
// any failure (gh missing, not logged in, offline) gives nothing. Every
// call blocks while gh runs: call it on a worker, never on the GUI thread.

#include "Delivery/PullRequestStatus.h"

#include <QString>

#include <optional>

namespace PullRequests {

// True for an address gh may be given: http(s), a host, a "/pull/" path.
// Anything else (an empty text, text that starts like an option) is never
// passed on.
bool followableURL(const QString &url);

// One look at the pull request: `gh pr view` for its state and comments,
// then `gh pr checks` for its checks (falling back to the view's
// "statusCheckRollup" when the table gives none). Nothing when gh is
// missing, the address is not followable, or the view fails.
std::optional<Status> status(const QString &url, const QString &repo);

// The tail of the failed run's log named by a check's link; nothing
// without a run id in the link or when gh fails.
std::optional<QString> failedLog(const QString &link, const QString &repo);

// Time-outs of the gh runs, in seconds.
constexpr double viewTimeoutSeconds = 30;
constexpr double logTimeoutSeconds = 60;

} // namespace PullRequests
