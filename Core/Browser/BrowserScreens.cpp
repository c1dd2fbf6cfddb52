/*
 * The fallback has no browser: its manager() returns null, so callers must check the pointer.
 */
#include "Browser/BrowserScreens.h"

namespace {

class NoBrowser final : public BrowserScreens
{
public:
    BrowserManager *manager() override { return nullptr; }
};

} // namespace

BrowserScreens::~BrowserScreens()
{
    uninstall(this);
}

BrowserScreens &BrowserScreens::fallback()
{
    static NoBrowser none;
    return none;
}
