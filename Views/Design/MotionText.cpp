#include "Design/MotionText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QThread>

#include <cmath>

namespace {

// A copy of `font` that shares no data (and so no cached engines) with it:
// a copied font shares them until it is changed, so it is changed and
// changed back.
QFont separateCopy(const QFont &font)
{
    QFont copy = font;
    if (copy.pixelSize() > 0) {
        const int size = copy.pixelSize();
        copy.setPixelSize(size + 1);
        copy.setPixelSize(size);
    } else {
        const qreal size = copy.pointSizeF();
        copy.setPointSizeF(size + 1);
        copy.setPointSizeF(size);
    }
    return copy;
}

} // namespace

MotionText::MotionText(QQuickItem *parent) : MotionItem(parent)
{
    m_renderFont = separateCopy(m_font);
    updateSize();
}

void MotionText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateSize();
    Q_EMIT textChanged();
    repaint();
}

void MotionText::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    m_renderFont = separateCopy(font);
    updateSize();
    Q_EMIT fontChanged();
    repaint();
}

void MotionText::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    repaint();
}

void MotionText::setHorizontalAlignment(int alignment)
{
    if (alignment == m_horizontal)
        return;
    m_horizontal = alignment;
    Q_EMIT alignmentChanged();
    repaint();
}

void MotionText::setVerticalAlignment(int alignment)
{
    if (alignment == m_vertical)
        return;
    m_vertical = alignment;
    Q_EMIT alignmentChanged();
    repaint();
}

void MotionText::updateSize()
{
    const QFontMetricsF metrics(m_font);
    m_advance = m_text.isEmpty() ? 0 : metrics.horizontalAdvance(m_text);
    m_ascent = metrics.ascent();
    m_lineHeight = metrics.ascent() + metrics.descent();
    // Room for every digit as wide as the widest: a time that turns over
    // ("1:11" to "1:18") keeps its size, so nothing beside it moves and no
    // frame of the window is needed, only the new digits.
    qreal widest = 0;
    for (char d = '0'; d <= '9'; ++d)
        widest = std::max(widest, metrics.horizontalAdvance(QChar::fromLatin1(d)));
    qreal room = m_advance;
    for (const QChar c : m_text)
        if (c.isDigit())
            room += widest - metrics.horizontalAdvance(c);
    // As a Text measures itself: whole pixels around the line.
    setImplicitWidth(std::ceil(room));
    setImplicitHeight(std::ceil(m_lineHeight));
}

void MotionText::paintFrame(QPainter *painter, double seconds)
{
    Q_UNUSED(seconds);
    if (m_text.isEmpty())
        return;
    // The pane draws on the item's thread, the scene on its render thread.
    const QFont &font = QThread::currentThread() == thread() ? m_font : m_renderFont;
    qreal x = 0;
    if (m_horizontal & Qt::AlignRight)
        x = width() - m_advance;
    else if (m_horizontal & Qt::AlignHCenter)
        x = (width() - m_advance) / 2;
    qreal y = 0;
    if (m_vertical & Qt::AlignBottom)
        y = height() - m_lineHeight;
    else if (m_vertical & Qt::AlignVCenter)
        y = (height() - m_lineHeight) / 2;
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setFont(font);
    painter->setPen(m_color);
    painter->drawText(QPointF(x, std::round(y + m_ascent)), m_text);
}
