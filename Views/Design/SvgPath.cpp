/*
 * Reads SVG path data into a QPainterPath in one pass over its UTF-8 bytes. parse() loops over the
 * segments and takes their arguments from Scanner, carrying the current point, the subpath's start
 * and the last control point from one segment to the next. Elliptical arcs go through arcTo(),
 * which turns them into cubics. Malformed data raises no error: reading ends at the segment that
 * failed, and what was drawn before it is returned.
 */
#include "Design/SvgPath.h"

#include <QPointF>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <cmath>
#include <numbers>

namespace SvgPath {

namespace {

bool isSeparator(char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ',';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isCommand(char c)
{
    switch (c) {
    case 'M': case 'm': case 'L': case 'l': case 'H': case 'h': case 'V': case 'v':
    case 'C': case 'c': case 'S': case 's': case 'Q': case 'q': case 'T': case 't':
    case 'A': case 'a': case 'Z': case 'z':
        return true;
    default:
        return false;
    }
}

// Needed because Scanner::number() can return infinity, for text such as "1e999".
bool finite(const QPointF &p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Draws an elliptical arc from p to e as cubic segments of at most a quarter
// turn each (centre parameterisation of SVG 1.1, F.6.5 and F.6.6).
void arcTo(QPainterPath &path, QPointF p, QPointF e, double rx, double ry, double angle,
           bool largeArc, bool sweep)
{
    // An ellipse with no width or height has no curve to follow, and equal ends do not determine
    // one.
    if (rx == 0 || ry == 0 || p == e) {
        path.lineTo(e);
        return;
    }
    const double phi = angle * std::numbers::pi / 180.0;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    // Half the chord, turned into the ellipse's own axes. There the ends lie at (x1, y1) and (-x1,
    // -y1) around the chord's middle.
    const double dx = (p.x() - e.x()) / 2.0;
    const double dy = (p.y() - e.y()) / 2.0;
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;

    rx = std::fabs(rx);
    ry = std::fabs(ry);
    // Above 1 the radii are too small to reach both ends, and are scaled up until they just do.
    // From (0,0) to (10,0) with radii of 3, lambda is 25/9, so they grow by 5/3 to 5 and the arc
    // is a half circle.
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        const double s = std::sqrt(lambda);
        rx *= s;
        ry *= s;
    }
    const double rx2 = rx * rx;
    const double ry2 = ry * ry;
    // Rounding can bring this just below 0 after the scaling, and the square root would then be
    // NaN.
    const double num = std::max(0.0, rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1);
    const double den = rx2 * y1 * y1 + ry2 * x1 * x1;
    double c = den > 0 ? std::sqrt(num / den) : 0.0;
    // Two ellipses of this size pass through both ends, with centres on opposite sides of the
    // chord; the two flags together choose one.
    if (largeArc == sweep)
        c = -c;
    const double cxp = c * rx * y1 / ry;
    const double cyp = -c * ry * x1 / rx;
    const double cx = cosPhi * cxp - sinPhi * cyp + (p.x() + e.x()) / 2.0;
    const double cy = sinPhi * cxp + cosPhi * cyp + (p.y() + e.y()) / 2.0;

    const double ux = (x1 - cxp) / rx, uy = (y1 - cyp) / ry;
    const double vx = (-x1 - cxp) / rx, vy = (-y1 - cyp) / ry;
    const double theta1 = std::atan2(uy, ux);
    // atan2 gives the shorter way round, between minus and plus half a turn. The sweep flag fixes
    // the direction, so -90 degrees becomes 270 when the sweep is positive.
    double delta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    if (sweep && delta < 0)
        delta += 2 * std::numbers::pi;
    else if (!sweep && delta > 0)
        delta -= 2 * std::numbers::pi;

    // Values beyond the range of a double give no usable arc: keep the
    // outline connected with a straight line instead of drawing garbage.
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(delta) || !std::isfinite(rx)
        || !std::isfinite(ry)) {
        path.lineTo(e);
        return;
    }

    // The small subtraction keeps a quarter turn that rounding made slightly too long from being
    // split in two. 270 degrees gives 3 pieces.
    const int n = std::max(1, int(std::ceil(std::fabs(delta) / (std::numbers::pi / 2) - 1e-12)));
    const double step = delta / n;
    // Length of the control arms relative to the tangent, about 0.5523 for a quarter turn. It
    // takes the sign of the step, so arcs in either direction use the same code.
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    auto point = [&](double t) {
        return QPointF(cx + rx * std::cos(t) * cosPhi - ry * std::sin(t) * sinPhi,
                       cy + rx * std::cos(t) * sinPhi + ry * std::sin(t) * cosPhi);
    };
    auto tangent = [&](double t) {
        return QPointF(-rx * std::sin(t) * cosPhi - ry * std::cos(t) * sinPhi,
                       -rx * std::sin(t) * sinPhi + ry * std::cos(t) * cosPhi);
    };
    for (int i = 0; i < n; ++i) {
        const double ta = theta1 + i * step;
        const double tb = ta + step;
        const bool last = i == n - 1;
        // The last piece ends on e itself, not on a computed point, so rounding leaves no gap
        // before the next segment.
        const QPointF end = last ? e : point(tb);
        const QPointF c1 = point(ta) + k * tangent(ta);
        const QPointF c2 = (last ? e : point(tb)) - k * tangent(last ? theta1 + delta : tb);
        path.cubicTo(c1, c2, end);
    }
}

} // namespace

void Scanner::skipSeparators()
{
    while (!atEnd() && isSeparator(bytes.at(pos)))
        ++pos;
}

// Takes the longest text that forms a number, so numbers need no separator between them: "10-5"
// reads as 10 and -5, "1.5.5" as 1.5 and .5. On failure the position is back at the start of the
// number, after any separators.
std::optional<double> Scanner::number()
{
    skipSeparators();
    const qsizetype start = pos;
    if (!atEnd() && (peek() == '+' || peek() == '-'))
        ++pos;
    bool mantissa = false;
    while (!atEnd() && isDigit(peek())) {
        ++pos;
        mantissa = true;
    }
    if (!atEnd() && peek() == '.') {
        const qsizetype dot = pos;
        ++pos;
        bool fraction = false;
        while (!atEnd() && isDigit(peek())) {
            ++pos;
            fraction = true;
        }
        if (!mantissa && !fraction)
            pos = dot; // a lone "." is no number
        mantissa = mantissa || fraction;
    }
    if (!mantissa) {
        pos = start;
        return std::nullopt;
    }
    if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
        // Looks ahead without moving: an "e" with no digits after it is left unread, and "2e"
        // gives 2.
        qsizetype q = pos + 1;
        if (q < bytes.size() && (bytes.at(q) == '+' || bytes.at(q) == '-'))
            ++q;
        if (q < bytes.size() && isDigit(bytes.at(q))) {
            while (q < bytes.size() && isDigit(bytes.at(q)))
                ++q;
            pos = q;
        }
    }
    // Path data always writes a decimal point, whatever the user's locale:
    // std::from_chars reads it so, where strtod would follow the locale.
    const char *first = bytes.constData() + start;
    const char *last = bytes.constData() + pos;
    // from_chars accepts no leading plus, so the sign is taken off here and put back at the end.
    const bool negative = *first == '-';
    if (*first == '+' || negative)
        ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (end != last || (error != std::errc() && error != std::errc::result_out_of_range)) {
        pos = start;
        return std::nullopt;
    }
    if (error == std::errc::result_out_of_range) {
        // Beyond the range of a double: the C library says whether it is as
        // large as it gets or nothing, read in the C locale whatever the
        // user's is.
        static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        // The copy adds the terminating null that strtod_l needs and the byte range lacks. "1e999"
        // becomes infinity and "1e-999" 0.
        value = ::strtod_l(std::string(first, last).c_str(), nullptr, cLocale);
    }
    return negative ? -value : value;
}

