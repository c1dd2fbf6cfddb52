#include "Design/MotionText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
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

// The line as a Text lays it out: design metrics (fractional advances, as
// the scene's text is drawn), never wrapped.
struct Line
{
    QTextLayout layout;
    QTextLine line;

    Line(const QString &text, const QFont &font) : layout(text, font)
    {
        QTextOption option;
        option.setUseDesignMetrics(true);
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        line = layout.createLine();
        if (line.isValid())
            line.setNumColumns(int(text.size()));
        layout.endLayout();
    }
    qreal advance() const { return line.isValid() ? line.naturalTextWidth() : 0; }
};

// Unhinted, as the scene's text is: the same shapes at the same places.
QFont unhinted(QFont font)
{
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

MotionText::MotionText(QQuickItem *parent) : MotionItem(parent)
{
    m_drawFont = unhinted(m_font);
    m_renderFont = separateCopy(m_drawFont);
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
    m_drawFont = unhinted(font);
    m_renderFont = separateCopy(m_drawFont);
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
    const Line line(m_text, m_drawFont);
    m_advance = m_text.isEmpty() ? 0 : line.advance();
    const QFontMetricsF metrics(m_drawFont);
    m_ascent = line.line.isValid() ? line.line.ascent() : metrics.ascent();
    m_lineHeight = line.line.isValid() ? line.line.height() : metrics.ascent() + metrics.descent();
    // Room for every digit as wide as the widest: a time that turns over
    // ("1:11" to "1:18") keeps its size, so nothing beside it moves and no
    // frame of the window is needed, only the new digits.
    qreal digits[10];
    qreal widest = 0;
    for (int d = 0; d < 10; ++d) {
        digits[d] = Line(QString(QChar(u'0' + d)), m_drawFont).advance();
        widest = std::max(widest, digits[d]);
    }
    qreal room = m_advance;
    for (const QChar c : m_text)
        if (c >= u'0' && c <= u'9')
            room += widest - digits[c.unicode() - u'0'];
    setImplicitWidth(room);
    setImplicitHeight(std::ceil(m_lineHeight));
}

void MotionText::paintFrame(QPainter *painter, double seconds)
{
    Q_UNUSED(seconds);
    if (m_text.isEmpty())
        return;
    // The pane draws on the item's thread, the scene on its render thread.
    const Line line(m_text, QThread::currentThread() == thread() ? m_drawFont : m_renderFont);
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
    painter->setPen(m_color);
    // The baseline on a whole pixel, as the scene's text keeps it.
    line.layout.draw(painter, QPointF(x, std::round(y + m_ascent) - m_ascent));
}
