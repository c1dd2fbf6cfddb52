#include "Browser/BrowserTabs.h"

#include "Browser/BrowserTab.h"

namespace {

class NoTabs final : public BrowserTabs
{
public:
    BrowserManager *tabManager() override { return nullptr; }
    BrowserTab *tab(const QUuid &) const override { return nullptr; }
    BrowserTab *taskTab(const QUuid &) override { return nullptr; }
    BrowserTab *companion(const QUuid &) override { return nullptr; }
};

} // namespace

BrowserTabs::~BrowserTabs()
{
    uninstall(this);
}

BrowserTabs &BrowserTabs::fallback()
{
    // Built on the first call and shared by later ones.
    static NoTabs none;
    return none;
}
