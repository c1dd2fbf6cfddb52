#pragma once

// The one road by which the screens hand what a page shows to a task's
// agent (see PageNotes.h): a request with the page's context, or the page's
// console errors. The browser installs its note sender; until then nothing
// is sent.

#include "Foundation/InstalledService.h"

#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoroTask>

class BrowserTab;

class BrowserNotes : public InstalledService<BrowserNotes>
{
public:
    ~BrowserNotes() override;
    static BrowserNotes &fallback();

    // The request with the page's context, typed into the task's agent
    // terminal; true when typed. A failure shows in the app's error alert.
    virtual QCoro::Task<bool> sendBrowserContext(QPointer<BrowserTab> tab, QUuid to, QString request,
                                                 bool includeSelection) = 0;
    // The page's last console errors, typed into the task's agent terminal;
    // nothing when the console holds none.
    virtual QCoro::Task<void> sendConsoleErrors(QPointer<BrowserTab> tab, QUuid to) = 0;
};
