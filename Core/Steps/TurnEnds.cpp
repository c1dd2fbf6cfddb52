/*
 * Supplies the handler that does nothing when a turn ends, and uninstalls a TurnEnds object when
 * it is destroyed.
 */
#include "Steps/TurnEnds.h"

namespace {

class NothingFollows final : public TurnEnds
{
public:
    void childFinished(const QUuid &) override {}
    void raceCheck(const QUuid &) override {}
    void advancePipeline(const QUuid &) override {}
};

} // namespace

TurnEnds::~TurnEnds()
{
    uninstall(this);
}

TurnEnds &TurnEnds::fallback()
{
    static NothingFollows ends;
    return ends;
}
