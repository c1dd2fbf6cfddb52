#pragma once

// What the team does at the end of every agent turn, whether or not its
// step was saved: the Maestro's wake hears that a subagent finished, a race
// is announced when all its tasks are done, and a pipeline stage hands the
// request on to the next stage.

#include "Steps/TurnEnds.h"

#include <QPointer>

class AppStore;
class MaestroWake;

class TeamTurnEnds final : public TurnEnds
{
public:
    // Without a wake, no Maestro hears of finished subagents.
    explicit TeamTurnEnds(AppStore &store, MaestroWake *wake = nullptr);

    void childFinished(const QUuid &task) override;
    void raceCheck(const QUuid &task) override;
    void advancePipeline(const QUuid &task) override;

private:
    QPointer<AppStore> m_store;
    MaestroWake *m_wake = nullptr;
};
