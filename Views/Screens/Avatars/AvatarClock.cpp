#include "AvatarClock.h"

#include "AvatarLayerItem.h"

AvatarClock &AvatarClock::shared()
{
    static AvatarClock *clock = new AvatarClock; // lives with the process
    return *clock;
}

AvatarClock::AvatarClock()
{
    m_clock.start();
    // Two frames of a 60 Hz display: an avatar's moves are a few pixels
    // (a blink still shows in four steps), and every frame an avatar asks
    // for redraws the whole window.
    m_timer.setInterval(33);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AvatarClock::tick);
}

void AvatarClock::add(AvatarLayerItem *item)
{
    if (m_items.contains(item))
        return;
    m_items.append(item);
    if (!m_timer.isActive())
        m_timer.start();
}

void AvatarClock::remove(AvatarLayerItem *item)
{
    m_items.removeOne(item);
    if (m_items.isEmpty())
        m_timer.stop();
}

void AvatarClock::tick()
{
    const double t = now();
    for (AvatarLayerItem *item : std::as_const(m_items))
        item->tick(t);
}
