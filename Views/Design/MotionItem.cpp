#include "Design/MotionItem.h"

#include "Design/MotionClock.h"
#include "Design/MotionPane.h"

#include <QQuickWindow>

#include <cmath>

MotionItem::MotionItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
    m_start = MotionClock::shared().now();
}

MotionItem::~MotionItem()
{
    MotionClock::shared().remove(this);
    delete m_pane.data();
}

void MotionItem::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    Q_EMIT runningChanged();
    follow();
    repaint();
}

void MotionItem::setOwnWindow(bool own)
{
    if (own == m_ownWindow)
        return;
    m_ownWindow = own;
    Q_EMIT ownWindowChanged();
    placePane();
}

MotionPane *MotionItem::pane() const
{
    return m_inPane && m_pane && m_pane->showing() ? m_pane.data() : nullptr;
}

void MotionItem::restart()
{
    m_start = MotionClock::shared().now();
    m_shownStep = -1;
    repaint();
}

double MotionItem::seconds() const
{
    return std::max(0.0, MotionClock::shared().now() - m_start);
}

void MotionItem::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    follow();
}

void MotionItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        follow();
    // A hidden item was not drawn while it changed: it is as it is now.
    if (change == ItemVisibleHasChanged && value.boolValue)
        update();
}

void MotionItem::follow()
{
    const bool move = m_running && isVisible() && window() && isComponentComplete();
    if (move != m_registered) {
        m_registered = move;
        if (move && stepsOnClock())
            MotionClock::shared().add(this);
        else
            MotionClock::shared().remove(this);
        Q_EMIT movingChanged();
    }
    placePane();
}

bool MotionItem::onScreen() const
{
    return MotionPane::onScreen(this);
}

void MotionItem::tick(double now)
{
    if (!keepsRunning(now - m_start)) {
        setRunning(false);
        return;
    }
    if (!onScreen())
        return;
    // One picture per step of the clock, whenever the tick lands.
    const qint64 step = qint64(std::floor((now - m_start) * 1000.0 / MotionClock::intervalMs));
    if (step == m_shownStep)
        return;
    m_shownStep = step;
    repaint();
}

void MotionItem::repaint()
{
    if (m_inPane && m_pane)
        m_pane->redraw();
    // A hidden item asks for no frame: the window would draw one all the
    // same, and a hidden clock changes every second (it is drawn anew once
    // shown).
    else if (isVisible())
        update();
}

void MotionItem::paint(QPainter *painter)
{
    if (m_inPane)
        return; // the pane draws it
    paintFrame(painter, seconds());
}

void MotionItem::placePane()
{
    // Placed again before and after each frame of the main window (its
    // items may move, fade or be covered only in a frame), not at each tick.
    const bool wanted = m_ownWindow && m_registered && window();
    if (wanted && m_pane && m_pane->parent() != window())
        dropPane();
    if (wanted && !m_pane) {
        m_pane = new MotionPane(window(), [this](QPainter *p) { paintFrame(p, seconds()); });
        connect(m_pane, &MotionPane::mainFrameDone, this, &MotionItem::placePane);
        connect(window(), &QQuickWindow::afterAnimating, m_pane, [this] { placePane(); });
    }
    QRect shown;
    QPointF origin;
    if (!wanted || !MotionPane::fits(this, shown, origin)) {
        if (m_pane)
            m_pane->place(QRect(), QPointF());
        if (m_inPane) {
            m_inPane = false;
            update();
        }
        return;
    }
    m_pane->place(shown, origin, shape());
    if (!m_inPane) {
        m_inPane = true;
        update(); // the scene leaves the loop's place to the pane
    }
}

void MotionItem::dropPane()
{
    delete m_pane.data();
    if (m_inPane) {
        m_inPane = false;
        update();
    }
}
