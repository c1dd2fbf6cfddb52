#pragma once

// Token counts come from the agents' own logs, which anyone on the agent's
// side can write: a count read from one is held to a sane range, and
// counts are added without ever wrapping around.

#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace TokenCount {

// The most one count read from a log may say: far beyond any real session,
// and still exact as a double, so prices stay exact too.
inline constexpr qint64 kMax = 1'000'000'000'000'000;

// A count as read from a log, held to 0 … kMax.
constexpr qint64 clamped(qint64 count)
{
    return std::clamp<qint64>(count, 0, kMax);
}

// a + b, held at the largest or smallest 64-bit value instead of wrapping.
constexpr qint64 plus(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

} // namespace TokenCount
