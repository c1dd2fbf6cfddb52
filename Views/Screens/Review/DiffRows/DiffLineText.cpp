/*
 * Lays out and paints one diff line: its numbers, its sign, the marked ranges and the text. Input
 * changes that affect the layout go through layOut, which builds the strings and then calls
 * layOutText to break the lines, place the marks and set the implicit size and baseline. A width
 * change while wrapping needs only layOutText, and a colour change only a repaint. paint works
 * purely from the stored results, so they must be current before update is called.
 */
#include "DiffLineText.h"

#include "DiffRowText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <cmath>

namespace {

// Unwrapped lines are laid out on one line this wide (wider than any real
// line, well inside the layout's fixed-point range).
constexpr qreal unwrappedWidth = 4.0e6;

} // namespace

DiffLineText::DiffLineText(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setFlag(ItemHasContents, true);
    setAntialiasing(true);
}

void DiffLineText::setKind(const QString &v)
{
    if (v == m_kind)
        return;
    m_kind = v;
    changed();
}

void DiffLineText::setText(const QString &v)
{
    if (v == m_text)
        return;
    m_text = v;
    changed();
}

void DiffLineText::setHighlights(const QVariant &v)
{
    if (v == m_highlights)
        return;
    m_highlights = v;
    changed();
}

void DiffLineText::setOldNumber(int v)
{
    if (v == m_oldNumber)
        return;
    m_oldNumber = v;
    changed();
}

void DiffLineText::setNewNumber(int v)
{
    if (v == m_newNumber)
        return;
    m_newNumber = v;
    changed();
}

void DiffLineText::setGutter(int v)
{
    if (v == m_gutter)
        return;
    m_gutter = v;
    changed();
}

void DiffLineText::setWrap(bool v)
{
    if (v == m_wrap)
        return;
    m_wrap = v;
    changed();
}

void DiffLineText::setFont(const QFont &v)
{
    if (v == m_font)
        return;
    m_font = v;
    changed();
}

void DiffLineText::setNumberFont(const QFont &v)
{
    if (v == m_numberFont)
        return;
    m_numberFont = v;
    changed();
}

void DiffLineText::setColor(const QColor &v)
{
    if (v == m_color)
        return;
    m_color = v;
    Q_EMIT inputChanged();
    // Colours don't affect any measure, so the existing layout is kept and only the painting is
    // repeated.
    update();
}

void DiffLineText::setNumberColor(const QColor &v)
{
    if (v == m_numberColor)
        return;
    m_numberColor = v;
    Q_EMIT inputChanged();
    update();
}

void DiffLineText::setMarkColor(const QColor &v)
{
    if (v == m_markColor)
        return;
    m_markColor = v;
    Q_EMIT inputChanged();
    update();
}

qreal DiffLineText::textX() const
{
    const int columns = numberColumns(m_gutter);
    const qreal spacing = columnSpacing(m_gutter);
    // Each number column and the sign column is followed by one spacing. With two columns the text
    // starts after two number widths, the sign width and three spacings.
    return columns * (numberWidth + spacing) + signWidth + spacing;
}

void DiffLineText::changed()
{
    Q_EMIT inputChanged();
    // A row made from QML sets its inputs one by one: it is laid out once,
    // when all are set.
    if (isComponentComplete())
        layOut();
}

void DiffLineText::componentComplete()
{
    // The base call comes first because it marks the item as complete, which changed and
    // geometryChange test before they lay anything out.
    QQuickPaintedItem::componentComplete();
    layOut();
}

void DiffLineText::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Only wrapped text depends on the width. Comparing with the width last used skips changes of
    // height or position alone, including those that follow from the implicit size set by the
    // layout itself.
    if (m_wrap && isComponentComplete() && newGeometry.width() != m_laidOutWidth) {
        layOutText();
        Q_EMIT laidOut();
        update();
    }
}

void DiffLineText::layOut()
{
    const int columns = numberColumns(m_gutter);
    const auto number = [](int n) { return n >= 0 ? QString::number(n) : QString(); };
    // With a single column the old number wins and the new one fills in when it is absent: -1 and
    // 14 show 14, while 12 and 14 show 12. Negative numbers give an empty text, which paint skips.
    m_oldNumberText = columns == 2 ? number(m_oldNumber)
                                   : (columns == 1 ? number(m_oldNumber >= 0 ? m_oldNumber : m_newNumber) : QString());
    m_newNumberText = columns == 2 ? number(m_newNumber) : QString();
    m_signText = DiffRowText::sign(m_kind);

    // The shown text and its marked ranges come from the same runs, so the
    // marks always fall on the characters they name.
    m_markRanges.clear();
    const QList<DiffRowText::Range> ranges = DiffRowText::shownRanges(m_kind, m_highlights);
    if (ranges.isEmpty()) {
        m_display = DiffRowText::display(m_text);
    } else {
        m_display.clear();
        for (const DiffRowText::Run &run : DiffRowText::runs(m_text, ranges)) {
            // Ranges are offsets into m_display with an exclusive end. An unmarked run of 3
            // characters followed by a marked one of 4 gives 3 to 7. The range must be taken
            // before the run is appended, while the size is still its start.
            if (run.marked)
                m_markRanges.append({int(m_display.size()), int(m_display.size() + run.text.size())});
            m_display += run.text;
        }
        if (m_display.isEmpty())
            m_display = QStringLiteral(" ");
    }

    m_layout.setText(m_display);
    m_layout.setFont(m_font);
    // Keeps the shaped glyphs after the layout ends, since paint and positionPoint return to the
    // same layout later.
    m_layout.setCacheEnabled(true);
    layOutText();
    Q_EMIT laidOut();
    update();
}

