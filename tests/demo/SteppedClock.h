#pragma once

// A clock for the demonstration that a test moves by hand: time only
// passes when the test says so, and every wake-up that falls due on the way
// is called in order, at its own time.

#include "Demo/DemoClock.h"

#include <QDateTime>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

struct SteppedTime
{
    double now = 0;
    std::optional<double> dueAt;
    std::function<void()> due;

    // Moves time on by `seconds`, calling each wake-up due by then.
    void advance(double seconds)
    {
        const double end = now + seconds;
        while (due && dueAt && *dueAt <= end + 1e-6) {
            now = *dueAt;
            std::function<void()> call = std::move(due);
            due = nullptr;
            dueAt.reset();
            call();
        }
        now = end;
    }
    // Moves to the given time.
    void advanceTo(double seconds) { advance(seconds - now); }
    // Calls wake-ups until none is pending (at most `limit` seconds on);
    // answers the time then.
    double runOut(double limit = 600)
    {
        const double end = now + limit;
        while (due && dueAt && *dueAt <= end)
            advanceTo(*dueAt);
        return now;
    }
    bool pending() const { return static_cast<bool>(due); }
    // The store's clock, following this time from a fixed start.
    QDateTime date() const
    {
        return QDateTime(QDate(2026, 12, 16), QTime(2, 36, 12), Qt::UTC).addMSecs(std::llround(now * 1000));
    }
};

class SteppedClock final : public DemoClock
{
public:
    explicit SteppedClock(SteppedTime &time) : m_time(time) {}
    ~SteppedClock() override { stop(); }

    void wakeAfter(double seconds, std::function<void()> due) override
    {
        m_time.dueAt = m_time.now + seconds;
        m_time.due = std::move(due);
    }
    void stop() override
    {
        m_time.dueAt.reset();
        m_time.due = nullptr;
    }

private:
    SteppedTime &m_time;
};
