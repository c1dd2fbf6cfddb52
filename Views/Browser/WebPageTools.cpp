/*
 * Passes a tab's page to the inspector or to the site data wipe, each only when the tab has a
 * page.
 */
#include "Browser/WebPageTools.h"
#include "Browser/BrowserTab.h"
#include "Browser/SiteDataWipe.h"
#include "Browser/WebPage.h"

void WebPageTools::inspect(BrowserTab &tab)
{
    if (!tab.hasPage())
        return;
    if (auto *page = qobject_cast<WebPage *>(tab.page()))
        m_inspector.show(*page);
}

QCoro::Task<void> WebPageTools::wipeData(QPointer<BrowserTab> tab)
{
    // The QPointer is null if the tab was deleted.
    if (!tab || !tab->hasPage())
        co_return;
    QCoro::Task<void> wiping = SiteDataWipe::wipe(qobject_cast<WebPage *>(tab->page()));
    co_await std::move(wiping);
}
