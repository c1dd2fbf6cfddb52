#pragma once

// The browser's tabs as the screens reach them (what they send to an agent
// goes through BrowserNotes). The app installs its one tab manager; until
// then, and in tests that install none, there are no tabs.

#include "Foundation/InstalledService.h"

class BrowserManager;

class BrowserScreens : public InstalledService<BrowserScreens>
{
public:
    ~BrowserScreens() override;
    static BrowserScreens &fallback();

    // Null while there is no browser.
    virtual BrowserManager *manager() = 0;
};
