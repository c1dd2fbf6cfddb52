/*
 * Works out the voice glow as plain data, then paints it. frame() turns size, time and level into
 * soft ellipses and small coloured cells: shape() gives the height of the light at a place from -1
 * (left) to 1 (right), rgb() its colour there and rand() the flicker. draw() paints the ellipses
 * on a reduced layer, blurs it and puts the cells on top. Nothing carries over between calls and
 * the randomness is hashed from column, slot and time step, so equal arguments give equal frames.
 */
#include "VoiceGlowRenderer.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace VoiceGlowRenderer {

namespace {

// These spread frame, column and slot numbers over the bits before they are XORed into one key.
// The two sparkle values give a column separate draws from the same seed.
constexpr quint64 kFrameMix = 83492791;
constexpr quint64 kColumnMix = 73856093;
constexpr quint64 kSlotMix = 19349663;
constexpr quint64 kSparkleChance = 0x6fdf7c3f;
constexpr quint64 kSparkleSlot = 0x7106bcde;
// Points of the glow layer per pixel: it is blurred anyway, so a quarter of
// the resolution looks the same and costs a sixteenth.
constexpr double kLayerScale = 0.25;

// A bell that is 1 at its centre. The width divides the squared distance, so the curve falls to
// 1/e at its square root: about 0.23 away for 0.0512.
double bump(double x, double centre, double width)
{
    const double d = x - centre;
    return std::exp(-d * d / width);
}

QColor colour(double r, double g, double b, double opacity)
{
    return QColor::fromRgbF(float(std::clamp(r, 0.0, 1.0)), float(std::clamp(g, 0.0, 1.0)),
                            float(std::clamp(b, 0.0, 1.0)), float(std::clamp(opacity, 0.0, 1.0)));
}

// Three box widths whose passes together come close to a Gaussian.
std::array<int, 3> boxesFor(double sigma)
{
    const int n = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = int(std::floor(ideal));
    // Widths must be odd so that a box has a middle pixel. For sigma 2 the ideal 4.12 gives lower
    // 3 and upper 5, m rounds to 2, and the boxes are 3, 3 and 5.
    if (lower % 2 == 0)
        --lower;
    lower = std::max(lower, 1);
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4.0 * lower - 4));
    std::array<int, 3> sizes{};
    for (int i = 0; i < n; ++i)
        sizes[size_t(i)] = i < m ? lower : upper;
    return sizes;
}

// One box pass along rows (or columns) of four-channel pixels; outside the
// image counts as transparent.
void boxPass(QImage &image, int radius, bool horizontal)
{
    if (radius <= 0)
        return;
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    // Counted in pixels from the bytes per line, which may include padding; this relies on four
    // bytes per pixel.
    const qsizetype stride = image.bytesPerLine() / 4;
    auto *bits = reinterpret_cast<quint32 *>(image.bits());
    // The results overwrite the image in place while the sliding sum still needs the old values,
    // so it reads from this copy.
    std::vector<quint32> line(static_cast<size_t>(length));
    const int span = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> quint32 & {
            return horizontal ? bits[l * stride + i] : bits[qsizetype(i) * stride + l];
        };
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = at(i);
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            if (i < 0 || i >= length)
                return;
            const quint32 p = line[size_t(i)];
            for (int c = 0; c < 4; ++c)
                sum[c] += sign * int((p >> (8 * c)) & 0xff);
        };
        for (int i = -radius; i <= radius; ++i)
            add(i, 1);
        for (int i = 0; i < length; ++i) {
            quint32 out = 0;
            // Adding half the span rounds to the nearest value. A sum is at most 255 times the
            // span, so a channel never spills into the next one.
            for (int c = 0; c < 4; ++c)
                out |= quint32((sum[c] + span / 2) / span) << (8 * c);
            at(i) = out;
            // The window moves on by one pixel, dropping the leftmost and taking in the next, so
            // the cost does not grow with the radius.
            add(i - radius, -1);
            add(i + radius + 1, 1);
        }
    }
}

} // namespace

// Positions must rise from left to right, because rgb() takes the first stop at or past the place
// asked for.
const std::array<Stop, 7> &palette()
{
    static const std::array<Stop, 7> stops = {{
        {-1.00, {0.55, 0.25, 0.95}},
        {-0.62, {0.95, 0.25, 0.70}},
        {-0.32, {1.00, 0.36, 0.33}},
        {-0.10, {1.00, 0.72, 0.52}},
        {0.12, {0.66, 0.80, 1.00}},
        {0.45, {0.33, 0.86, 0.98}},
        {1.00, {0.36, 0.92, 0.72}},
    }};
    return stops;
}

