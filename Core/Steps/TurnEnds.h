#pragma once

// What the team does when an agent turn ends, whether or not its step was
// saved: a Maestro waiting on its subagents hears of it, a race is checked
// for its winner and a pipeline hands the request to its next stage. The
// team installs its own; until then nothing follows a turn's end.

#include "Foundation/InstalledService.h"

#include <QUuid>

class TurnEnds : public InstalledService<TurnEnds>
{
public:
    ~TurnEnds() override;
    static TurnEnds &fallback();

    virtual void childFinished(const QUuid &task) = 0;
    virtual void raceCheck(const QUuid &task) = 0;
    virtual void advancePipeline(const QUuid &task) = 0;
};
