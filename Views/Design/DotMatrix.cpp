/*
 * Blends the dots of one text into those of the next and paints them as circles. setText stores
 * the intensities shown at that moment as the start and the new layout as the target, then
 * restarts the clock of the base class. Each frame turns the elapsed seconds into eased progress,
 * and fieldAt mixes the two lists by it. The lists and the column count must change together,
 * because painting finds a dot by row times columns plus column.
 */
#include "Design/DotMatrix.h"

#include "Design/DotFont.h"

#include <QEasingCurve>
#include <QPainter>

#include <algorithm>

DotMatrix::DotMatrix(QQuickItem *parent) : MotionItem(parent)
{
    updateSize();
}

double DotMatrix::progressAt(double seconds) const
{
    const double duration = m_reduceMotion ? 0.12 : 0.3;
    if (seconds >= duration)
        return 1;
    const QEasingCurve curve(m_reduceMotion ? QEasingCurve::OutQuad : QEasingCurve::InOutQuad);
    return curve.valueForProgress(std::max(0.0, seconds / duration));
}

QList<double> DotMatrix::fieldAt(double progress) const
{
    // The lists differ in length when the column count changes, and a cell missing on one side
    // counts as dark. From "1" (35 cells) to "10" (77 cells), cells 35 to 76 start at 0.
    const qsizetype n = std::max(m_from.size(), m_to.size());
    QList<double> out(n, 0.0);
    for (qsizetype i = 0; i < n; ++i) {
        const double a = i < m_from.size() ? m_from.at(i) : 0.0;
        const double b = i < m_to.size() ? m_to.at(i) : 0.0;
        out[i] = a + (b - a) * progress;
    }
    return out;
}

QList<double> DotMatrix::currentField() const
{
    return fieldAt(progressAt(seconds()));
}

bool DotMatrix::keepsRunning(double seconds) const
{
    // The durations must match those in progressAt, or the clock could stop before the blend is
    // done. Normally it runs for 0.3 + 1.6 = 1.9 s.
    return seconds < (m_reduceMotion ? 0.12 : 0.3) + lingerSeconds;
}

void DotMatrix::setText(const QString &text)
{
    if (text == m_text)
        return;
    // Read before the target is replaced and the clock restarted, so a change in the middle of a
    // blend goes on from what is on screen instead of jumping.
    const QList<double> now = currentField();
    m_text = text;
    const DotFont::Layout l = DotFont::layout(text);
    m_cols = l.cols;
    m_to = QList<double>(l.lit.size(), 0.0);
    for (qsizetype i = 0; i < l.lit.size(); ++i)
        m_to[i] = l.lit.at(i) ? 1.0 : 0.0;
    if (isComponentComplete()) {
        m_from = now;
        restart();
        setRunning(true);
    } else {
        // With start and target equal, text set while the component is still being created shows
        // at once, without a blend.
        m_from = m_to;
    }
    updateSize();
    Q_EMIT textChanged();
    repaint();
}

void DotMatrix::setDot(qreal dot)
{
    if (qFuzzyCompare(dot, m_dot))
        return;
    m_dot = dot;
    updateSize();
    Q_EMIT dotChanged();
    repaint();
}

void DotMatrix::setColor(const QColor &c)
{
    if (c == m_color)
        return;
    m_color = c;
    Q_EMIT colorChanged();
    repaint();
}

void DotMatrix::setReduceMotion(bool on)
{
    if (on == m_reduceMotion)
        return;
    m_reduceMotion = on;
    Q_EMIT reduceMotionChanged();
    repaint();
}

void DotMatrix::updateSize()
{
    // A dot plus its gap is 1.3 dots wide, and the last gap is taken off again. With a dot of 3,
    // seven rows are 27.3 - 0.9 = 26.4 high. No columns would give a negative width, hence the
    // lower bound of 0.
    const qreal pitch = 1.3 * m_dot;
    setImplicitWidth(std::max<qreal>(0, m_cols * pitch - (pitch - m_dot)));
    setImplicitHeight(7 * pitch - (pitch - m_dot));
}

void DotMatrix::paintFrame(QPainter *painter, double seconds)
{
    const QList<double> field = fieldAt(progressAt(seconds));
    const qreal pitch = 1.3 * m_dot;
    const qreal w = std::max<qreal>(0, m_cols * pitch - (pitch - m_dot));
    const qreal h = 7 * pitch - (pitch - m_dot);
    // Centres the matrix when the item has been given another size than its implicit one.
    const QPointF origin((width() - w) / 2, (height() - h) / 2);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            const qsizetype i = qsizetype(r) * m_cols + c;
            const double v = std::clamp(i < field.size() ? field.at(i) : 0.0, 0.0, 1.0);
            // An unlit dot has 0.7 of the full diameter. Under reduced motion the size is fixed
            // and only the opacity blends.
            const qreal d = m_reduceMotion ? m_dot : (0.7 + 0.3 * v) * m_dot;
            QColor fill = m_color;
            // Unlit dots stay faintly visible at 0.12 of the colour's own alpha; a dot halfway
            // through a blend has 0.12 + 0.44 = 0.56 of it.
            fill.setAlphaF(float(m_color.alphaF() * (0.12 + 0.88 * v)));
            painter->setBrush(fill);
            const QPointF centre = origin + QPointF(c * pitch + m_dot / 2, r * pitch + m_dot / 2);
            painter->drawEllipse(centre, d / 2, d / 2);
        }
    }
}
