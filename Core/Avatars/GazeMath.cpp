/*
 * Turns a pointer position into a small avatar lean and limits how often leans are updated.
 * moved() and flush() both stamp m_last, so an update applied late also pushes the next immediate
 * one back.
 */
#include "Avatars/GazeMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Gaze {

GazePose pose(QPointF pointer, QPointF centre, double s)
{
    const double dx = pointer.x() - centre.x();
    const double dy = pointer.y() - centre.y();
    const double r = std::sqrt(dx * dx + dy * dy);
    // The negated test also sends a NaN distance to the rest pose, and the lower bound keeps the
    // divisions by r finite.
    if (!(r > 0.5 && r < 160 && s > 0))
        return {};
    // A smoothstep fade: r = 120 gives w = 0.5 and a falloff of 0.5.
    const double w = std::clamp((r - 80) / 80, 0.0, 1.0);
    const double falloff = 1 - w * w * (3 - 2 * w);
    const double reach = std::min(r / (0.5 * s), 1.0);
    const double k = reach * falloff;
    const double m = std::min(0.07 * s, 4.0);
    GazePose p;
    p.offset = QPointF(m * k * dx / r, 0.6 * m * k * dy / r);
    p.rotation = 0.07 * k * dx / r;
    return p;
}

double settleSeconds(const GazePose &pose)
{
    return pose.isRest() ? 0.6 : 0.3;
}

} // namespace Gaze

bool GazeThrottle::moved(double now, const Move &move, bool *flushNeeded)
{
    *flushNeeded = false;
    if (!m_last || now - *m_last >= interval) {
        m_last = now;
        return true;
    }
    m_pending = move;
    if (!m_flushScheduled) {
        m_flushScheduled = true;
        *flushNeeded = true;
    }
    return false;
}

std::optional<GazeThrottle::Move> GazeThrottle::flush(double now)
{
    m_flushScheduled = false;
    if (!m_pending)
        return std::nullopt;
    m_last = now;
    return std::exchange(m_pending, std::nullopt);
}
