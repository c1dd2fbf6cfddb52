#pragma once

// A window a page opened by script (or a link asking for a size): its own
// view in the page's profile, under the page's navigation rules, closed with
// the page. It shows over the window of the page that opened it; when that
// page is not on screen it is hidden far off screen with it, and its
// dialogs are answered without asking, as the page's are.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>

class QWindow;
class QWebEngineNavigationRequest;
class WebPage;

class WebPopup : public QObject
{
    Q_OBJECT
public:
    // `requested` is the size the page asked for (empty parts for none).
    WebPopup(WebPage &owner, QSize requested, QWindow *opener, bool hidden);
    ~WebPopup() override;

    QQuickItem *view() const { return m_view; }
    QQuickWindow *window() const { return m_window; }
    bool hidden() const { return m_hidden; }
    // Closes the window; the popup goes from the event loop.
    void close();

    // The width and height a popup gets for the size a page asked for.
    static QSize clampedSize(QSize requested);

    // Called by the view's QML glue.
    Q_INVOKABLE void scriptDone(int id, const QVariant &result);
    Q_INVOKABLE QObject *openWindow(QObject *request);
    Q_INVOKABLE void dialog(QObject *request);
    Q_INVOKABLE void fileDialog(QObject *request);
    Q_INVOKABLE void loginDialog(QObject *request);
    Q_INVOKABLE void colorDialog(QObject *request);
    Q_INVOKABLE void contextMenu(QObject *request);
    Q_INVOKABLE void console(int level, const QString &message);

private Q_SLOTS:
    void onNavigation(QWebEngineNavigationRequest *request);
    void onTitleChanged();
    void onUrlChanged();

private:
    QPointer<WebPage> m_owner;
    QPointer<QQuickItem> m_view;
    QPointer<QQuickWindow> m_window;
    bool m_hidden = false;
    bool m_closing = false;
};
