/*
 * Paints the ruler's marks from parsed ticks and separately works out the current block's two
 * bars, both through RulerRule::bars() at the item's present size. New ticks affect both, while a
 * new current block only moves the bars and a new colour only repaints.
 */
#include "DiffRulerMarks.h"

#include <QPainter>

DiffRulerMarks::DiffRulerMarks(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The bars are computed from the item's size, so a resize has to place them again.
    connect(this, &QQuickItem::widthChanged, this, &DiffRulerMarks::placeCurrent);
    connect(this, &QQuickItem::heightChanged, this, &DiffRulerMarks::placeCurrent);
}

void DiffRulerMarks::placeCurrent()
{
    // Both start empty, so a block without a tick, or without one kind of bar, clears what the
    // previous block left.
    QRectF deleted;
    QRectF added;
    for (const RulerRule::Tick &t : std::as_const(m_ticks)) {
        if (t.block != m_current)
            continue;
        for (const RulerRule::Bar &bar : RulerRule::bars({t}, m_current, width(), height()))
            (bar.deleted ? deleted : added) = QRectF(bar.x, bar.y, bar.width, bar.height);
        break;
    }
    // Unchanged bars emit nothing, which spares bindings on them needless work.
    if (deleted == m_currentDeleted && added == m_currentAdded)
        return;
    m_currentDeleted = deleted;
    m_currentAdded = added;
    Q_EMIT currentBarsChanged();
}

void DiffRulerMarks::setTicks(const QVariant &ticks)
{
    QList<RulerRule::Tick> next = RulerRule::ticksFrom(ticks);
    // Kept even when the parsed ticks are equal, so ticks() returns the value last set.
    m_value = ticks;
    if (next == m_ticks)
        return;
    m_ticks = std::move(next);
    Q_EMIT ticksChanged();
    placeCurrent();
    update();
}

void DiffRulerMarks::setCurrent(int current)
{
    if (current == m_current)
        return;
    m_current = current;
    Q_EMIT currentChanged();
    placeCurrent();
}

void DiffRulerMarks::setDeletedColor(const QColor &color)
{
    if (color == m_deleted)
        return;
    m_deleted = color;
    Q_EMIT colorsChanged();
    update();
}

void DiffRulerMarks::setAddedColor(const QColor &color)
{
    if (color == m_added)
        return;
    m_added = color;
    Q_EMIT colorsChanged();
    update();
}

void DiffRulerMarks::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // (no block is current here: see currentDeletedBar)
    for (const RulerRule::Bar &bar : RulerRule::bars(m_ticks, -1, width(), height())) {
        QColor color = bar.deleted ? m_deleted : m_added;
        // Opacity scales the colour's own alpha: 0.5 on a half-transparent colour gives 0.25.
        color.setAlphaF(float(color.alphaF() * bar.opacity));
        painter->setBrush(color);
        painter->drawRoundedRect(QRectF(bar.x, bar.y, bar.width, bar.height), 1, 1);
    }
}
