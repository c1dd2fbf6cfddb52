/*
 * Resolves a tab id to a live tab, listens to that tab, and derives from it what icon should be
 * shown. A new id replaces the links to the old tab, and both that change and the tab's own
 * signals end in refresh(). There the picture drawn by paint() is kept apart from the kind, letter
 * and tint read through properties.
 */
#include "SiteIconItem.h"

#include "Browser/BrowserManager.h"
#include "Browser/BrowserTabs.h"
#include "Browser/BrowserTab.h"
#include "Browser/TabFacts.h"

#include <QPainter>

SiteIconItem::SiteIconItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setImplicitSize(16, 16);
}

void SiteIconItem::setTabId(const QString &id)
{
    if (id == m_tabId)
        return;
    m_tabId = id;
    // Without this the previous tab would go on refreshing an item that now shows another one.
    for (const QMetaObject::Connection &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    BrowserManager *manager = BrowserTabs::current().tabManager();
    const QUuid uuid = QUuid::fromString(id);
    // An id that does not parse, or names no tab, leaves the item without a tab; refresh() then
    // works from no icon and no address.
    m_tab = manager && !uuid.isNull() ? manager->tabById(uuid) : nullptr;
    if (m_tab) {
        for (auto signal : {&BrowserTab::loadingChanged, &BrowserTab::faviconChanged, &BrowserTab::urlChanged,
                            &BrowserTab::pendingURLChanged})
            m_links.append(connect(m_tab, signal, this, &SiteIconItem::refresh));
        // Its fields are gone by then: only forget it.
        m_links.append(connect(m_tab, &QObject::destroyed, this, [this] {
            m_tab = nullptr;
            refresh();
        }));
    }
    Q_EMIT tabIdChanged();
    refresh();
}

void SiteIconItem::refresh()
{
    const BrowserTab *tab = m_tab;
    const QImage icon = tab ? tab->favicon() : QImage();
    const std::optional<QUrl> address = tab ? TabFacts::address(tab->url(), tab->pendingURL()) : std::nullopt;
    const TabFacts::IconKind kind = TabFacts::iconKind(tab && tab->isLoading(), !icon.isNull(), address);
    // Indexed by the enum's value, so the order here must match TabFacts::IconKind.
    static const char *const names[] = {"spinner", "image", "letter", "globe"};
    const QString kindName = QLatin1String(names[int(kind)]);
    const QString host = address ? address->host() : QString();
    const QString letter = kind == TabFacts::IconKind::letter ? TabFacts::tileLetter(host) : QString();
    const int tint = kind == TabFacts::IconKind::letter ? TabFacts::tileColor(host) : 0;
    const QImage drawn = kind == TabFacts::IconKind::image ? icon : QImage();
    // A kind other than image gives a null picture here, which also drops the last tab's icon.
    if (drawn.cacheKey() != m_icon.cacheKey()) {
        m_icon = drawn;
        update();
    }
    // One site icon replacing another repaints above but stops here, as no property has changed.
    if (kindName == m_kind && letter == m_letter && tint == m_tint)
        return;
    m_kind = kindName;
    m_letter = letter;
    m_tint = tint;
    update();
    Q_EMIT changed();
}

void SiteIconItem::paint(QPainter *painter)
{
    if (m_icon.isNull())
        return;
    // A 32 by 16 icon in a 16 by 16 item becomes 16 by 8, drawn from y = 4.
    const QSizeF fitted = QSizeF(m_icon.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                        fitted.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_icon);
}
