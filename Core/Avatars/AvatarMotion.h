#pragma once

#include "Avatars/FaceDetector.h"
#include "Avatars/Keyframes.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>

#include <optional>
#include <random>

// The animated avatar's mood, from its task's state.
enum class AvatarMood { idle, working, waiting };

// What each part of an avatar does, as keyframe clips: the mood loop, the
// one-off moments, the spark burst, the blinking eyelids and their geometry.
namespace AvatarMotion {

QString moodName(AvatarMood mood);

// The clips of one mood. Absent clips leave that part still.
struct MoodClips
{
    std::optional<Keyframes::Clip> picture;
    std::optional<Keyframes::Clip> glow;
    std::optional<Keyframes::Clip> orbit;
    QList<Keyframes::Clip> dots;
    // The glow's opacity while nothing animates it.
    double glowStill = 0;
    // The orbit ring's opacity: shown only while working and big enough.
    double orbitOpacity = 0;
};

// `phase` is the idle breath's time offset, in [0, 2.8): neighbours breathe apart.
// `dashLength` is the orbit's whole dash pattern length.
MoodClips mood(AvatarMood mood, bool live, double size, double phase, double dashLength);

enum class Moment { celebrate, droop };

// The jump or slump carried by the jumper, played once.
Keyframes::Clip moment(Moment kind, double size);

// Whether a moment raised at `raisedMsecs` is still fresh at `nowMsecs`.
bool momentFresh(qint64 raisedMsecs, qint64 nowMsecs);

// One spark of the celebration burst: its path and its clip (position
// fraction on the "translateX" track from 0 to 1, opacity and scale).
struct Spark
{
    QPointF from;
    QPointF to;
    Keyframes::Clip clip;
};
QList<Spark> burst(QPointF mid, double size, double delay);

// The dashed orbit: an ellipse and its dash, as lengths along the ring.
struct Orbit
{
    QRectF ellipse;
    double lineWidth = 0;
    double dash = 0;
    double gap = 0;
};
Orbit orbit(QPointF mid, double size);
// Ramanujan's first approximation of an ellipse's perimeter.
double ellipsePerimeter(double halfWidth, double halfHeight);

// A loop of blinks: when each starts, which are doubled, and how long the loop is.
struct BlinkPlan
{
    QList<double> times;
    QSet<int> doubles;
    double period = 0;

    // Blinks 3 to 7 seconds apart, each doubled with probability 0.2, then a
    // further 3 to 7 seconds before the loop starts again.
    static BlinkPlan random(std::mt19937 &generator, int count = 5);
    // (time, closed share) pairs, strictly increasing in time.
    QList<QPointF> keyframes() const;
    // The endless loop moving a lid by `travel` when closed.
    Keyframes::Clip animation(double travel, double timeOffset) const;
};

// A one-off lid track (blink once, squint).
Keyframes::Clip track(double travel, const QList<double> &values, const QList<double> &times, double duration,
                      double delay = 0);
Keyframes::Clip blinkOnce(double travel, double delay);
Keyframes::Clip squint(double travel);

// One eyelid over an open eye, in the avatar's own square.
struct Lid
{
    QRectF clip;        // the rounded window around the eye
    double radius = 0;  // its corner radius
    QRectF lid;         // the lid at rest, in the clip's coordinates
    FaceColor top;
    FaceColor bottom;
    double blink = 0;   // how far it moves down to close
    double squint = 0;  // and to half close
};

// The lids for a face drawn aspect-fit and centred in `bounds`: none below
// 30 points a side, for no face, for an empty picture, and for eyes not open.
QList<Lid> lids(const std::optional<AvatarFace> &face, QSizeF bounds, QSizeF imagePixels);

} // namespace AvatarMotion
