#pragma once

// The browser's tabs as the screens reach them, by id: a task's own tab,
// any tab, the phone-size copy of a tab, and sending a page's console errors
// to a task's agent. The app installs its browser; until then (and in tests
// that install none) there are no tabs and nothing is sent.

#include "Foundation/InstalledService.h"

#include <QPointer>
#include <QUuid>

#include <QCoroTask>

class BrowserTab;

class BrowserTabs : public InstalledService<BrowserTabs>
{
public:
    ~BrowserTabs() override;
    static BrowserTabs &fallback();

    // A task's tab or a general tab by the tab's own id; null when none.
    virtual BrowserTab *tab(const QUuid &id) const = 0;
    // The task's own tab, made on first use; null for a task the store
    // does not hold or that is archived.
    virtual BrowserTab *taskTab(const QUuid &task) = 0;
    // The phone-size copy of the tab with this id, made on first use; null
    // when there is no such tab.
    virtual BrowserTab *companion(const QUuid &tab) = 0;
    // Types the page's last console errors into the task's agent terminal.
    virtual QCoro::Task<void> sendConsoleErrors(QPointer<BrowserTab> tab, QUuid task) = 0;
};
