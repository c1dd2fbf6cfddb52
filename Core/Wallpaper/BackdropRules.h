#pragma once

// The living background's and the panel backdrop's numbers, apart from
// any drawing: the dim pair by screen, the evening warmth, the mouse
// parallax, the flutes' pitch and phase, and where the band of light is
// in its 18-second cycle.

#include <QPointF>
#include <QSizeF>
#include <QTime>

namespace BackdropRules {

struct Dim
{
    double top = 0;
    double bottom = 0;
    friend bool operator==(const Dim &, const Dim &) = default;
};

// The shade's opacity at the top and the bottom edge: light on the home
// screen, heavy on every other screen.
Dim dim(double wallpaperDim, bool homeScreen);

// 0 by day, rising from 18:00 to full at 21:00, full until 05:00, falling
// to 0 by 07:00.
double nightWarmth(const QTime &time);
// The tint's opacity at full warmth.
inline constexpr double tintOpacity = 0.11;

// The picture's offset against the pointer: at most 8 sideways and 4.8 up
// or down; (0, 0) for an empty view.
QPointF parallaxOffset(const QPointF &point, const QSizeF &view);
// The picture's margin beyond the view on every side.
inline constexpr double pictureMargin = 10;

// The width at which a picture of `picture`'s proportions fills `area`
// keeping its proportions (the overflow cut off).
double drawnWidth(const QSizeF &picture, const QSizeF &area);
// 44 flutes across the drawn width, never narrower than 6.
double flutePitch(double drawnWidth);
// The last flute boundary at or left of the view's left edge, with the
// drawn picture centred on a view `viewWidth` wide.
double fluteOrigin(double viewWidth, double drawnWidth, double pitch);
// The band of light: 32 % of the view, at least 240.
double bandWidth(double viewWidth);

// The sweep's cycle: 18 seconds, the first 1.5 seconds after a restart
// waiting; in each cycle the band crosses in the first 40 % (easing in
// and out) and waits off the right edge for the rest.
inline constexpr double sweepPeriod = 18.0;
inline constexpr double sweepDelay = 1.5;
inline constexpr double sweepBandAngle = -0.18; // radians
// The band's centre x at `seconds` since the restart.
double bandCentre(double seconds, double viewWidth, double bandWidth);
// Whether the band is over the view at `seconds` (nothing to draw
// otherwise).
bool bandCrossing(double seconds);

} // namespace BackdropRules
