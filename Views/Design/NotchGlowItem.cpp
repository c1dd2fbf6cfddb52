/*
 * Flattens an outline into one polyline with a table of running lengths, and paints light along it
 * as a function of elapsed seconds. Setting an outline rebuilds the polyline, the table and the
 * shape region together, since painting needs them to agree. Mode, colour, id and live all lead to
 * apply(), which restarts the animation only when their combined key differs. paintFrame() keeps
 * nothing between frames: it works out the comet's place, the drawn part and the opacity from the
 * time it is given, and cuts pieces of the line with trim().
 */
#include "Design/NotchGlowItem.h"

#include "Design/SvgPath.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Seconds, except kCometRun, which counts outline lengths: the head runs on to 1.22 so that the
// longest tail, 0.22, has left the end before the comet starts again.
constexpr double kCometPeriod = 2.6;
constexpr double kCometRun = 1.22;
constexpr double kDraw = 0.9;
constexpr double kFade = 0.8;
constexpr double kPulse = 0.87;

double easeOut(double t) { return 1 - (1 - t) * (1 - t); }
double easeInOut(double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }

} // namespace

// Each row is a stroke width, an opacity and a length as a fraction of the outline. The order
// matters: setOutline() sizes the shape from the first row, which must stay the widest, the comet
// paints the last row white, and the other modes use just the first four.
const QList<NotchGlowItem::Segment> &NotchGlowItem::segments()
{
    // the wide faint glow first, then the bright core and the short head
    static const QList<Segment> s = {
        {12.0, 0.07, 0.22}, {7.0, 0.12, 0.22}, {3.5, 0.22, 0.22}, {1.6, 0.35, 0.22},
        {1.6, 0.6, 0.13},   {1.6, 1.0, 0.06},  {2.4, 0.9, 0.012},
    };
    return s;
}

NotchGlowItem::NotchGlowItem(QQuickItem *parent) : MotionItem(parent)
{
    apply();
}

// Drawing and fading take 0.9 + 0.8 = 1.7 s, the moment at which paintFrame() reaches opacity 0 as
// well.
bool NotchGlowItem::keepsRunning(double seconds) const
{
    // a finished draw-and-fade needs no more frames
    return !(m_mode == QLatin1String("done") && seconds > kDraw + kFade);
}

void NotchGlowItem::setOutline(const QVariant &v)
{
    m_outlineValue = v;
    QPainterPath path;
    if (v.canConvert<QPainterPath>() && v.userType() == qMetaTypeId<QPainterPath>())
        path = v.value<QPainterPath>();
    else if (v.userType() == QMetaType::QString)
        path = SvgPath::parse(v.toString());
    m_line.clear();
    m_cumulative.clear();
    const auto polys = path.toSubpathPolygons();
    // Subpaths are joined into one line, so a gap between two of them becomes a straight piece
    // that counts in the length.
    for (const QPolygonF &p : polys)
        m_line += p;
    QPainterPath line;
    line.addPolygon(m_line);
    QPainterPathStroker widened;
    // 12 + 4 = 16 wide, which leaves 2 units beyond the widest stroke on either side for
    // antialiasing and for the rounding to whole pixels below.
    widened.setWidth(segments().first().width + 4);
    widened.setCapStyle(Qt::RoundCap);
    widened.setJoinStyle(Qt::RoundJoin);
    m_shape = QRegion();
    for (const QPolygonF &part : widened.createStroke(line).toFillPolygons())
        m_shape += QRegion(part.toPolygon(), Qt::WindingFill);
    // Length from the start to each point: (0,0), (3,4), (3,10) gives 0, 5, 11. trim() needs one
    // entry per point.
    qreal total = 0;
    for (qsizetype i = 0; i < m_line.size(); ++i) {
        if (i > 0)
            total += QLineF(m_line.at(i - 1), m_line.at(i)).length();
        m_cumulative << total;
    }
    Q_EMIT outlineChanged();
    repaint();
}

void NotchGlowItem::setMode(const QString &m)
{
    if (m == m_mode)
        return;
    m_mode = m;
    Q_EMIT modeChanged();
    apply();
}

void NotchGlowItem::setColor(const QColor &c)
{
    if (c == m_color)
        return;
    m_color = c;
    Q_EMIT modeChanged();
    apply();
}

void NotchGlowItem::setDoneId(const QString &id)
{
    if (id == m_doneId)
        return;
    m_doneId = id;
    Q_EMIT modeChanged();
    apply();
}

void NotchGlowItem::setLive(bool on)
{
    if (on == m_live)
        return;
    m_live = on;
    Q_EMIT liveChanged();
    apply();
}

void NotchGlowItem::setGreen(const QColor &c)
{
    if (c == m_green)
        return;
    m_green = c;
    Q_EMIT paletteChanged();
    repaint();
}

void NotchGlowItem::setAmber(const QColor &c)
{
    if (c == m_amber)
        return;
    m_amber = c;
    Q_EMIT paletteChanged();
    repaint();
}

