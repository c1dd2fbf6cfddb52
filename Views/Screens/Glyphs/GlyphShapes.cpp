/*
 * Draws a glyph's outline as a stroke, up to the fraction set by `trim`. The base class does the
 * painting and asks the subclass for the path through path(); setters that change a value emit a
 * signal, and that leads to the repaint.
 */
#include "GlyphShapes.h"

#include "GlyphPaths.h"

#include <QPainter>
#include <QPen>

TrimmedShape::TrimmedShape(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The one place that ties the base class's properties to a repaint; its setters just emit
    // changed().
    connect(this, &TrimmedShape::changed, this, [this] { update(); });
}

void TrimmedShape::setTrim(qreal value)
{
    // Clamped before the comparison, so going from 1 to 1.5 counts as no change.
    value = qBound<qreal>(0, value, 1);
    // qFuzzyCompare is relative and does not work near 0, where a trim often starts; adding 1 to
    // both sides avoids that.
    if (qFuzzyCompare(1 + value, 1 + m_trim))
        return;
    m_trim = value;
    Q_EMIT changed();
}

void TrimmedShape::setColor(const QColor &value)
{
    if (value == m_color)
        return;
    m_color = value;
    Q_EMIT changed();
}

void TrimmedShape::setLineWidth(qreal value)
{
    if (qFuzzyCompare(value, m_lineWidth))
        return;
    m_lineWidth = value;
    Q_EMIT changed();
}

void TrimmedShape::setInset(qreal value)
{
    if (qFuzzyCompare(value, m_inset))
        return;
    m_inset = value;
    Q_EMIT changed();
}

void TrimmedShape::paint(QPainter *painter)
{
    // The inset shrinks the rectangle before the path is built, so the glyph is laid out anew in
    // the smaller space.
    const QPainterPath drawn = GlyphPaths::trimmed(path(QRectF(0, 0, width(), height()).adjusted(m_inset, m_inset, -m_inset, -m_inset)), m_trim);
    if (drawn.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(drawn);
}

QPainterPath CheckShape::path(const QRectF &rect) const
{
    return GlyphPaths::check(rect);
}

void MergeShape::setSide(Side value)
{
    if (value == m_side)
        return;
    m_side = value;
    // sideChanged() is not tied to the repaint as changed() is, hence the update() here.
    Q_EMIT sideChanged();
    update();
}

QPainterPath MergeShape::path(const QRectF &rect) const
{
    return m_side == Main ? GlyphPaths::mergeMain(rect) : GlyphPaths::mergeBranch(rect);
}
