/*
 * Shows the engine's developer tools for a page in a separate QQuickView, tied to the page's view
 * through that view's devToolsView property. The methods share m_open, which maps a page to its
 * window and inspected view: show() fills it and the two getters read it. The end of a page and
 * the end of this object both go through drop(), which unties the two views before the window
 * goes.
 */
#include "Browser/PageInspector.h"
#include "Browser/WebPage.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

namespace {

// The tools' own view: it keeps nothing of the inspected page's store.
constexpr char toolsSource[] = R"QML(
import QtQuick
import QtWebEngine

WebEngineView {
}
)QML";

} // namespace

PageInspector::~PageInspector()
{
    // The keys are copied because drop() takes entries out of m_open, which a loop over the hash
    // itself would not survive.
    const QList<const WebPage *> pages = m_open.keys();
    for (const WebPage *page : pages)
        drop(page);
}

bool PageInspector::show(WebPage &page)
{
    QQuickItem *inspected = page.item();
    if (!inspected)
        return false;
    Entry &entry = m_open[&page];
    if (!entry.window || entry.inspected != inspected) {
        if (entry.window)
            drop(&page);
        auto *window = new QQuickView;
        window->setTitle(QStringLiteral("Inspetor da página"));
        window->setResizeMode(QQuickView::SizeRootObjectToView);
        window->setColor(Qt::white);
        window->setFlags(Qt::Window);
        QQmlComponent component(window->engine());
        component.setData(QByteArray(toolsSource), QUrl(QStringLiteral("qrc:/Browser/PageInspector.qml")));
        auto *tools = qobject_cast<QQuickItem *>(component.create(window->rootContext()));
        if (!tools) {
            qWarning("The page inspector could not be made: %s", qPrintable(component.errorString()));
            delete window;
            m_open.remove(&page);
            return false;
        }
        window->setContent(QUrl(), nullptr, tools);
        window->resize(980, 640);
        inspected->setProperty("devToolsView", QVariant::fromValue(tools));
        // Stored through a new lookup, since drop() above may have removed what the reference
        // pointed to.
        m_open[&page] = Entry{window, inspected};
        // Gone with the page: its view leaves a moment after it.
        connect(&page, &QObject::destroyed, this, [this, key = &page] { drop(key); });
    }
    QQuickView *window = m_open.value(&page).window;
    window->show();
    window->raise();
    window->requestActivate();
    return true;
}

QQuickView *PageInspector::window(const WebPage *page) const
{
    return m_open.value(page).window;
}

QQuickItem *PageInspector::toolsView(const WebPage *page) const
{
    const QQuickView *window = m_open.value(page).window;
    return window ? window->rootObject() : nullptr;
}

void PageInspector::drop(const WebPage *page)
{
    // The page may be half destroyed here, so it serves only as a key; an unknown one gives an
    // empty Entry and nothing happens.
    const Entry entry = m_open.take(page);
    // The page's view lets go of the tools before they go.
    if (entry.inspected)
        entry.inspected->setProperty("devToolsView", QVariant::fromValue<QObject *>(nullptr));
    if (entry.window) {
        entry.window->hide();
        entry.window->deleteLater();
    }
}
