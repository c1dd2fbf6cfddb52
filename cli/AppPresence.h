#pragma once

#include <string>

// Whether an app serves the data folder, as told by the lock every running
// app holds on "app.lock" there.
enum class AppPresence {
    Serving, // somebody holds the lock
    Closed,  // the lock was free, or the file is missing where an app makes it
    Unknown, // the check could not run; act as if an app might answer
};

AppPresence probeApp(const std::string &dataFolder);

// The same for a task's request folder: the data folder's lock, and, where
// a sandbox hides the data folder, the lock the app holds beside the
// request folder itself (in the copy's ".varnel"). Serving when either is
// held; an agent can only fake the second for its own tool, which then
// waits for its answer as it would for a live app.
AppPresence probeApp(const std::string &dataFolder, const std::string &requestFolder);
