/*
 * Paints the outline that BrandPaths gives for the agent in one flat colour, and nothing when that
 * outline is empty. The setters ignore equal values, and otherwise notify and schedule a repaint.
 */
#include "Design/BrandMark.h"

#include "Design/BrandPaths.h"

#include <QPainter>

BrandMark::BrandMark(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void BrandMark::setAgent(const QString &agent)
{
    if (agent == m_agent)
        return;
    m_agent = agent;
    // hasMark notifies through this signal too, so it must follow the assignment.
    Q_EMIT agentChanged();
    update();
}

void BrandMark::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

bool BrandMark::hasMark() const { return !BrandPaths::forKind(m_agent).isEmpty(); }

void BrandMark::paint(QPainter *painter)
{
    const QPainterPath base = BrandPaths::forKind(m_agent);
    if (base.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    painter->drawPath(BrandPaths::fitted(base, QRectF(0, 0, width(), height())));
}
