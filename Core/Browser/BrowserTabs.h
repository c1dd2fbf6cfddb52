#pragma once

// The browser as the screens reach it: the tab manager (the general tabs,
// their order and selection), and the tabs by id: a task's own tab, any
// tab, the phone-size copy of a tab. What a screen sends to an agent goes
// through BrowserNotes. The app installs its browser; until then (and in
// tests that install none) there are no tabs.

#include "Foundation/InstalledService.h"

#include <QUuid>

class BrowserManager;
class BrowserTab;

class BrowserTabs : public InstalledService<BrowserTabs>
{
public:
    ~BrowserTabs() override;
    static BrowserTabs &fallback();

    // The one tab manager; null while there is no browser.
    virtual BrowserManager *tabManager() = 0;
    // A task's tab or a general tab by the tab's own id; null when none.
    virtual BrowserTab *tab(const QUuid &id) const = 0;
    // The task's own tab, made on first use; null for a task the store
    // does not hold or that is archived.
    virtual BrowserTab *taskTab(const QUuid &task) = 0;
    // The phone-size copy of the tab with this id, made on first use; null
    // when there is no such tab.
    virtual BrowserTab *companion(const QUuid &tab) = 0;
};
