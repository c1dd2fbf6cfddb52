#pragma once

// What follows a step and an agent turn's end in a test: installed for
// everyone while it lives; each call goes to its handler when set, and
// nothing happens otherwise.

#include "Steps/StepFollowUps.h"
#include "Steps/TurnEnds.h"

#include <functional>

class FakeTurnEnds final : public TurnEnds, public StepFollowUps
{
public:
    using TaskCall = std::function<void(const QUuid &task)>;
    using StepCall = std::function<void(const QUuid &task, const Turn &turn)>;

    FakeTurnEnds()
    {
        TurnEnds::install(this);
        StepFollowUps::install(this);
    }

    TaskCall onChildFinished, onRaceCheck, onAdvancePipeline;
    StepCall onPreview, onBrowser, onFlows;

    void clear()
    {
        onChildFinished = onRaceCheck = onAdvancePipeline = {};
        onPreview = onBrowser = onFlows = {};
    }

    void childFinished(const QUuid &task) override { call(onChildFinished, task); }
    void raceCheck(const QUuid &task) override { call(onRaceCheck, task); }
    void advancePipeline(const QUuid &task) override { call(onAdvancePipeline, task); }
    void previewAfter(const QUuid &task, const Turn &turn) override { call(onPreview, task, turn); }
    void browserAfterTurn(const QUuid &task, const Turn &turn) override { call(onBrowser, task, turn); }
    void flowsAfter(const QUuid &task, const Turn &turn) override { call(onFlows, task, turn); }

private:
    template<class Handler, class... Args>
    static void call(const Handler &handler, const Args &...args)
    {
        if (handler)
            handler(args...);
    }
};
