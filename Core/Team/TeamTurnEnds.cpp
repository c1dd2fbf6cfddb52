/*
 * Passes each end-of-turn event to the part that handles it, doing nothing when that part is
 * absent. The wake is not owned, so it must outlive this object.
 */
#include "Team/TeamTurnEnds.h"

#include "Store/StoreParts.h"
#include "Team/MaestroWake.h"
#include "Team/PipelineAdvance.h"
#include "Team/Races.h"

TeamTurnEnds::TeamTurnEnds(const StoreParts &store, MaestroWake *wake)
    : m_store(store)
    , m_wake(wake)
{
}

void TeamTurnEnds::childFinished(const QUuid &task)
{
    if (m_wake)
        m_wake->childFinished(task);
}

void TeamTurnEnds::raceCheck(const QUuid &task)
{
    if (m_store)
        Races::check(*m_store.store(), task);
}

void TeamTurnEnds::advancePipeline(const QUuid &task)
{
    if (m_store)
        PipelineAdvance::advance(*m_store.store(), task);
}
