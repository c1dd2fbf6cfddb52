/*
 * Runs one single-shot timer for as long as at least one listener is counted, and signals each
 * tick to all of them. SecondTimer objects join and leave through setRunning() and pass the tick
 * on as their own signal.
 */
#include "Design/SecondClock.h"

#include <QDateTime>

SecondClock &SecondClock::shared()
{
    static SecondClock *clock = new SecondClock; // lives with the process
    return *clock;
}

SecondClock::SecondClock()
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Armed again from the current time, so late ticks do not add up to a drift.
        arm();
        Q_EMIT ticked();
    });
}

void SecondClock::arm()
{
    // A few milliseconds past the whole second, so a text worked out from
    // the wall clock has turned over by then.
    const qint64 ms = QDateTime::currentMSecsSinceEpoch() % 1000;
    m_timer.start(int(1000 - ms + 5));
}

void SecondClock::listen()
{
    if (m_listening++ == 0)
        arm();
}

void SecondClock::leave()
{
    if (m_listening > 0 && --m_listening == 0)
        m_timer.stop();
}

SecondTimer::SecondTimer(QObject *parent) : QObject(parent) {}

SecondTimer::~SecondTimer()
{
    // Gives back its place in the count, or the clock would tick on without a listener.
    if (m_running)
        SecondClock::shared().leave();
}

void SecondTimer::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    SecondClock &clock = SecondClock::shared();
    if (running) {
        clock.listen();
        connect(&clock, &SecondClock::ticked, this, &SecondTimer::triggered);
    } else {
        disconnect(&clock, &SecondClock::ticked, this, &SecondTimer::triggered);
        clock.leave();
    }
    Q_EMIT runningChanged();
}
