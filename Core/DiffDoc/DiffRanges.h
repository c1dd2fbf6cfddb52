#pragma once

// The two kinds of integer range the diff document speaks in: half-open
// ranges of line indexes or character offsets, and closed ranges of line
// numbers as the user reads them ("linhas 12–14").

#include <QtGlobal>
#include <QHashFunctions>

// lower..<upper: the indexes from lower up to, not including, upper.
struct IntRange
{
    int lower = 0;
    int upper = 0;

    int size() const { return upper - lower; }
    bool isEmpty() const { return upper <= lower; }
    bool contains(int value) const { return value >= lower && value < upper; }
    bool operator==(const IntRange &) const = default;
};

// lower...upper: both ends included.
struct ClosedIntRange
{
    int lower = 0;
    int upper = 0;

    int size() const { return upper - lower + 1; }
    bool contains(int value) const { return value >= lower && value <= upper; }
    bool operator==(const ClosedIntRange &) const = default;
};

inline size_t qHash(const IntRange &range, size_t seed = 0)
{
    return qHashMulti(seed, range.lower, range.upper);
}

inline size_t qHash(const ClosedIntRange &range, size_t seed = 0)
{
    return qHashMulti(seed, range.lower, range.upper);
}
