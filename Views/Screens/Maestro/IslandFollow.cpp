/*
 * Turns changes of the screen or the island into a short series of measurements and publishes two
 * gaps from them. Each setter that sees a new value ends in restart, which drops the waiting
 * timers and sets new ones; measure then reads the island's frame from Choreo and signals only
 * when a gap has moved.
 */
#include "IslandFollow.h"

#include "Design/Choreo.h"
#include "MaestroTexts.h"

#include <QRectF>

IslandFollow::IslandFollow(QObject *parent)
    : QObject(parent)
{
    // Measures even if no property is ever set.
    restart();
}

void IslandFollow::setTop(double value)
{
    if (value == m_top)
        return;
    m_top = value;
    Q_EMIT probeChanged();
    restart();
}

void IslandFollow::setIslandWidth(double value)
{
    if (value == m_width)
        return;
    m_width = value;
    Q_EMIT probeChanged();
    restart();
}

void IslandFollow::setDecisionId(const QString &value)
{
    if (value == m_decision)
        return;
    m_decision = value;
    Q_EMIT probeChanged();
    restart();
}

// The delays add up: measurements at about 0, 120 and 600 ms.
void IslandFollow::restart()
{
    // Only timers that haven't fired are in the list, so none is deleted twice.
    for (QTimer *timer : std::as_const(m_pending))
        delete timer;
    m_pending.clear();
    for (int at : {0, 120, 600}) {
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, timer] {
            // The timer leaves the list before measuring: insetChanged may lead back to a setter
            // and so to restart, which would otherwise delete the timer in the middle of its own
            // signal.
            m_pending.removeOne(timer);
            timer->deleteLater();
            measure();
        });
        m_pending.append(timer);
        timer->start(at);
    }
}

void IslandFollow::measure()
{
    Choreo *choreo = Choreo::shared();
    const QRectF island = choreo && choreo->hasFrame(QStringLiteral("island"))
        ? choreo->frame(QStringLiteral("island"))
        : QRectF();
    // With the top at 0 and the island's bottom at 80, the overhang is 80 - 58 = 22, while the
    // clearance is worked out from the full 80.
    const double overhang = island.bottom() - m_top - barHeight;
    const double wanted = MaestroTexts::islandGap(overhang);
    // The same gap measured from the screen's top edge instead of its bar's.
    const double clearance = MaestroTexts::islandGap(island.bottom() - m_top);
    const bool insetMoves = MaestroTexts::gapChanges(m_inset, wanted);
    const bool clearanceMoves = MaestroTexts::gapChanges(m_clearance, clearance);
    if (!insetMoves && !clearanceMoves)
        return;
    if (insetMoves)
        m_inset = wanted;
    if (clearanceMoves)
        m_clearance = clearance;
    Q_EMIT insetChanged();
}
