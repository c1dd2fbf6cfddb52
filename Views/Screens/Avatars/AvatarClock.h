#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class AvatarLayerItem;

// The one clock every moving avatar reads, and the one timer that redraws
// them: it runs only while some avatar is live and shown, so still or
// hidden avatars cost nothing, and each tick skips avatars outside their
// window's view.
class AvatarClock : public QObject
{
    Q_OBJECT

public:
    static AvatarClock &shared();

    // Seconds since the clock began.
    double now() const { return m_frozen >= 0 ? m_frozen : m_clock.nsecsElapsed() / 1e9; }
    // Holds the clock at `seconds` (a negative value lets it run again), so a
    // picture of moving avatars is the same every time: for screen tests.
    void freeze(double seconds) { m_frozen = seconds; }

    void add(AvatarLayerItem *item);
    void remove(AvatarLayerItem *item);
    qsizetype moving() const { return m_items.size(); }

private:
    AvatarClock();
    void tick();

    QElapsedTimer m_clock;
    double m_frozen = -1;
    QTimer m_timer;
    QList<AvatarLayerItem *> m_items;
};
