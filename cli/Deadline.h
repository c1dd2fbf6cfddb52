#pragma once

#include <chrono>

using SteadyClock = std::chrono::steady_clock;

// The moment `seconds` after `start`; a limit of zero or less is `start` itself
// and a limit too large to represent never comes.
inline SteadyClock::time_point deadlineAfter(SteadyClock::time_point start, double seconds)
{
    if (!(seconds > 0))
        return start;
    const double room = std::chrono::duration<double>(SteadyClock::time_point::max() - start).count();
    if (seconds >= room)
        return SteadyClock::time_point::max();
    return start + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
}
