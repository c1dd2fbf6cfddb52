/*
 * Steps the registered loops from one timer that runs only while the list has entries.
 */
#include "Design/MotionClock.h"

#include "Design/MotionItem.h"

MotionClock &MotionClock::shared()
{
    static MotionClock *clock = new MotionClock; // lives with the process
    return *clock;
}

MotionClock::MotionClock()
{
    m_clock.start();
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &MotionClock::tick);
}

void MotionClock::add(MotionItem *item)
{
    // Duplicates are refused because remove() takes out a single entry.
    if (m_items.contains(item))
        return;
    m_items.append(item);
    if (!m_timer.isActive())
        m_timer.start();
}

void MotionClock::remove(MotionItem *item)
{
    m_items.removeOne(item);
    if (m_items.isEmpty())
        m_timer.stop();
}

void MotionClock::tick()
{
    // Read once, so all items in this pass get the same time.
    const double t = now();
    // An item may leave the clock while it steps.
    const QList<MotionItem *> items = m_items;
    // Checked against the live list before the pointer is used, since an earlier step may have
    // removed it.
    for (MotionItem *item : items)
        if (m_items.contains(item))
            item->tick(t);
    Q_EMIT ticked();
}
