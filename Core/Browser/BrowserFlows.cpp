/*
 * Supplies flows that hold nothing: the replay completes without awaiting anything and yields an
 * empty list, not an error.
 */
#include "Browser/BrowserFlows.h"

namespace {

class NoFlows final : public BrowserFlows
{
public:
    QList<BrowserFlow> flows(const QUuid &) const override { return {}; }
    QCoro::Task<QList<FlowResult>> runFlows(QUuid, std::optional<QUuid>) override { co_return QList<FlowResult>(); }
};

} // namespace

BrowserFlows::~BrowserFlows()
{
    uninstall(this);
}

BrowserFlows &BrowserFlows::fallback()
{
    static NoFlows flows;
    return flows;
}
