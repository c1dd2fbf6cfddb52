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
