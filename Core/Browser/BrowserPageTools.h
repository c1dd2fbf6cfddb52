#pragma once

// What a person does to a browser page from its toolbar that only the web
// engine can do: open the engine's inspector for the page, and wipe what the
// page's store keeps (cookies, cache, site storage). The app installs the
// web engine's tools; until then, and in tests that install none, both do
// nothing.

#include "Foundation/InstalledService.h"

#include <QCoroTask>

#include <QPointer>

class BrowserTab;

class BrowserPageTools : public InstalledService<BrowserPageTools>
{
public:
    ~BrowserPageTools() override;
    static BrowserPageTools &fallback();

    // Opens (or brings forward) the inspector of the tab's page, in a
    // window of its own that closes with the page. Does nothing when the
    // page has none to offer.
    virtual void inspect(BrowserTab &tab) = 0;
    // Removes the cookies and cached answers of every site from the tab's
    // store, and the stored data of the page's own site; ends once the
    // engine has been asked for all of it. Does not reload the page.
    virtual QCoro::Task<void> wipeData(QPointer<BrowserTab> tab) = 0;
};