Rgb rgb(double position)
{
    const auto &stops = palette();
    for (size_t i = 1; i < stops.size(); ++i) {
        const Stop &stop = stops[i];
        // Written as a negation so that NaN passes over every stop and ends on the last colour.
        if (!(stop.position >= position))
            continue;
        const Stop &previous = stops[i - 1];
        // For position 0 the stops are -0.10 and 0.12, so t is about 0.45. Left of the first stop
        // t is negative and clamps to the first colour.
        double t = (position - previous.position) / (stop.position - previous.position);
        t = std::isnan(t) ? 1.0 : std::clamp(t, 0.0, 1.0);
        return {previous.color.r + (stop.color.r - previous.color.r) * t,
                previous.color.g + (stop.color.g - previous.color.g) * t,
                previous.color.b + (stop.color.b - previous.color.b) * t};
    }
    return stops.back().color;
}

// The final mix of MurmurHash3. It is reversible and maps 0 to 0, so column 0 at time step 0 draws
// 0 and gets the lowest jitter, 0.82.
quint64 fmix64(quint64 v)
{
    v ^= v >> 33;
    v *= 0xff51afd7ed558ccdULL;
    v ^= v >> 33;
    v *= 0xc4ceb9fe1a85ec53ULL;
    v ^= v >> 33;
    return v;
}

// Runs from 0 to 0.9999 in steps of 0.0001 and never reaches 1.
double rand(quint64 v)
{
    return double(fmix64(v) % 10000) / 10000.0;
}

double shape(double x, double t, double level, bool processing)
{
    // While processing, one bump sweeps between -0.78 and 0.78 over a floor of 0.08, and the level
    // plays no part.
    if (processing)
        return 0.5 * bump(x, 0.78 * std::sin(1.7 * t), 0.0512) + 0.08;
    const double c1 = 0.04 * std::sin(0.9 * t);
    const double c2 = 0.12 * std::sin(1.3 * t + 1) - 0.42;
    const double c3 = 0.1 * std::sin(1.6 * t + 2) + 0.42;
    // Silence still leaves 0.14 of the height; level 1 gives all of it.
    const double amp = 0.86 * level + 0.14;
    return std::min(0.62 * bump(x, c1, 0.2048) + 0.34 * bump(x, c2, 0.08) + 0.3 * bump(x, c3, 0.0578), 1.0) * amp;
}

