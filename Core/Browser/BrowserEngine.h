#pragma once

// Makes the browser's pages. The app installs the web engine; until then, and
// in tests that install none, there are no pages and the browser says it is
// not available.

#include "Browser/BrowserDevice.h"
#include "Browser/BrowserPage.h"
#include "Foundation/InstalledService.h"

#include <QUuid>

#include <memory>
#include <optional>

class BrowserEngine : public InstalledService<BrowserEngine>
{
public:
    ~BrowserEngine() override;
    static BrowserEngine &fallback();

    virtual bool available() const = 0;
    // A page of a task (cookies, storage and cache of that task alone, kept
    // on disk until the task's data is removed) or, with no task, of the
    // general browser (one shared store). Null when there is no engine.
    virtual std::unique_ptr<BrowserPage> makePage(std::optional<QUuid> task, BrowserDevice device) = 0;
    // A page of the same store only as large as `device`: it keeps sending
    // the user agent the store's pages send (an engine that keeps one agent
    // per store would otherwise change it for all of them).
    virtual std::unique_ptr<BrowserPage> makeSizedPage(std::optional<QUuid> task, BrowserDevice device)
    {
        return makePage(task, device);
    }
    // Removes a task's cookies, storage and cache from the disk, once the
    // task's pages and their windows are gone.
    virtual void removeTaskData(const QUuid &task) = 0;
};