void NotchGlowItem::apply()
{
    // Only what the current mode shows goes into the key, so a new colour during "done" restarts
    // nothing. A done id of 42 while live gives "done(42)-true".
    QString payload;
    if (m_mode == QLatin1String("working"))
        payload = m_color.name(QColor::HexArgb);
    else if (m_mode == QLatin1String("done"))
        payload = m_doneId;
    const QString key = m_mode + QLatin1Char('(') + payload + QStringLiteral(")-")
        + (m_live ? QStringLiteral("true") : QStringLiteral("false"));
    if (key == m_key)
        return; // nothing restarts
    m_key = key;
    const bool animates = m_live
        && (m_mode == QLatin1String("working") || m_mode == QLatin1String("done")
            || m_mode == QLatin1String("attention"));
    setRunning(animates);
    restart();
    Q_EMIT keyChanged();
}

QPolygonF NotchGlowItem::trim(const QPolygonF &line, const QList<qreal> &cumulative, qreal from, qreal to)
{
    QPolygonF out;
    if (line.size() < 2 || cumulative.size() != line.size())
        return out;
    const qreal total = cumulative.last();
    // Clamping lets callers pass fractions outside the line: a head at 0.1 with a tail of 0.22
    // asks for -0.12 to 0.1 and gets 0 to 0.1. Once the whole piece is past the end, both become
    // the total and nothing is returned.
    from = std::clamp<qreal>(from, 0, 1) * total;
    to = std::clamp<qreal>(to, 0, 1) * total;
    if (to <= from)
        return out;
    auto pointAt = [&](qreal d) {
        const auto it = std::lower_bound(cumulative.cbegin(), cumulative.cend(), d);
        // At least 1, so that there is a point before it even for distance 0.
        qsizetype i = std::clamp<qsizetype>(it - cumulative.cbegin(), 1, line.size() - 1);
        const qreal span = cumulative.at(i) - cumulative.at(i - 1);
        // Repeated points have a span of 0, which must not be divided by.
        const qreal t = span > 0 ? (d - cumulative.at(i - 1)) / span : 0;
        return line.at(i - 1) + (line.at(i) - line.at(i - 1)) * t;
    };
    out << pointAt(from);
    // Strict comparisons, so a corner exactly at either cut is not added twice.
    for (qsizetype i = 0; i < line.size(); ++i)
        if (cumulative.at(i) > from && cumulative.at(i) < to)
            out << line.at(i);
    out << pointAt(to);
    return out;
}

void NotchGlowItem::paintFrame(QPainter *painter, double t)
{
    if (m_line.size() < 2 || m_mode == QLatin1String("none"))
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    auto stroke = [&](const QPolygonF &poly, QColor c, qreal width, qreal opacity) {
        if (poly.size() < 2)
            return;
        c.setAlphaF(float(c.alphaF() * opacity));
        painter->setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPolyline(poly);
    };
    const auto &segs = segments();

    if (m_mode == QLatin1String("working")) {
        QColor base = m_color;
        base.setAlphaF(0.16f);
        stroke(m_line, base, 1, 1);
        if (!m_live)
            return;
        // At 1.3 s the head is at 0.5 * 1.22 = 0.61, and the longest strokes cover 0.39 to 0.61.
        // All strokes end at the head, so their overlap brightens towards it.
        const double head = std::fmod(t, kCometPeriod) / kCometPeriod * kCometRun;
        for (int i = 0; i < segs.size(); ++i) {
            const QColor c = i == segs.size() - 1 ? QColor(Qt::white) : m_color;
            stroke(trim(m_line, m_cumulative, head - segs[i].length, head), c, segs[i].width, segs[i].opacity);
        }
        return;
    }

    const bool done = m_mode == QLatin1String("done");
    qreal opacity = 1;
    qreal drawn = 1;
    if (done) {
        if (!m_live) {
            opacity = 0.6;
        } else {
            // Halfway through, at 0.45 s, three quarters of the outline is drawn. The fade starts
            // only once all of it is, and at 1.3 s has reached 0.5.
            drawn = easeOut(std::min(1.0, t / kDraw));
            if (t > kDraw)
                opacity = std::max(0.0, 1 - (t - kDraw) / kFade);
        }
    } else if (m_live) { // attention: 0.55 <-> 1, reversing
        // The phase runs from 0 to 2 and is folded back at 1: at 1.305 s it is 1.5, so u is 0.5
        // and the opacity 0.775.
        const double phase = std::fmod(t, 2 * kPulse) / kPulse;
        const double u = phase <= 1 ? phase : 2 - phase;
        opacity = 0.55 + 0.45 * easeInOut(u);
    }
    if (opacity <= 0)
        return;
    const QPolygonF line = drawn >= 1 ? m_line : trim(m_line, m_cumulative, 0, drawn);
    for (int i = 0; i < 4; ++i) {
        QColor c = done ? m_green : m_amber;
        if (!done && i == 3)
            c.setAlphaF(0.95f);
        stroke(line, c, segs[i].width, segs[i].opacity * opacity);
    }
}
