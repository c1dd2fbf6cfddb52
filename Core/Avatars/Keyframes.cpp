/*
 * Evaluates keyframe clips without keeping any state between calls. apply() turns elapsed time
 * into a fraction of the clip, valueAt() finds the two key values around that fraction, and
 * eased() shapes the step between them.
 */
#include "Avatars/Keyframes.h"

#include <algorithm>
#include <cmath>

namespace {

// x(s) and y(s) of a cubic Bézier from (0, 0) to (1, 1).
double bezier(double a, double b, double s)
{
    return 3 * a * s * (1 - s) * (1 - s) + 3 * b * s * s * (1 - s) + s * s * s;
}

double curve(double x1, double y1, double x2, double y2, double t)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // The curve's x grows with s, so bisection finds the s whose x is t.
    double lo = 0, hi = 1, s = t;
    // Each pass halves the interval, so forty of them pin s down to about 1e-12.
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        if (bezier(x1, x2, s) < t)
            lo = s;
        else
            hi = s;
    }
    return bezier(y1, y2, s);
}

} // namespace

namespace Keyframes {

double eased(Easing easing, double t)
{
    switch (easing) {
    case Easing::linear: return std::clamp(t, 0.0, 1.0);
    case Easing::easeInOut: return curve(0.42, 0, 0.58, 1, t);
    case Easing::easeOut: return curve(0, 0, 0.58, 1, t);
    }
    return t;
}

double valueAt(const Track &track, double fraction)
{
    const qsizetype n = track.values.size();
    if (n == 0)
        return 0;
    if (n == 1)
        return track.values.first();
    const auto timeOf = [&](qsizetype i) {
        // Key times count only when there is one per value; otherwise three values sit at 0, 0.5
        // and 1.
        return track.times.size() == n ? track.times[i] : double(i) / double(n - 1);
    };
    if (fraction <= timeOf(0))
        return track.values.first();
    if (fraction >= timeOf(n - 1))
        return track.values.last();
    qsizetype i = 0;
    // At equal key times the later key wins: times 0, 0.5, 0.5, 1 at fraction 0.5 start from the
    // third value.
    while (i + 2 < n && fraction >= timeOf(i + 1))
        ++i;
    const double from = timeOf(i);
    const double to = timeOf(i + 1);
    const double u = to > from ? (fraction - from) / (to - from) : 1.0;
    const double e = eased(track.easing, u);
    return track.values[i] + (track.values[i + 1] - track.values[i]) * e;
}

State apply(const Clip &clip, double elapsed, Values &into)
{
    if (clip.duration <= 0)
        return State::ended;
    const double local = elapsed - clip.delay;
    double fraction = 0;
    State state = State::playing;
    if (local < 0) {
        if (!clip.fillBackwards)
            return State::waiting;
        state = State::waiting;
    } else {
        const double span = clip.autoreverse ? 2 * clip.duration : clip.duration;
        double t = local + clip.timeOffset;
        // A single run ends by the time since its start; timeOffset only shifts the phase, which
        // min() then holds at the span.
        if (!clip.forever && local >= span)
            return State::ended;
        t = clip.forever ? std::fmod(t, span) : std::min(t, span);
        if (t < 0)
            t += span;
        fraction = t / clip.duration;
        // The second half runs backwards: with a duration of 2, t = 3 gives 1.5, which becomes
        // 0.5.
        if (clip.autoreverse && fraction > 1)
            fraction = 2 - fraction;
    }
    for (const Track &track : clip.tracks)
        into.put(track.property, valueAt(track, fraction));
    return state;
}

} // namespace Keyframes
