#include "Design/DotMatrix.h"

#include "Design/DotFont.h"

#include <QEasingCurve>
#include <QPainter>

#include <algorithm>

DotMatrix::DotMatrix(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toDouble();
        update();
    });
    updateSize();
}

QList<double> DotMatrix::currentField() const
{
    const qsizetype n = std::max(m_from.size(), m_to.size());
    QList<double> out(n, 0.0);
    for (qsizetype i = 0; i < n; ++i) {
        const double a = i < m_from.size() ? m_from.at(i) : 0.0;
        const double b = i < m_to.size() ? m_to.at(i) : 0.0;
        out[i] = a + (b - a) * m_progress;
    }
    return out;
}

void DotMatrix::setText(const QString &text)
{
    if (text == m_text)
        return;
    const QList<double> now = currentField();
    m_text = text;
    const DotFont::Layout l = DotFont::layout(text);
    m_cols = l.cols;
    m_to = QList<double>(l.lit.size(), 0.0);
    for (qsizetype i = 0; i < l.lit.size(); ++i)
        m_to[i] = l.lit.at(i) ? 1.0 : 0.0;
    m_from = now;
    m_animation.stop();
    m_animation.setDuration(m_reduceMotion ? 120 : 300);
    m_animation.setEasingCurve(m_reduceMotion ? QEasingCurve::OutQuad : QEasingCurve::InOutQuad);
    m_progress = 0;
    if (isComponentComplete())
        m_animation.start();
    else
        m_progress = 1;
    updateSize();
    Q_EMIT textChanged();
    update();
}

void DotMatrix::setDot(qreal dot)
{
    if (qFuzzyCompare(dot, m_dot))
        return;
    m_dot = dot;
    updateSize();
    Q_EMIT dotChanged();
    update();
}

void DotMatrix::setColor(const QColor &c)
{
    if (c == m_color)
        return;
    m_color = c;
    Q_EMIT colorChanged();
    update();
}

void DotMatrix::setReduceMotion(bool on)
{
    if (on == m_reduceMotion)
        return;
    m_reduceMotion = on;
    Q_EMIT reduceMotionChanged();
    update();
}

void DotMatrix::updateSize()
{
    const qreal pitch = 1.3 * m_dot;
    setImplicitWidth(std::max<qreal>(0, m_cols * pitch - (pitch - m_dot)));
    setImplicitHeight(7 * pitch - (pitch - m_dot));
}

void DotMatrix::paint(QPainter *painter)
{
    const QList<double> field = currentField();
    const qreal pitch = 1.3 * m_dot;
    const qreal w = std::max<qreal>(0, m_cols * pitch - (pitch - m_dot));
    const qreal h = 7 * pitch - (pitch - m_dot);
    const QPointF origin((width() - w) / 2, (height() - h) / 2);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            const qsizetype i = qsizetype(r) * m_cols + c;
            const double v = std::clamp(i < field.size() ? field.at(i) : 0.0, 0.0, 1.0);
            const qreal d = m_reduceMotion ? m_dot : (0.7 + 0.3 * v) * m_dot;
            QColor fill = m_color;
            fill.setAlphaF(float(m_color.alphaF() * (0.12 + 0.88 * v)));
            painter->setBrush(fill);
            const QPointF centre = origin + QPointF(c * pitch + m_dot / 2, r * pitch + m_dot / 2);
            painter->drawEllipse(centre, d / 2, d / 2);
        }
    }
}
