/*
 * Gives the service its silent default, one function-local static whose three hooks do nothing,
 * and has each follow-ups object uninstall itself on destruction.
 */
#include "Steps/StepFollowUps.h"

namespace {

class NoFollowUps final : public StepFollowUps
{
public:
    void previewAfter(const QUuid &, const Turn &) override {}
    void browserAfterTurn(const QUuid &, const Turn &) override {}
    void flowsAfter(const QUuid &, const Turn &) override {}
};

} // namespace

StepFollowUps::~StepFollowUps()
{
    uninstall(this);
}

StepFollowUps &StepFollowUps::fallback()
{
    static NoFollowUps followUps;
    return followUps;
}
