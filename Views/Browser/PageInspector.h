#pragma once

// The engine's developer tools for a page, in a window of their own: one
// window per page, brought forward when asked again, gone with the page.

#include <QHash>
#include <QObject>
#include <QPointer>

class QQuickItem;
class QQuickView;
class WebPage;

class PageInspector : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~PageInspector() override;

    // Shows the page's inspector window, making it on first use; false
    // when the page has no view to inspect.
    bool show(WebPage &page);
    // The inspector window of the page, null when none is open.
    QQuickView *window(const WebPage *page) const;
    // The view that shows the developer tools of the page; null without one.
    QQuickItem *toolsView(const WebPage *page) const;

private:
    struct Entry
    {
        QPointer<QQuickView> window;
        QPointer<QQuickItem> inspected;
    };
    void drop(const WebPage *page);

    QHash<const WebPage *, Entry> m_open;
};
