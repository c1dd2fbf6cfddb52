#pragma once

#include <QList>

#include <array>

// One small keyframe evaluator for everything an avatar moves: moods, moments,
// sparks, blinks. A clip is data (tracks of values at key times over a
// duration, repeating or once, with a phase offset and a delay); its values
// at a moment are a pure function of the time since it was added, so a
// paused avatar costs nothing and tests need no clock.
namespace Keyframes {

enum class Property { translateX, translateY, scaleX, scaleY, scale, rotation, opacity, dashPhase, count };

enum class Easing { linear, easeInOut, easeOut };

// The cubic timing curves, (0.42, 0, 0.58, 1) and (0, 0, 0.58, 1).
double eased(Easing easing, double t);

struct Track
{
    Property property = Property::opacity;
    QList<double> values;
    // Fractions of the duration, one per value; empty: evenly spaced.
    QList<double> times;
    Easing easing = Easing::easeInOut;
};

struct Clip
{
    QList<Track> tracks;
    double duration = 1;
    bool forever = false;
    bool autoreverse = false;
    // Seconds added to the clip's own time: a repeating clip starts part way in.
    double timeOffset = 0;
    // Seconds from being added to starting.
    double delay = 0;
    // While waiting out the delay, show the first values instead of nothing.
    bool fillBackwards = false;
};

// The value of one track at a fraction (0…1) of its clip.
double valueAt(const Track &track, double fraction);

// Property values, with a flag for each one a clip set.
struct Values
{
    std::array<double, size_t(Property::count)> value{};
    std::array<bool, size_t(Property::count)> set{};

    bool has(Property p) const { return set[size_t(p)]; }
    double get(Property p, double otherwise) const { return has(p) ? value[size_t(p)] : otherwise; }
    void put(Property p, double v)
    {
        value[size_t(p)] = v;
        set[size_t(p)] = true;
    }
};

enum class State { waiting, playing, ended };

// Writes the clip's values at `elapsed` seconds after it was added into
// `into` (over what is there, as a later animation covers an earlier one) and
// says where the clip stands. A waiting clip without backwards fill and an
// ended one write nothing.
State apply(const Clip &clip, double elapsed, Values &into);

} // namespace Keyframes
