#pragma once

// The app's browser as the screens reach it: its tabs and the notes that
// hand a page to an agent. The app installs its one browser; until then,
// and in tests that install none, there is no browser: no tab is found and
// nothing is sent.

#include "Foundation/InstalledService.h"

class Browsers;

class BrowserScreens : public InstalledService<BrowserScreens>
{
public:
    ~BrowserScreens() override;
    static BrowserScreens &fallback();

    // Null while there is no browser.
    virtual Browsers *browsers() = 0;
};
