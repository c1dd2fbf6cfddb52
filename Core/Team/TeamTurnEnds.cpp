#include "Team/TeamTurnEnds.h"

#include "Store/AppStore.h"
#include "Team/MaestroWake.h"
#include "Team/PipelineAdvance.h"
#include "Team/Races.h"

TeamTurnEnds::TeamTurnEnds(AppStore &store, MaestroWake *wake)
    : m_store(&store)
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
        Races::check(*m_store, task);
}

void TeamTurnEnds::advancePipeline(const QUuid &task)
{
    if (m_store)
        PipelineAdvance::advance(*m_store, task);
}
