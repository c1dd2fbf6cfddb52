/*
 * Computes the avatar's animations as plain data: keyframe clips, spark paths, the orbit's shape
 * and the eyelids' geometry. Nothing here draws or runs a timer. mood() gives the looping clips
 * and moment() the one-off ones, both scaled by the size `s`. Blinking takes two parts: lids()
 * works out how far each lid must travel, and the blink and squint functions turn such a travel
 * into a clip.
 */
#include "Avatars/AvatarMotion.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

using Keyframes::Clip;
using Keyframes::Easing;
using Keyframes::Property;
using Keyframes::Track;

namespace AvatarMotion {

QString moodName(AvatarMood mood)
{
    switch (mood) {
    case AvatarMood::idle: return QStringLiteral("idle");
    case AvatarMood::working: return QStringLiteral("working");
    case AvatarMood::waiting: return QStringLiteral("waiting");
    }
    return QString();
}

namespace {

using Values = std::pair<Property, QList<double>>;

// All tracks share one list of times, given as shares of the duration, so each track needs as many
// values as there are times.
Clip group(std::initializer_list<Values> tracks, double duration, const QList<double> &times = {})
{
    Clip clip;
    for (const Values &t : tracks)
        clip.tracks.append(Track{t.first, t.second, times, Easing::easeInOut});
    clip.duration = duration;
    return clip;
}

Clip basic(Property property, double from, double to, double duration, Easing easing = Easing::linear)
{
    Clip clip;
    clip.tracks = {Track{property, {from, to}, {}, easing}};
    clip.duration = duration;
    return clip;
}

} // namespace

// Looping picture clips end on the values they start with, so the repeat shows no jump. Without
// `live` there are no clips, only a steady glow of 0.6 while waiting.
MoodClips mood(AvatarMood mood, bool live, double s, double phase, double dashLength)
{
    MoodClips clips;
    if (!live) {
        clips.glowStill = mood == AvatarMood::waiting ? 0.6 : 0;
        return clips;
    }
    switch (mood) {
    case AvatarMood::idle: {
        Clip breath = group({{Property::scaleY, {1, 1.025, 1}}, {Property::scaleX, {1, 0.99, 1}}}, 2.8);
        breath.timeOffset = phase;
        breath.forever = true;
        clips.picture = breath;
        break;
    }
    case AvatarMood::working: {
        // Stretch and height peak together at 0.38 of 0.62 s, about 0.24 s in; at s = 100 the
        // picture is then 9 units up, as y grows downwards.
        Clip hop = group({{Property::scaleX, {1.07, 0.96, 0.99, 1.07}},
                          {Property::scaleY, {0.93, 1.06, 1.01, 0.93}},
                          {Property::translateY, {0, -0.09 * s, -0.03 * s, 0}}},
                         0.62, {0, 0.38, 0.7, 1});
        hop.forever = true;
        clips.picture = hop;
        if (s >= 24) {
            clips.orbitOpacity = 0.9;
            // When dashLength is the orbit's dash plus gap, one run shifts the pattern by exactly
            // its own length and the loop is seamless. A length of zero or less falls back to a
            // shift of 1.
            Clip dash = basic(Property::dashPhase, 0, dashLength > 0 ? -dashLength : -1, 1.4);
            dash.forever = true;
            clips.orbit = dash;
        }
        Clip glow = basic(Property::opacity, 0.3, 0.9, 0.62);
        glow.forever = true;
        glow.autoreverse = true;
        clips.glow = glow;
        break;
    }
    case AvatarMood::waiting: {
        // The swing is over at 0.44 of the clip, leaving about 1.3 s of rest before the next one.
        Clip shake = group({{Property::rotation, {0, -0.16, 0.1, -0.04, 0, 0}}}, 2.4, {0, 0.12, 0.26, 0.36, 0.44, 1});
        shake.forever = true;
        clips.picture = shake;
        Clip glow = basic(Property::opacity, 0.35, 0.85, 0.9);
        glow.forever = true;
        glow.autoreverse = true;
        clips.glow = glow;
        if (s >= 24) {
            for (int i = 0; i < 3; ++i) {
                Clip dot = group({{Property::opacity, {0.3, 1, 0.3, 0.3}}}, 1.2, {0, 0.2, 0.45, 1});
                dot.forever = true;
                // Gives offsets of 1.2, 1.02 and 0.84 s, so the dots pulse 0.18 s apart and no
                // offset is negative. A full 1.2 s is the same point in the loop as zero.
                dot.timeOffset = 1.2 - 0.18 * i;
                clips.dots.append(dot);
            }
        }
        break;
    }
    }
    return clips;
}

// Both clips begin and end at the neutral pose. The celebration holds its top height, 38 units at
// s = 100, from 0.42 to 0.62 of its 0.85 s.
Clip moment(Moment kind, double s)
{
    if (kind == Moment::celebrate)
        return group({{Property::translateY, {0, 0, -0.38 * s, -0.38 * s, 0, 0}},
                      {Property::scaleX, {1, 1.12, 0.92, 0.96, 1.1, 1}},
                      {Property::scaleY, {1, 0.86, 1.1, 1.05, 0.9, 1}},
                      {Property::rotation, {0, 0, 0.12, -0.08, 0, 0}}},
                     0.85, {0, 0.14, 0.42, 0.62, 0.82, 1});
    return group({{Property::scaleX, {1, 1.08, 1.06, 1}},
                  {Property::scaleY, {1, 0.84, 0.88, 1}},
                  {Property::rotation, {0, 0.1, 0.08, 0}},
                  {Property::opacity, {1, 0.6, 0.65, 1}}},
                 1.6, {0, 0.18, 0.7, 1});
}

// An age of exactly 1500 ms is already stale; a moment raised later than now counts as fresh.
bool momentFresh(qint64 raisedMsecs, qint64 nowMsecs)
{
    return nowMsecs - raisedMsecs < 1500;
}

QList<Spark> burst(QPointF mid, double s, double delay)
{
    const QPointF origin(mid.x(), mid.y() - 0.2 * s);
    QList<Spark> sparks;
    for (int i = 0; i < 7; ++i) {
        // The middle spark, i = 3, goes straight up, and the others fan out 0.42 rad apart to 1.26
        // rad on either side.
        const double angle = (i - 3) * 0.42 - std::numbers::pi / 2;
        // Reach alternates: at s = 100, even sparks travel 55 units and odd ones 67.
        const double r = (0.55 + 0.12 * (i % 2)) * s;
        Spark spark;
        spark.from = origin;
        spark.to = origin + r * QPointF(std::cos(angle), std::sin(angle));
        // The position runs along the path as a share on the x track.
        spark.clip.tracks = {Track{Property::translateX, {0, 1}, {}, Easing::easeOut},
                             Track{Property::opacity, {0, 1, 0}, {0, 0.2, 1}, Easing::linear},
                             Track{Property::scale, {1.2, 0.3}, {}, Easing::linear}};
        spark.clip.duration = 0.7;
        spark.clip.delay = delay;
        // Holds the first keyframe during the delay; its opacity is 0, so the sparks stay hidden
        // until they start.
        spark.clip.fillBackwards = true;
        sparks.append(spark);
    }
    return sparks;
}

// Ramanujan's approximation, taking the semi-axes. For a = b = 1 it gives pi * (6 - 4), the
// circle's exact 2 pi.
double ellipsePerimeter(double a, double b)
{
    return std::numbers::pi * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b)));
}