void DiffLineText::layOutText()
{
    // Recorded before setImplicitSize below, which can change the item's size and so lead back
    // into geometryChange.
    m_laidOutWidth = width();
    // A row made by a list has no width until the list places it: wrapping
    // into no room would cut the line into one line per character only to
    // lay it out again a moment later, so until there is room it stays one
    // line.
    const bool wrapping = m_wrap && width() - textX() > 0;
    QTextOption option;
    option.setWrapMode(wrapping ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    // unhinted advances, as the app's text items and editors lay text out
    option.setUseDesignMetrics(true);
    m_layout.setTextOption(option);

    const qreal lineWidth = wrapping ? width() - textX() : unwrappedWidth;
    qreal y = 0;
    m_naturalWidth = 0;
    m_layout.beginLayout();
    // createLine returns an invalid line once the text is used up. Each line is placed below the
    // previous one, so three lines of height 18 sit at 0, 18 and 36 and give a content height of
    // 54.
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        m_naturalWidth = std::max(m_naturalWidth, line.naturalTextWidth());
    }
    m_layout.endLayout();
    m_contentHeight = y;
    m_firstBaseline = m_layout.lineCount() > 0 ? m_layout.lineAt(0).ascent() : QFontMetricsF(m_font).ascent();

    // the marks, cut where the text wraps
    m_marks.clear();
    const qreal x0 = textX();
    for (const auto &[start, end] : std::as_const(m_markRanges)) {
        for (int i = 0; i < m_layout.lineCount(); ++i) {
            const QTextLine line = m_layout.lineAt(i);
            // This is the overlap of the mark with the line. A mark from 10 to 30 over lines that
            // break at 20 becomes 10 to 20 on the first and 20 to 30 on the second; lines it
            // doesn't touch give an empty overlap and are skipped.
            const int from = std::max(start, line.textStart());
            const int to = std::min(end, line.textStart() + line.textLength());
            if (from >= to)
                continue;
            const qreal a = line.cursorToX(from);
            const qreal b = line.cursorToX(to);
            // whole pixels, widened to cover the characters' edges
            const QRectF mark(x0 + std::min(a, b), line.y(), std::abs(b - a), line.height());
            m_marks.append(QRectF(mark.toAlignedRect()));
        }
    }

    // Rounded up so that a fractional text width or height isn't cut off. The width is that of the
    // widest line, not the width offered to the layout.
    setImplicitSize(x0 + std::ceil(m_naturalWidth), std::ceil(m_contentHeight));
    setBaselineOffset(m_firstBaseline);
}

QPointF DiffLineText::positionPoint(int position) const
{
    // Out-of-range positions are clamped so that they still find a line. The point is in item
    // coordinates, at the top of the wrapped line; before the first layout there is no line, and
    // the start of the text is returned.
    const QTextLine line = m_layout.lineForTextPosition(std::clamp(position, 0, int(m_display.size())));
    if (!line.isValid())
        return {textX(), 0};
    return {textX() + line.cursorToX(position), line.y()};
}

void DiffLineText::paint(QPainter *painter)
{
    // The marks are filled first so that the text is drawn on top of them.
    for (const QRectF &mark : std::as_const(m_marks))
        painter->fillRect(mark, m_markColor);

    const int columns = numberColumns(m_gutter);
    const qreal spacing = columnSpacing(m_gutter);
    if (columns > 0) {
        painter->setFont(m_numberFont);
        painter->setPen(m_numberColor);
        const QFontMetricsF metrics(m_numberFont);
        const QString numbers[2] = {m_oldNumberText, m_newNumberText};
        for (int c = 0; c < columns; ++c) {
            if (numbers[c].isEmpty())
                continue;
            // Numbers are right-aligned: this is the right edge of column c, and the number's own
            // advance is taken off it. They share the first line's baseline, so a wrapped row
            // shows them only beside its first line.
            const qreal right = c * (numberWidth + spacing) + numberWidth;
            painter->drawText(QPointF(right - metrics.horizontalAdvance(numbers[c]), m_firstBaseline), numbers[c]);
        }
    }
    // This pen colours both the sign and the text, because the layout draws with the painter's
    // current pen.
    painter->setPen(m_color);
    if (m_signText != QLatin1String(" ")) {
        painter->setFont(m_font);
        const qreal left = columns * (numberWidth + spacing);
        // The sign is centred in its column by splitting the leftover width evenly on both sides.
        const qreal advance = QFontMetricsF(m_font).horizontalAdvance(m_signText);
        painter->drawText(QPointF(left + (signWidth - advance) / 2, m_firstBaseline), m_signText);
    }
    m_layout.draw(painter, QPointF(textX(), 0));
}
