/*
 * Runs the demonstration's pauses on a single-shot Qt timer that holds one callback at a time.
 */
#include "Demo/DemoClock.h"

#include <QTimer>

#include <cmath>

namespace {

class TimerClock final : public DemoClock
{
public:
    TimerClock()
    {
        m_timer.setSingleShot(true);
        // Coarse timers may stretch a pause by 5%; the story's timing is
        // part of what it shows.
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Taken out of the member before the call, so that a callback which asks for the next
            // wake-up does not have it overwritten.
            std::function<void()> due = std::move(m_due);
            m_due = nullptr;
            if (due)
                due();
        });
    }

    void wakeAfter(double seconds, std::function<void()> due) override
    {
        m_due = std::move(due);
        // 1.5 gives 1500 ms; negative, infinite and NaN pauses become 0, which fires on the next
        // pass of the event loop.
        const double ms = std::isfinite(seconds) ? std::max(0.0, seconds * 1000.0) : 0.0;
        m_timer.start(static_cast<int>(std::lround(ms)));
    }

    void stop() override
    {
        m_timer.stop();
        m_due = nullptr;
    }

private:
    QTimer m_timer;
    std::function<void()> m_due;
};

} // namespace

std::unique_ptr<DemoClock> DemoClock::timer()
{
    return std::make_unique<TimerClock>();
}