// Reads exactly one character, since arc flags may be written without separators: in "0110 5" the
// flags are 0 and 1, and the end point is 10, 5.
std::optional<bool> Scanner::flag()
{
    skipSeparators();
    if (atEnd())
        return std::nullopt;
    const char c = peek();
    if (c != '0' && c != '1')
        return std::nullopt;
    ++pos;
    return c == '1';
}

QPainterPath parse(const QString &data) { return parse(data.toUtf8()); }

// `stoppedAt`, when given, receives the byte offset of the segment that could not be read, or the
// length of the data when all of it was. "M0 0 L5" gives 5, the place of the "L", and a path
// holding only the move.
QPainterPath parse(const QByteArray &utf8, qsizetype *stoppedAt)
{
    qsizetype ignored = 0;
    qsizetype &stop = stoppedAt ? *stoppedAt : ignored;
    QPainterPath path;
    Scanner s(utf8);
    QPointF p(0, 0);
    QPointF subpathStart(0, 0);
    char command = 0;
    std::optional<QPointF> lastCubic;
    std::optional<QPointF> lastQuad;
    qsizetype cmdStart = 0;
    // Stops with what was drawn so far, noting where reading ended.
    auto finish = [&] {
        stop = cmdStart;
        if (!path.isEmpty())
            path.setFillRule(Qt::WindingFill);
        return path;
    };

    for (;;) {
        s.skipSeparators();
        cmdStart = s.pos;
        if (s.atEnd())
            break;
        const char c = s.peek();
        // Without a letter the previous command is repeated, so "L1 1 2 2" draws two lines.
        if (isCommand(c)) {
            ++s.pos;
            command = c;
        } else if (command == 0 || command == 'Z' || command == 'z') {
            // Nothing to repeat: numbers after a close-path have no command.
            break;
        }
        const bool relative = command >= 'a' && command <= 'z';
        // Fixed for the whole segment: in a relative curve the control points and the end are all
        // measured from where the segment starts, not from one another.
        const QPointF b = relative ? p : QPointF(0, 0);
        std::optional<QPointF> nextCubic;
        std::optional<QPointF> nextQuad;

        auto pair = [&s, &b]() -> std::optional<QPointF> {
            const auto x = s.number();
            if (!x)
                return std::nullopt;
            const auto y = s.number();
            if (!y)
                return std::nullopt;
            return b + QPointF(*x, *y);
        };

        switch (command) {
        case 'M': case 'm': {
            const auto e = pair();
            if (!e)
                return finish();
            path.moveTo(*e);
            p = subpathStart = *e;
            // Further pairs after a move are lines, relative if the move was: "M0 0 5 5" draws a
            // line to (5,5).
            command = command == 'M' ? 'L' : 'l';
            break;
        }
        case 'L': case 'l': {
            const auto e = pair();
            if (!e)
                return finish();
            path.lineTo(*e);
            p = *e;
            break;
        }
        case 'H': case 'h': {
            const auto x = s.number();
            if (!x)
                return finish();
            p = QPointF(b.x() + *x, p.y());
            path.lineTo(p);
            break;
        }
        case 'V': case 'v': {
            const auto y = s.number();
            if (!y)
                return finish();
            p = QPointF(p.x(), b.y() + *y);
            path.lineTo(p);
            break;
        }
        case 'C': case 'c': {
            const auto c1 = pair();
            // Each argument is read only if the one before it was, and the path is touched only
            // once all are there, so a cut-off segment leaves no part behind.
            const auto c2 = c1 ? pair() : std::nullopt;
            const auto e = c2 ? pair() : std::nullopt;
            if (!e)
                return finish();
            path.cubicTo(*c1, *c2, *e);
            nextCubic = *c2;
            p = *e;
            break;
        }
        case 'S': case 's': {
            const auto c2 = pair();
            const auto e = c2 ? pair() : std::nullopt;
            if (!e)
                return finish();
            // The previous control point mirrored through the current point, for a smooth join:
            // with p at (10,0) and the last one at (8,3) it is (12,-3). If the previous segment
            // was no cubic, p itself is used.
            const QPointF c1 = lastCubic ? 2 * p - *lastCubic : p;
            path.cubicTo(c1, *c2, *e);
            nextCubic = *c2;
            p = *e;
            break;
        }
        case 'Q': case 'q': {
            const auto q1 = pair();
            const auto e = q1 ? pair() : std::nullopt;
            if (!e)
                return finish();
            path.quadTo(*q1, *e);
            nextQuad = *q1;
            p = *e;
            break;
        }
        case 'T': case 't': {
            const auto e = pair();
            if (!e)
                return finish();
            const QPointF q1 = lastQuad ? 2 * p - *lastQuad : p;
            path.quadTo(q1, *e);
            // The mirrored point is remembered although it was not in the data, so that a chain of
            // T segments keeps mirroring from one to the next.
            nextQuad = q1;
            p = *e;
            break;
        }
        case 'A': case 'a': {
            const auto rx = s.number();
            const auto ry = rx ? s.number() : std::nullopt;
            const auto angle = ry ? s.number() : std::nullopt;
            const auto large = angle ? s.flag() : std::nullopt;
            const auto sweep = large ? s.flag() : std::nullopt;
            const auto e = sweep ? pair() : std::nullopt;
            if (!e)
                return finish();
            if (finite(*e))
                arcTo(path, p, *e, *rx, *ry, *angle, *large, *sweep);
            p = *e;
            break;
        }
        case 'Z': case 'z':
            path.closeSubpath();
            // Drawing goes on from the start of the closed subpath: after "M1 1 L5 1 z", "l0 3"
            // leads from (1,1) to (1,4).
            p = subpathStart;
            break;
        default:
            return finish();
        }
        // Replaced after every segment, by nothing unless it was a curve of that kind, so an S
        // after a line does not mirror an older curve's control point.
        lastCubic = nextCubic;
        lastQuad = nextQuad;
    }
    return finish();
}

} // namespace SvgPath
