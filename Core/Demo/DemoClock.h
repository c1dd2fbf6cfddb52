#pragma once

// The clock the demonstration's story keeps its pauses on. The app's clock
// is a precise timer on the monotonic clock; tests drive one of their own
// and step time without sleeping. One wake-up is pending at a time.
// Main thread only.

#include <functional>
#include <memory>

class DemoClock
{
public:
    DemoClock() = default;
    DemoClock(const DemoClock &) = delete;
    DemoClock &operator=(const DemoClock &) = delete;
    virtual ~DemoClock() = default;

    // Calls `due` once, `seconds` from now, on the main thread; a wake-up
    // still pending is replaced.
    virtual void wakeAfter(double seconds, std::function<void()> due) = 0;
    // Drops the pending wake-up, if any: it is never called.
    virtual void stop() = 0;

    // The app's clock.
    static std::unique_ptr<DemoClock> timer();
};
