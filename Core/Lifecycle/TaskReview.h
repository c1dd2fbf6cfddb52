#pragma once

// Marking one task as reviewed: the user has seen what its agent did, so
// it leaves the review list and goes back to idle.

#include <QUuid>

class AppStore;

namespace TaskReview {

// Turns the task to idle and saves the state, only while it waits for
// review; any other task (or none with that id) is left as it is. True
// when the task was marked.
bool markReviewed(AppStore &store, const QUuid &taskID);

} // namespace TaskReview
