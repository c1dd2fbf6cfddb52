#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

class MotionItem;

// The one clock every decorative loop of the app steps on (spinners, rings,
// activity bars, pulses, the notch's comet). It ticks a few times a second,
// only while some loop is running and shown, and all of them step on the
// same tick: a loop drawn in the scene then costs a few frames a second in
// all, not one frame at the display's rate each, and a loop drawn in a pane
// of its own costs its few pixels on each tick.
class MotionClock : public QObject
{
    Q_OBJECT

public:
    // Eight steps a second: a turn of a spinner shows in a dozen steps.
    static constexpr int intervalMs = 125;

    static MotionClock &shared();

    // Seconds since the clock began.
    double now() const { return m_frozen >= 0 ? m_frozen : m_clock.nsecsElapsed() / 1e9; }
    // Holds the clock at `seconds` (a negative value lets it run again), so
    // a picture of running loops is the same every time: for screen tests.
    void freeze(double seconds) { m_frozen = seconds; }

    void add(MotionItem *item);
    void remove(MotionItem *item);
    // How many loops step on it now; whether its timer runs.
    qsizetype running() const { return m_items.size(); }
    bool ticking() const { return m_timer.isActive(); }

Q_SIGNALS:
    // After each step, once every loop has taken it.
    void ticked();

private:
    MotionClock();
    void tick();

    QElapsedTimer m_clock;
    double m_frozen = -1;
    QTimer m_timer;
    QList<MotionItem *> m_items;
};
