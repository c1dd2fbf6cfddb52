/*
 * Wraps a view made by the owning WebPage in a top-level window and relays the view's requests to
 * WebPage. Main-frame navigations and new windows are put to the owner's rules, while dialogs and
 * menus go to WebPage's static ask functions. The owner is the QObject parent, so the popup is
 * deleted with it, but view and window are separate objects that the destructor has to release.
 * Closing by script, by the person or through close() ends in deleteLater().
 */
#include "Browser/WebPopup.h"
#include "Browser/WebPage.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QWebEngineNavigationRequest>

WebPopup::WebPopup(WebPage &owner, QSize requested, QWindow *opener, bool hidden)
    : QObject(&owner)
    , m_owner(&owner)
    , m_hidden(hidden)
{
    m_view = owner.makeView(this);
    // Without a view no window is made either, so the methods below test both pointers before
    // using them.
    if (!m_view)
        return;
    const QSize size = clampedSize(requested);
    m_window = new QQuickWindow;
    m_window->setTitle(QStringLiteral("Carregando…"));
    m_window->resize(size);
    m_view->setParentItem(m_window->contentItem());
    m_view->setSize(size);
    connect(m_window, &QQuickWindow::widthChanged, m_view, [this] { m_view->setWidth(m_window->width()); });
    connect(m_window, &QQuickWindow::heightChanged, m_view, [this] { m_view->setHeight(m_window->height()); });
    // The view is held as a plain QQuickItem, so its signals are connected by name at run time; a
    // changed name or signature here still compiles but no longer connects.
    connect(m_view, SIGNAL(navigationRequested(QWebEngineNavigationRequest *)), this,
            SLOT(onNavigation(QWebEngineNavigationRequest *)));
    connect(m_view, SIGNAL(titleChanged()), this, SLOT(onTitleChanged()));
    connect(m_view, SIGNAL(urlChanged()), this, SLOT(onUrlChanged()));
    connect(m_view, SIGNAL(windowCloseRequested()), this, SLOT(deleteLater()));
    if (hidden) {
        // With its opener, out of sight: it renders and runs, and nobody sees it.
        m_window->setFlags(Qt::FramelessWindowHint | Qt::BypassWindowManagerHint | Qt::Tool
                           | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
        m_window->setPosition(-20000, -20000);
        m_window->setVisible(true);
    } else {
        if (opener) {
            m_window->setTransientParent(opener);
            const QRect parent = opener->frameGeometry();
            m_window->setPosition(parent.center().x() - size.width() / 2, parent.center().y() - size.height() / 2);
        }
        m_window->setVisible(true);
        m_window->requestActivate();
        // The person closed it.
        connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
            // m_closing tells a hide done by close() or the destructor from one done by the
            // person.
            if (!visible && !m_closing)
                deleteLater();
        });
    }
}

WebPopup::~WebPopup()
{
    // Set before the window is hidden below, so that the visibleChanged handler does not ask for a
    // second deletion.
    m_closing = true;
    if (m_view) {
        // The view lives on until the event loop deletes it, so its host property is emptied while
        // this object still exists.
        m_view->setProperty("host", QVariant::fromValue<QObject *>(nullptr));
        QMetaObject::invokeMethod(m_view, "stop");
        m_view->setParentItem(nullptr);
        m_view->deleteLater();
    }
    if (m_window) {
        m_window->setVisible(false);
        m_window->deleteLater();
    }
}

void WebPopup::close()
{
    if (m_closing)
        return;
    m_closing = true;
    if (m_window)
        m_window->setVisible(false);
    deleteLater();
}

QSize WebPopup::clampedSize(QSize requested)
{
    // A part that is zero or negative takes the default before the bounds apply: 0 x 0 gives 500 x
    // 640, and 200 x 2000 gives 360 x 900.
    const int width = requested.width() > 0 ? requested.width() : 500;
    const int height = requested.height() > 0 ? requested.height() : 640;
    return QSize(qBound(360, width, 1200), qBound(420, height, 900));
}

void WebPopup::onNavigation(QWebEngineNavigationRequest *request)
{
    // Only the main frame is held to the owner's rules; with the owner gone every main-frame load
    // is rejected.
    if (request->isMainFrame() && (!m_owner || !m_owner->allowNavigation(request->url())))
        request->reject();
}

void WebPopup::onTitleChanged()
{
    if (!m_window || !m_view)
        return;
    const QString title = m_view->property("title").toString().trimmed();
    const QString host = m_view->property("url").toUrl().host();
    m_window->setTitle(!title.isEmpty() ? title : !host.isEmpty() ? host : QStringLiteral("Janela"));
}

void WebPopup::scriptDone(int, const QVariant &)
{
}

QObject *WebPopup::openWindow(QObject *request)
{
    // A popup's own windows are popups too, never tabs, and hidden with it.
    if (!m_owner || !m_window)
        return nullptr;
    const QUrl url = request->property("requestedUrl").toUrl();
    if (!m_owner->allowNavigation(url))
        return nullptr;
    // This window is passed as the opener, so a visible nested popup is centred over it.
    return m_owner->openPopup(request, m_window, m_hidden);
}

void WebPopup::dialog(QObject *request)
{
    WebPage::askDialog(request, m_hidden ? nullptr : m_window.data());
}

void WebPopup::fileDialog(QObject *request)
{
    WebPage::askFiles(request, m_hidden ? nullptr : m_window.data(), m_view ? m_view->property("url").toUrl() : QUrl());
}

void WebPopup::loginDialog(QObject *request)
{
    WebPage::askLogin(request, m_hidden ? nullptr : m_window.data());
}

void WebPopup::colorDialog(QObject *request)
{
    WebPage::askColor(request, m_hidden ? nullptr : m_window.data(), m_view ? m_view->property("url").toUrl() : QUrl());
}

void WebPopup::contextMenu(QObject *request)
{
    WebPage::askMenu(request, m_hidden ? nullptr : m_view.data());
}

void WebPopup::console(int, const QString &)
{
}

void WebPopup::onUrlChanged()
{
    // The popup's documents are its page's to the request guard.
    if (m_owner)
        m_owner->pushOrigins();
}
