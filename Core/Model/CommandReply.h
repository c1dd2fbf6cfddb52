#pragma once

#include <QString>

// The answer of one bridge command: whether it did what was asked, and the
// Portuguese text the agent sees (on failure: why, and what to run next).
struct CommandReply
{
    bool ok = false;
    QString text;
    bool operator==(const CommandReply &) const = default;
};

// What the app knows of a request that came through a request file, beside
// its command.
struct BridgeCall
{
    // Names the request across restarts of the app: the folder it came
    // through and its own id. What the request makes is saved with it, so
    // that an app that ended before it answered can tell what was made.
    QString key;
    // An app claimed the request and ended before it answered; this one
    // answers it now.
    bool resumed = false;
};
