#pragma once

// What the team does at the end of every agent turn, whether or not its
// step was saved: the Maestro's wake hears that a subagent finished, a race
// is announced when all its tasks are done, and a pipeline stage hands the
// request on to the next stage.

#include "Steps/TurnEnds.h"
#include "Store/StoreParts.h"

#include <QPointer>

class MaestroWake;

class TeamTurnEnds final : public TurnEnds
{
public:
    // Without a wake, no Maestro hears of finished subagents.
    explicit TeamTurnEnds(const StoreParts &store, MaestroWake *wake = nullptr);

    void childFinished(const QUuid &task) override;
    void raceCheck(const QUuid &task) override;
    void advancePipeline(const QUuid &task) override;

private:
    StoreParts m_store;
    MaestroWake *m_wake = nullptr;
};
