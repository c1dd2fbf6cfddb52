#pragma once

#include <QPointF>

#include <optional>

// The lean of an avatar toward the pointer: a shift (y down) and a turn.
struct GazePose
{
    QPointF offset;
    double rotation = 0;

    bool isRest() const { return offset.isNull() && rotation == 0; }
    friend bool operator==(const GazePose &, const GazePose &) = default;
};

namespace Gaze {

// The pose of an avatar of side `size` centred at `centre` for a pointer at
// `pointer` (both y down): full strength up to 80 points away, fading to
// rest at 160, weaker over the avatar itself, and at most 7 % of the side
// (4 points) of shift.
GazePose pose(QPointF pointer, QPointF centre, double size);

// Seconds a pose takes to settle: longer back to rest.
double settleSeconds(const GazePose &pose);

} // namespace Gaze

// Pointer moves arrive far more often than poses are worth changing: at most
// one update each 1/30 s, the newest position kept for the next, never lost.
class GazeThrottle
{
public:
    static constexpr double interval = 1.0 / 30;

    struct Move
    {
        const void *window = nullptr;
        QPointF point;
    };

    // A move at `now` (seconds): true when it is to be applied at once. Else
    // it waits as the pending move; `flushNeeded` then says whether a flush
    // must be scheduled `interval` from now (none is queued yet).
    bool moved(double now, const Move &move, bool *flushNeeded);
    // The scheduled flush, at `now`: the pending move to apply, if any.
    std::optional<Move> flush(double now);
    // The pointer left: a queued flush then finds nothing.
    void left() { m_pending.reset(); }

private:
    std::optional<double> m_last;
    std::optional<Move> m_pending;
    bool m_flushScheduled = false;
};
