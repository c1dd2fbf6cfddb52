// Monotonic time and short sleeps.
#pragma once

#include <cerrno>
#include <ctime>

namespace vpty {

// Reads the monotonic clock, so differences between two calls are unaffected by changes to the
// wall clock.
inline double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

inline void sleepMilliseconds(long ms)
{
    timespec pause{ms / 1000, (ms % 1000) * 1000 * 1000};
    // nanosleep writes the unslept remainder back into pause, so after a signal the loop waits
    // only for what is left.
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) { }
}

} // namespace vpty
