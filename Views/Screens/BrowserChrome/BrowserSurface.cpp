#include "BrowserSurface.h"

#include "Browser/BrowserPage.h"
#include "Browser/BrowserTab.h"

BrowserSurface::BrowserSurface(QQuickItem *parent)
    : QQuickItem(parent)
{
    // The page never draws outside the frame it was given.
    setClip(true);
    connect(m_shown, &ShownTab::tabChanged, this, &BrowserSurface::place);
}

BrowserSurface::~BrowserSurface()
{
    release(m_placed);
}

void BrowserSurface::setTabId(const QString &id)
{
    if (m_shown->setTabIdText(id))
        Q_EMIT tabIdChanged();
}

void BrowserSurface::setTaskId(const QString &id)
{
    if (m_shown->setTaskIdText(id))
        Q_EMIT taskIdChanged();
}

void BrowserSurface::setCompanion(bool on)
{
    if (m_shown->setCompanion(on))
        Q_EMIT companionChanged();
}

void BrowserSurface::componentComplete()
{
    QQuickItem::componentComplete();
    place();
}

void BrowserSurface::place()
{
    // Every name is set once the item is complete: a tab looked up half way
    // would be taken and given back at once.
    if (!isComponentComplete())
        return;
    BrowserTab *tab = m_shown->tab();
    if (m_placed != tab) {
        release(m_placed);
        setHolding(false);
        m_placed = tab;
    }
    if (!tab || !tab->hasPage()) {
        setHolding(false);
        return;
    }
    tab->page()->showIn(this);
    tab->setShown(true);
    setHolding(true);
}

void BrowserSurface::release(BrowserTab *tab)
{
    if (!tab || !tab->page())
        return;
    // Only a page still here leaves; one another screen took stays there,
    // shown. A page an agent or a flow drives goes on running in the hidden
    // host; any other has no window now and goes idle.
    if (tab->page()->leave(this, tab->agentDriving()))
        tab->setShown(false);
}

void BrowserSurface::setHolding(bool holding)
{
    if (holding == m_holding)
        return;
    m_holding = holding;
    Q_EMIT holdingChanged();
}