Frame frame(QSizeF size, double time, double level, bool processing, bool still, bool light)
{
    Frame out;
    const double w = size.width();
    const double h = size.height();
    const double t = still ? 0.0 : time;
    // Twelve steps a second. Going through qint64 keeps a negative time defined, which a direct
    // cast to unsigned would not.
    const quint64 f = still ? 0 : quint64(qint64(time * 12));

    const int n = w > 0 ? int(w / kPitch) : 0;
    // The frame goes back with no columns, which draw() takes as nothing to paint. It also keeps n
    // - 1 below from being zero.
    if (n < 3)
        return out;
    out.columns = n;
    out.band = std::min(0.8 * h, 96.0);
    out.rows = out.band > 0 ? int(out.band / kPitch) : 0;
    const double margin = (w - kPitch * n) / 2;
    const double d = light ? 0.86 : 1.0;

    for (double a : {-0.5, 0.0, 0.5}) {
        const double p = still ? a : a + 0.08 * std::sin(3 * a + 1.1 * t);
        const double q = shape(p, t, level, processing);
        if (q <= 0.02)
            continue;
        const Rgb c = rgb(p);
        const double l = (q + 0.4) * out.band;
        // Centred on p, with the lower 0.4 of the ellipse hanging below the bottom edge, so the
        // light seems to rise from there.
        out.glow.append({QRectF((p + 1) / 2 * w - 0.18 * w, h - 0.6 * l, 0.36 * w, l),
                         colour(c.r, c.g, c.b, 0.22 + 0.35 * q)});
    }

    // Column heights change every second step, six times a second; gaps and sparkles change at
    // every step.
    const quint64 slow = (f / 2) * kFrameMix;
    const quint64 fast = f * kFrameMix;
    const double sparkleChance = 0.25 * level + 0.1;
    const int rows = out.rows;
    out.cells.reserve(n * (rows + 2));
    for (int i = 0; i < n; ++i) {
        const double x = 2.0 * i / (n - 1) - 1;
        const quint64 key = quint64(i) * kColumnMix;
        const double jitter = 0.82 + 0.36 * rand(key ^ slow);
        // Jitter can lift a column past the row count, up to nearly 1.18 times; put() drops what
        // would pass the top.
        const long lit = std::lround(jitter * shape(x, t, level, processing) * rows);
        const Rgb c = rgb(x);
        const double cx = margin + kPitch * i;
        auto put = [&](long slot, const QColor &color) {
            // Slot 0 is the bottom row, and higher slots go up.
            const double y = h - kPitch * double(slot + 1) + 0.7;
            if (y > 0)
                out.cells.append({QRectF(cx, y, kCell, kCell), color});
        };
        // Every column keeps this dim base cell, even when nothing else in it is lit.
        put(0, colour(c.r * d, c.g * d, c.b * d, 0.42));
        if (lit < 1)
            continue;
        const double whiteness = 0.45 * (1 - std::min(1.6 * std::abs(x), 1.0));
        const quint64 seed = key ^ fast;
        for (long k = 0; k < lit; ++k) {
            // The chance of a gap grows with height: none for the bottom cell, 0.495 for the tenth
            // of ten.
            if (0.55 * double(k) / double(lit) > rand(quint64(k + 1) * kSlotMix ^ seed))
                continue;
            const double u = 1 - double(k) / double(lit);
            // White is mixed in most at the centre and the bottom, and not at all from 0.625
            // outwards.
            const double m = whiteness * u;
            put(k, colour(((1 - c.r) * m + c.r) * d, ((1 - c.g) * m + c.g) * d, ((1 - c.b) * m + c.b) * d,
                          0.95 * std::pow(u, 1.3)));
        }
        if (lit >= 3 && sparkleChance > rand(seed ^ kSparkleChance)) {
            // Gives 0 to 3, so the sparkle floats in slots lit + 2 to lit + 5, with at least two
            // dark slots beneath it.
            const long j = long(4 * rand(seed ^ kSparkleSlot));
            put(lit + j + 2, colour(c.r * d, c.g * d, c.b * d, 0.55));
        }
    }
    return out;
}

void draw(QPainter &painter, QSizeF size, double time, double level, bool processing, bool still, bool light)
{
    const Frame f = frame(size, time, level, processing, still, light);
    if (f.columns == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);

    if (!f.glow.isEmpty()) {
        // the light is drawn on a layer of its own, with room around it
        // for the blur to spread into, then laid under the cells
        const double pad = 3 * kBlurRadius;
        const QSizeF layerPoints(size.width() + 2 * pad, size.height() + 2 * pad);
        QImage layer(qMax(1, qCeil(layerPoints.width() * kLayerScale)),
                     qMax(1, qCeil(layerPoints.height() * kLayerScale)), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            // The inner block ends this painter before blur() writes to the same pixels.
            QPainter lp(&layer);
            lp.setRenderHint(QPainter::Antialiasing, true);
            lp.setPen(Qt::NoPen);
            // Scaling comes first, so the padding and the ellipses stay in item points.
            lp.scale(kLayerScale, kLayerScale);
            lp.translate(pad, pad);
            for (const Ellipse &e : f.glow) {
                lp.setBrush(e.color);
                lp.drawEllipse(e.rect);
            }
        }
        // The radius is in points, so it shrinks with the layer.
        blur(layer, kBlurRadius * kLayerScale);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRectF(QPointF(-pad, -pad), layerPoints), layer);
    }

    for (const Cell &c : f.cells) {
        painter.setBrush(c.color);
        painter.drawRect(c.rect);
    }
    painter.restore();
}

void blur(QImage &image, double sigma)
{
    if (sigma <= 0 || image.isNull())
        return;
    // boxPass() needs four 8-bit channels, and averaging premultiplied colours keeps transparent
    // pixels from tinting the edges.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A box blur separates into rows and columns, so two line passes do the work of a square one.
    for (int size : boxesFor(sigma)) {
        const int radius = (size - 1) / 2;
        boxPass(image, radius, true);
        boxPass(image, radius, false);
    }
}

} // namespace VoiceGlowRenderer