Orbit orbit(QPointF mid, double s)
{
    Orbit o;
    o.ellipse = QRectF(mid.x() - 0.62 * s, mid.y() - 0.2 * s, 1.24 * s, 0.4 * s);
    o.lineWidth = std::max(0.04 * s, 1.5);
    const double perimeter = ellipsePerimeter(0.62 * s, 0.2 * s);
    // Dash and gap add up to one perimeter, so a single dash shows on the ellipse. At s = 100 the
    // perimeter is about 275, the dash about 60 and the gap about 214.
    o.dash = 0.22 * perimeter;
    o.gap = 0.78 * perimeter;
    return o;
}

BlinkPlan BlinkPlan::random(std::mt19937 &generator, int count)
{
    // The upper bound is excluded by the distribution, so the next double above 7 is used to let 7
    // itself occur.
    std::uniform_real_distribution<double> gap(3.0, std::nextafter(7.0, 8.0));
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    BlinkPlan plan;
    double t = 0;
    for (int i = 0; i < count; ++i) {
        t += gap(generator);
        plan.times.append(t);
        if (chance(generator) < 0.2)
            plan.doubles.insert(i);
    }
    if (plan.times.isEmpty()) {
        plan.period = gap(generator);
        return plan;
    }
    const double first = plan.times.first();
    const double last = plan.times.last();
    // Moves the first blink to zero. Times of 4, 9 and 15 s become 0, 5 and 11, and the period is
    // 11 plus a fresh gap of 3 to 7 s, which separates the last blink from the repeat. The doubles
    // are indices, so the shift leaves them valid.
    for (double &time : plan.times)
        time -= first;
    plan.period = (last - first) + gap(generator);
    return plan;
}

