#pragma once

#include "Avatars/GazeMath.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class AvatarLayerItem;
class QQuickWindow;

// Turns every live avatar toward the pointer while it is near. One watcher
// per window that shows such an avatar (an event filter on the window);
// poses change at most 30 times a second, on the main thread, the newest
// pointer position kept for the next change.
class AvatarGazeTracker : public QObject
{
    Q_OBJECT

public:
    static AvatarGazeTracker &shared();

    void add(AvatarLayerItem *item);
    void remove(AvatarLayerItem *item);
    // Brings the window watchers in line with the registered avatars.
    void sync();

    // The pointer is at `point` (window coordinates) in `window`: every
    // avatar there takes its pose. Also what tests call.
    void aim(QQuickWindow *window, QPointF point);
    // The pointer left `window`: its avatars go back to rest.
    void leave(QQuickWindow *window);

    qsizetype watchedWindows() const { return m_windows.size(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AvatarGazeTracker();
    void flush();

    QList<QPointer<AvatarLayerItem>> m_items;
    QList<QPointer<QQuickWindow>> m_windows;
    GazeThrottle m_throttle;
    QElapsedTimer m_clock;
};
