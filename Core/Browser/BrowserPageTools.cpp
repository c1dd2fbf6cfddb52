/*
 * The fallback tools touch no page: inspect() returns and wipeData() ends at once, so its end does
 * not prove a wipe.
 */
#include "Browser/BrowserPageTools.h"

namespace {

class NoPageTools final : public BrowserPageTools
{
public:
    void inspect(BrowserTab &) override {}
    QCoro::Task<void> wipeData(QPointer<BrowserTab>) override { co_return; }
};

} // namespace

BrowserPageTools::~BrowserPageTools()
{
    uninstall(this);
}

BrowserPageTools &BrowserPageTools::fallback()
{
    static NoPageTools tools;
    return tools;
}
