/*
 * Turns the pointer events of the windows that hold registered avatars into poses for those
 * avatars. Registering or removing an avatar runs sync, which makes the filtered windows match the
 * windows the avatars are in now. A pointer move seen by the filter passes the throttle, which
 * either lets it go straight to aim or has flush pick it up later, while a pointer leaving a
 * window sends its avatars back to rest.
 */
#include "AvatarGazeTracker.h"

#include "AvatarLayerItem.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QTimer>

AvatarGazeTracker &AvatarGazeTracker::shared()
{
    static AvatarGazeTracker *tracker = new AvatarGazeTracker; // lives with the process
    return *tracker;
}

AvatarGazeTracker::AvatarGazeTracker()
{
    m_clock.start();
}

void AvatarGazeTracker::add(AvatarLayerItem *item)
{
    if (!m_items.contains(item))
        m_items.append(item);
    sync();
}

void AvatarGazeTracker::remove(AvatarLayerItem *item)
{
    if (m_items.removeAll(item) > 0)
        sync();
}

void AvatarGazeTracker::sync()
{
    // Avatars already destroyed read as null here. One without a window is dropped too, so only
    // another add brings it back.
    m_items.removeIf([](const QPointer<AvatarLayerItem> &item) { return !item || !item->window(); });
    QList<QQuickWindow *> wanted;
    for (const QPointer<AvatarLayerItem> &item : std::as_const(m_items))
        if (!wanted.contains(item->window()))
            wanted.append(item->window());
    // Walked from the end, so removing an entry does not shift the ones still to be checked.
    for (qsizetype i = m_windows.size() - 1; i >= 0; --i) {
        QQuickWindow *window = m_windows[i];
        if (window && wanted.contains(window))
            continue;
        if (window)
            window->removeEventFilter(this);
        m_windows.removeAt(i);
    }
    for (QQuickWindow *window : std::as_const(wanted)) {
        if (m_windows.contains(window))
            continue;
        window->installEventFilter(this);
        m_windows.append(window);
    }
}

bool AvatarGazeTracker::eventFilter(QObject *watched, QEvent *event)
{
    auto *window = qobject_cast<QQuickWindow *>(watched);
    if (!window)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::Enter: {
        if (QGuiApplication::applicationState() != Qt::ApplicationActive)
            break;
        // All three event types above derive from QSinglePointEvent in Qt 6, which is what makes
        // this cast valid.
        const auto *pointer = static_cast<QSinglePointEvent *>(event);
        const QPointF point = pointer->scenePosition();
        bool flushNeeded = false;
        if (m_throttle.moved(m_clock.nsecsElapsed() / 1e9, {window, point}, &flushNeeded))
            aim(window, point);
        else if (flushNeeded)
            QTimer::singleShot(int(GazeThrottle::interval * 1000), this, &AvatarGazeTracker::flush);
        break;
    }
    case QEvent::Leave:
        m_throttle.left();
        leave(window);
        break;
    default:
        break;
    }
    // False lets the event travel on to the window: the tracker only listens.
    return false;
}

void AvatarGazeTracker::flush()
{
    const std::optional<GazeThrottle::Move> due = m_throttle.flush(m_clock.nsecsElapsed() / 1e9);
    if (!due)
        return;
    // The stored window is matched against those still watched, so a late flush does not aim in a
    // window no longer among them.
    for (const QPointer<QQuickWindow> &window : std::as_const(m_windows))
        if (window == due->window)
            aim(window, due->point);
}

void AvatarGazeTracker::aim(QQuickWindow *window, QPointF point)
{
    for (const QPointer<AvatarLayerItem> &item : std::as_const(m_items)) {
        if (!item || item->window() != window)
            continue;
        const bool shown = item->live() && item->isVisible();
        // Mapped to the scene because the pointer's position is in scene coordinates too.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        item->look(shown ? Gaze::pose(point, centre, item->size()) : GazePose(), true);
    }
}

void AvatarGazeTracker::leave(QQuickWindow *window)
{
    for (const QPointer<AvatarLayerItem> &item : std::as_const(m_items))
        if (item && item->window() == window)
            item->look(GazePose(), true);
}
