#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QtGlobal>

#include <array>

class QImage;
class QPainter;

// The voice glow's picture: a row of columns of small square cells rising
// from the bottom edge, coloured along a seven-stop palette, over a blurred
// light. A pure function of its inputs: nothing is kept from one frame to
// the next, and its random-looking choices are hashes of the frame number
// and the column, so a frame can be drawn again exactly.
namespace VoiceGlowRenderer {

struct Rgb
{
    double r = 0, g = 0, b = 0;
};

struct Stop
{
    double position; // -1 (left edge) to 1 (right edge)
    Rgb color;
};

// Cells are 4.6 points square on a 6-point grid; the light is blurred with
// this radius.
constexpr double kPitch = 6;
constexpr double kCell = 4.6;
constexpr double kBlurRadius = 22;

const std::array<Stop, 7> &palette();
// The palette's colour at a position, linear between stops.
Rgb rgb(double position);

// MurmurHash3's 64-bit finaliser, and a value 0, 0.0001, ... 0.9999 from it.
quint64 fmix64(quint64 v);
double rand(quint64 v);

// The height of the light along the axis (x from -1 to 1) at time t: one
// swinging bump while processing, else three drifting bumps scaled by the
// level.
double shape(double x, double t, double level, bool processing);

struct Cell
{
    QRectF rect;
    QColor color; // alpha is the cell's opacity
};

struct Ellipse
{
    QRectF rect;
    QColor color;
};

struct Frame
{
    int columns = 0;
    int rows = 0;
    double band = 0;
    QList<Ellipse> glow;  // drawn first, blurred
    QList<Cell> cells;    // drawn over the glow, in order
};

// What one frame holds, for a canvas of `size` points.
Frame frame(QSizeF size, double time, double level, bool processing, bool still, bool light);

// Draws one frame into `painter` (already clipped as the caller wants).
void draw(QPainter &painter, QSizeF size, double time, double level, bool processing, bool still, bool light);

// Blurs an ARGB32 premultiplied image in place: three box passes each way,
// close to a Gaussian of standard deviation `sigma` pixels.
void blur(QImage &image, double sigma);

} // namespace VoiceGlowRenderer