// Each point is a time in seconds and how far the lid is closed, from 0 to 1.
QList<QPointF> BlinkPlan::keyframes() const
{
    QList<QPointF> all{{0, 0}};
    const auto blinkAt = [&](double t) {
        all.append({t, 0});
        all.append({t + 0.06, 1});
        all.append({t + 0.08, 1});
        all.append({t + 0.14, 0});
    };
    for (qsizetype i = 0; i < times.size(); ++i) {
        blinkAt(times[i]);
        // The first blink ends at 0.14 s, so the eye is open for 0.12 s before the second. Both
        // are over by 0.40 s, well inside the shortest gap of 3 s.
        if (doubles.contains(int(i)))
            blinkAt(times[i] + 0.26);
    }
    all.append({period, 0});
    QList<QPointF> kept;
    // Keeps times strictly rising: a first blink at 0 repeats the opening point, and the duplicate
    // is dropped.
    for (const QPointF &k : all)
        if (kept.isEmpty() || k.x() > kept.last().x())
            kept.append(k);
    return kept;
}

Clip BlinkPlan::animation(double travel, double timeOffset) const
{
    Track lid{Property::translateY, {}, {}, Easing::easeInOut};
    for (const QPointF &k : keyframes()) {
        lid.values.append(k.y() * travel);
        // Seconds become shares of the period; a period of zero puts every key at 0 instead of
        // dividing by it.
        lid.times.append(period > 0 ? k.x() / period : 0);
    }
    Clip clip;
    clip.tracks = {lid};
    clip.duration = period;
    clip.forever = true;
    clip.timeOffset = timeOffset;
    return clip;
}

// The values are shares of `travel`, and the times are shares of the duration.
Clip track(double travel, const QList<double> &values, const QList<double> &times, double duration, double delay)
{
    Track lid{Property::translateY, {}, times, Easing::easeInOut};
    for (double v : values)
        lid.values.append(v * travel);
    Clip clip;
    clip.tracks = {lid};
    clip.duration = duration;
    clip.delay = delay;
    return clip;
}

Clip blinkOnce(double travel, double delay)
{
    // At 0.14 s these shares fall at about 0.06 and 0.08 s, the same shape as one blink in
    // keyframes().
    return track(travel, {0, 1, 1, 0}, {0, 0.43, 0.57, 1}, 0.14, delay);
}

Clip squint(double travel)
{
    // Closes in about 0.15 s, holds for just over a second, then opens again.
    return track(travel, {0, 1, 1, 0}, {0, 0.1, 0.83, 1}, 1.45);
}

// Returns no lids without a face, for an avatar under 30 units on its shorter side, or for an
// image with no area.
QList<Lid> lids(const std::optional<AvatarFace> &face, QSizeF bounds, QSizeF image)
{
    QList<Lid> all;
    if (!face || std::min(bounds.width(), bounds.height()) < 30 || image.width() <= 0 || image.height() <= 0)
        return all;
    // Fits the whole image, centred, and maps the eyes' 0 to 1 rectangles onto it. A 200 by 100
    // image in 100 by 100 bounds is drawn 100 by 50, starting 25 down.
    const double k = std::min(bounds.height() / image.height(), bounds.width() / image.width());
    const double fw = k * image.width();
    const double fh = k * image.height();
    const double ox = bounds.width() / 2 - fw / 2;
    const double oy = bounds.height() / 2 - fh / 2;
    for (const AvatarEye &eye : face->eyes) {
        if (!eye.open)
            continue;
        const QRectF f(ox + eye.rect.x() * fw, oy + eye.rect.y() * fh, eye.rect.width() * fw, eye.rect.height() * fh);
        // Margin around the eye, never under 0.6, so that small eyes still leave the lid somewhere
        // to rest.
        const double d = std::max(0.2 * f.height(), 0.6);
        const QRectF g = f.adjusted(-d, -d, d, d);
        Lid lid;
        lid.clip = g;
        lid.radius = std::min(g.width(), g.height()) / 2;
        // Measured from the clip's corner. For an eye 10 high the margin is 2 and the clip 14, so
        // the resting lid reaches down to 1.4, just short of the eye at 2.
        lid.lid = QRectF(0, -0.9 * g.height(), g.width(), g.height());
        lid.top = eye.lidTop;
        lid.bottom = eye.lidBottom;
        // For that same eye the travel is 10.7, taking the lid's edge to 12.1, just past the eye's
        // bottom at 12. The squint's 7.2 stops it at 8.6, about two thirds of the way down the
        // eye.
        lid.blink = d + 0.8 * f.height() + 0.05 * g.height();
        lid.squint = d + 0.45 * f.height() + 0.05 * g.height();
        all.append(lid);
    }
    return all;
}

} // namespace AvatarMotion
