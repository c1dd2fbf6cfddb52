#include "Browser/BrowserCompanions.h"

#include "Browser/BrowserEngine.h"
#include "Browser/BrowserTab.h"

BrowserCompanions::~BrowserCompanions()
{
    const QList<QUuid> ids = m_tabs.keys();
    for (const QUuid &id : ids)
        remove(id);
}

BrowserTab *BrowserCompanions::companion(BrowserTab &main)
{
    if (BrowserTab *found = m_tabs.value(main.id(), nullptr))
        return found;
    // Sized as a phone, but sending the user agent its profile already
    // sends: the engine keeps one agent per profile, and the copy must not
    // change what the tab beside it tells the site.
    auto *made = new BrowserTab(main.task(), main.shotsFolder(),
                                BrowserEngine::current().makeSizedPage(main.task(), BrowserDevice::phone), this);
    made->setDevice(BrowserDevice::phone);
    m_tabs.insert(main.id(), made);
    Q_EMIT changed(main.id());
    return made;
}

void BrowserCompanions::remove(const QUuid &mainTab)
{
    BrowserTab *copy = m_tabs.take(mainTab);
    if (!copy)
        return;
    copy->close();
    copy->deleteLater();
    Q_EMIT changed(mainTab);
}
