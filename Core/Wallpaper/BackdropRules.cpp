/*
 * Stateless arithmetic for a backdrop, where results feed one another: drawnWidth gives the width
 * that flutePitch divides, and fluteOrigin needs both. Likewise bandWidth supplies the band for
 * bandCentre, which shares its timing with bandCrossing, so the two must change together.
 */
#include "Wallpaper/BackdropRules.h"

#include <algorithm>
#include <cmath>

namespace BackdropRules {

Dim dim(double d, bool homeScreen)
{
    // On the home screen 0.3 gives 0.3 and 0.7; from 0.5 up the bottom stays at 0.9.
    if (homeScreen)
        return {d, std::min(d + 0.4, 0.9)};
    return {std::max(0.72, d), 0.9};
}

double nightWarmth(const QTime &time)
{
    // An invalid time counts as noon, which gives no warmth.
    const double h = time.isValid() ? time.hour() + time.minute() / 60.0 : 12.0;
    if (h >= 21 || h < 5)
        return 1;
    if (h >= 18)
        return (h - 18) / 3;
    // Hours before 5 have already returned, so 06:00 gives 0.5 here.
    if (h < 7)
        return 1 - (h - 5) / 2;
    return 0;
}

QPointF parallaxOffset(const QPointF &point, const QSizeF &view)
{
    // Written as negated comparisons so that a NaN size is caught too.
    if (!(view.width() > 0) || !(view.height() > 0))
        return {};
    const double nx = std::clamp(2 * point.x() / view.width() - 1, -1.0, 1.0);
    const double ny = std::clamp(2 * point.y() / view.height() - 1, -1.0, 1.0);
    // Adding 0.0 turns a negative zero into plain zero.
    return {-8 * nx + 0.0, -4.8 * ny + 0.0};
}

double drawnWidth(const QSizeF &picture, const QSizeF &area)
{
    if (!(picture.width() > 0) || !(picture.height() > 0))
        return area.width();
    return std::max(area.width(), area.height() * picture.width() / picture.height());
}

double flutePitch(double drawn) { return std::max(drawn / 44, 6.0); }

double fluteOrigin(double viewWidth, double drawn, double pitch)
{
    const double start = viewWidth / 2 - drawn / 2;
    // Steps back whole pitches from the picture's left edge: view 1000, drawn 1100 and pitch 25
    // start at -50 and stay there; with drawn 1120 the start is -60 and the result -10.
    return start + std::floor((0 - start) / pitch) * pitch;
}

double bandWidth(double viewWidth) { return std::max(viewWidth * 0.32, 240.0); }

bool bandCrossing(double seconds)
{
    if (seconds < sweepDelay)
        return false;
    return std::fmod(seconds - sweepDelay, sweepPeriod) < 0.4 * sweepPeriod;
}

double bandCentre(double seconds, double viewWidth, double band)
{
    const double from = -band;
    const double to = viewWidth + band;
    if (seconds < sweepDelay)
        return from;
    const double phase = std::fmod(seconds - sweepDelay, sweepPeriod) / sweepPeriod;
    // The same 0.4 as in bandCrossing: the crossing lasts from 1.5 to 8.7 seconds.
    if (phase >= 0.4)
        return to;
    // Ease in and out: the cubic Bézier (0.42, 0), (0.58, 1), solved for x.
    const double x = phase / 0.4;
    // Newton's method: x is a close first guess for t, and eight steps at most refine it.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double bx = 3 * (1 - t) * (1 - t) * t * 0.42 + 3 * (1 - t) * t * t * 0.58 + t * t * t;
        const double dx = 3 * (1 - t) * (1 - t) * 0.42 + 6 * (1 - t) * t * (0.58 - 0.42) + 3 * t * t * (1 - 0.58);
        if (std::abs(dx) < 1e-9)
            break;
        t = std::clamp(t - (bx - x) / dx, 0.0, 1.0);
    }
    const double y = 3 * (1 - t) * t * t + t * t * t;
    return from + (to - from) * y;
}

} // namespace BackdropRules
