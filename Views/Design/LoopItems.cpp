/*
 * Paints three endless animations: bouncing bars, a growing and fading disc, and a turning ring.
 * Each frame is worked out from the elapsed seconds handed to paintFrame, with no position stored
 * between frames, so a late or skipped frame does not shift the motion. phaseOf folds the seconds
 * into one loop, and the items ease or rotate by the result. When not running, the bars rest at
 * one height and the other two draw nothing.
 */
#include "Design/LoopItems.h"

#include <QConicalGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The fraction of a loop of `period` seconds done at `seconds`.
double phaseOf(double seconds, double period)
{
    // Gives a value from 0 up to but not including 1: 2.3 s in a 0.92 s loop is 2.5 turns, so 0.5.
    const double turns = seconds / period;
    return turns - std::floor(turns);
}

} // namespace

BarsItem::BarsItem(QQuickItem *parent) : MotionItem(parent) {}

void BarsItem::setColor(const QColor &c)
{
    if (c == m_color)
        return;
    m_color = c;
    Q_EMIT colorChanged();
    repaint();
}

double BarsItem::heightAt(int index, double seconds)
{
    // Up over 0.46 s, down over 0.46 s, ease-in-out, 0.26 s later each bar.
    const double p = phaseOf(seconds + index * 0.26, 0.92);
    // Folds the phase into a rise and a fall, so the end of a loop meets its start without a jump.
    const double t = p < 0.5 ? p * 2 : (1 - p) * 2;
    const double e = t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
    // Heights run from 4 to 13. A quarter into the loop t and e are both 0.5, which gives 8.5.
    return 4 + 9 * e;
}

void BarsItem::paintFrame(QPainter *painter, double seconds)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    for (int i = 0; i < 4; ++i) {
        const double h = running() ? heightAt(i, seconds) : 7;
        // The bars have fixed sizes: the last starts at 13.5 and ends at 16, whatever the item's
        // width. Only the vertical position follows the item.
        painter->drawRoundedRect(QRectF(4.5 * i, (height() - h) / 2, 2.5, h), 1.25, 1.25);
    }
}

PulseItem::PulseItem(QQuickItem *parent) : MotionItem(parent) {}

void PulseItem::setColor(const QColor &c)
{
    if (c == m_color)
        return;
    m_color = c;
    Q_EMIT colorChanged();
    repaint();
}

void PulseItem::setSize(qreal size)
{
    if (qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    Q_EMIT sizeChanged();
    repaint();
}

void PulseItem::paintFrame(QPainter *painter, double seconds)
{
    if (!running() || m_size <= 0)
        return;
    // Ease-out over 1.4 s: scale 1 to 2.6 and opacity 1 to 0 together.
    const double t = phaseOf(seconds, 1.4);
    // Fast at first, then slowing: halfway through the loop e is already 0.75.
    const double e = 1 - (1 - t) * (1 - t);
    const double side = m_size * (1 + (growth - 1) * e);
    QColor fill = m_color;
    // Replaces the colour's own alpha. The disc starts at 0.45 and is down to 0.1125 when e is
    // 0.75.
    fill.setAlphaF(0.45 * (1 - e));
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawEllipse(QPointF(width() / 2, height() / 2), side / 2, side / 2);
}

SpinnerItem::SpinnerItem(QQuickItem *parent) : MotionItem(parent) {}

void SpinnerItem::setColor(const QColor &c)
{
    if (c == m_color)
        return;
    m_color = c;
    Q_EMIT colorChanged();
    repaint();
}

void SpinnerItem::paintFrame(QPainter *painter, double seconds)
{
    const qreal side = std::min(width(), height());
    if (side <= 0 || !running())
        return;
    // The stroke width is a whole even number of at least 2: a side of 20 gives 2 and a side of 28
    // gives 4.
    const qreal pen = 2 * std::max<qreal>(1, std::round(side / 14));
    const QPointF centre(width() / 2, height() / 2);
    // Inset by half the stroke, which is drawn centred on the path, so the ring stays within the
    // side.
    const QRectF circle(centre.x() - side / 2 + pen / 2, centre.y() - side / 2 + pen / 2, side - pen, side - pen);
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Moving the centre to the origin and back makes the ring turn about its own middle, not the
    // item's corner.
    painter->translate(centre);
    painter->rotate(360 * phaseOf(seconds, 1.0));
    painter->translate(-centre);
    // The colour fades counter-clockwise from the head, which turns
    // clockwise from 3 o'clock.
    QConicalGradient fade(centre, 0);
    fade.setColorAt(0, m_color);
    // Holds the full colour for the first tenth of the circle, 36 degrees, before the fade begins.
    fade.setColorAt(0.1, m_color);
    fade.setColorAt(1, Qt::transparent);
    painter->setPen(QPen(QBrush(fade), pen));
    painter->drawArc(circle, 0, 360 * 16);
    painter->setPen(QPen(m_color, pen, Qt::SolidLine, Qt::RoundCap));
    // drawArc counts in sixteenths of a degree, so this is a solid 20 degree head. Its round cap
    // softens the hard edge where the transparent tail meets the full colour.
    painter->drawArc(circle, 0, 20 * 16);
}
