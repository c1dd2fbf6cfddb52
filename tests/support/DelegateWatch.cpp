/*
 * Tells whether a view kept its delegates or rebuilt them. The constructor notes the children
 * present at that moment, a connection collects those that appear later, and lost() and created()
 * compare both lists with the container's children when they are called.
 */
#include "support/DelegateWatch.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QtTest>

#include <algorithm>

DelegateWatch::DelegateWatch(QQuickItem *view, std::source_location where)
    : m_view(view)
{
    if (!view) {
        // Reports the failure at the caller's line; the object then watches nothing.
        QTest::qFail("DelegateWatch needs the list item", where.file_name(), int(where.line()));
        return;
    }
    // A flickable view holds its rows under contentItem; other items hold them directly.
    QQuickItem *content = view->inherits("QQuickFlickable") ? view->property("contentItem").value<QQuickItem *>()
                                                           : nullptr;
    m_container = content ? content : view;
    const QList<QQuickItem *> children = m_container->childItems();
    for (QQuickItem *child : children) {
        m_known.append(child);
        if (isDelegate(child))
            m_start.append(child);
    }
    // The signal does not say which child changed, so the current children are compared with those
    // already seen.
    m_childrenChanged = QObject::connect(m_container, &QQuickItem::childrenChanged, m_container, [this] {
        const QList<QQuickItem *> now = m_container->childItems();
        for (QQuickItem *child : now) {
            const bool known = std::any_of(m_known.cbegin(), m_known.cend(),
                                           [child](const QPointer<QQuickItem> &seen) { return seen == child; });
            if (!known) {
                m_known.append(child);
                m_added.append(child);
            }
        }
    });
}

DelegateWatch::~DelegateWatch()
{
    // The handler captures this, so it must not outlive the object.
    QObject::disconnect(m_childrenChanged);
}

// A list view keeps its highlight, header and footer among its rows.
bool DelegateWatch::isDelegate(const QQuickItem *child) const
{
    if (!m_view || m_container == m_view)
        return true;
    for (const char *other : {"highlightItem", "headerItem", "footerItem"})
        if (m_view->property(other).value<QQuickItem *>() == child)
            return false;
    return true;
}

int DelegateWatch::watched() const
{
    return int(m_start.size());
}

int DelegateWatch::lost() const
{
    // A view lets go of a delegate by taking it out and deleting it later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Counts a row that was deleted as well as one that merely left the container.
    return int(std::count_if(m_start.cbegin(), m_start.cend(), [this](const QPointer<QQuickItem> &delegate) {
        return !delegate || delegate->parentItem() != m_container;
    }));
}

int DelegateWatch::created() const
{
    // Items that came and went again are not counted.
    return int(std::count_if(m_added.cbegin(), m_added.cend(), [this](const QPointer<QQuickItem> &item) {
        return item && item->parentItem() == m_container && isDelegate(item);
    }));
}
