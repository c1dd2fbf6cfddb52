#pragma once

// The work that follows a saved step: its preview, the task browser and the
// flows run after an agent turn. Nothing follows a step until such work is
// installed.

#include "Foundation/InstalledService.h"
#include "Model/Turn.h"

#include <QUuid>

class StepFollowUps : public InstalledService<StepFollowUps>
{
public:
    ~StepFollowUps() override;
    static StepFollowUps &fallback();

    virtual void previewAfter(const QUuid &task, const Turn &turn) = 0;
    virtual void browserAfterTurn(const QUuid &task, const Turn &turn) = 0;
    virtual void flowsAfter(const QUuid &task, const Turn &turn) = 0;
};
