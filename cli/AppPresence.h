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
