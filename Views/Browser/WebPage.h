#pragma once

// One browser page on Qt WebEngine: a QML WebEngineView item that a screen
// shows by taking it into its own window, and that otherwise lives in the
// engine's hidden host window, shown far off screen, because a page in a
// window that was never shown neither renders nor runs its animation frames.

#include "Browser/BrowserPage.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>

#include <memory>

class QQmlComponent;
class QQuickItem;
class QQuickWindow;
class QTimer;
class QQuickWebEngineProfile;
class QQmlWebChannel;
class QWebEngineLoadingInfo;
class QWebEngineNavigationRequest;
class QWindow;
struct WebEngineShared;
struct WebProfile;
class WebPopup;
template<class T>
class Settled;

// What the page's script channel offers the bridge world: one entry for its
// messages, checked before they go further.
class PageBridgeReceiver : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void post(const QJsonObject &message);
Q_SIGNALS:
    void received(const QJsonObject &message);
};

class WebPage final : public BrowserPage
{
    Q_OBJECT
public:
    WebPage(std::shared_ptr<WebEngineShared> shared, std::shared_ptr<WebProfile> profile, BrowserDevice device,
            bool taskPage);
    ~WebPage() override;

    void load(const QUrl &url) override;
    void reload() override;
    void goBack() override;
    void goForward() override;
    void stopLoading() override;
    bool isLoading() const override;
    QCoro::Task<PageScriptResult> call(QString body, QJsonObject arguments, int timeoutMs) override;
    void setPicking(bool on) override;
    void setRecording(bool on) override;
    void park() override;
    bool onScreen() const override;
    void showIn(QQuickItem *container) override;
    bool leave(QQuickItem *container, bool keepRunning) override;
    QCoro::Task<QImage> snapshot(std::optional<QRectF> rect) override;
    void setDevice(BrowserDevice device) override;
    void setIdle(bool idle) override;
    void setRequestFence(std::optional<RequestFence> fence) override;
    void close() override;

    // An idle page runs no script: a call made while it is idle waits until
    // it wakes, or until its time is up.

    // The page's item: a screen shows the page by making it a child of one
    // of its own items, and hands it back with park().
    QQuickItem *item() const;
    // The hidden host window, which all parked pages share; null while the
    // page is not in it.
    QQuickWindow *hostWindow() const;
    bool idle() const { return m_idle; }
    // The windows the page (and its popups) opened that are still open.
    QList<QQuickWindow *> popupWindows() const;
    // How long a load may wait for the site's answer (its new document)
    // before it is stopped and fails with ERR_TIMED_OUT (-7); 60 s.
    void setAnswerTimeout(int ms);

    // Runs a script of the app's in a script world the page's own scripts
    // cannot reach (nor change what it calls); `done` gets the script's last
    // value, a null one when the page runs no script.
    void runIsolated(const QString &script, std::function<void(const QVariant &)> done)
    {
        runScript(script, toolsWorld, std::move(done));
    }
    static constexpr quint32 toolsWorld = 2;

    // From now on a device only sizes the page: the user agent stays the
    // one its profile's other pages send.
    void keepProfileAgent() { m_keepsProfileAgent = true; }

    // The page's renderer process, for measuring; 0 without one.
    qint64 rendererPid() const;

    // Called by the page's QML glue.
    Q_INVOKABLE void scriptDone(int id, const QVariant &result);
    Q_INVOKABLE QObject *openWindow(QObject *request);
    Q_INVOKABLE void dialog(QObject *request);
    Q_INVOKABLE void fileDialog(QObject *request);
    Q_INVOKABLE void loginDialog(QObject *request);
    Q_INVOKABLE void colorDialog(QObject *request);
    Q_INVOKABLE void contextMenu(QObject *request);
    Q_INVOKABLE void console(int level, const QString &message);

    // Shared with the page's popups, which follow the page's policy and rules.
    // Makes a view item of the page's profile for `host` (a page or a popup).
    QQuickItem *makeView(QObject *host);
    // The popup window for a new-window request from the page or a popup;
    // its view, or null when the request is refused.
    QQuickItem *openPopup(QObject *request, QWindow *opener, bool hidden);
    bool allowNavigation(const QUrl &url);
    // Tells the request guard the origins the page and its windows show or
    // are going to.
    void pushOrigins();
    // Answers a page dialog without showing anything, as for a page no screen shows.
    static void answerOffScreen(QObject *request);
    // The page's requests of the person, for a view shown in `window`: the
    // engine's own (English) dialog never shows; the app's asks instead,
    // and its answer goes back to the request. With no window (a page no
    // screen shows) each is answered at once as off screen.
    static void askDialog(QObject *request, QWindow *window);
    static void askFiles(QObject *request, QWindow *window, const QUrl &page);
    static void askLogin(QObject *request, QWindow *window);
    static void askColor(QObject *request, QWindow *window, const QUrl &page);
    static void askMenu(QObject *request, QQuickItem *view);

private Q_SLOTS:
    void onNavigation(QWebEngineNavigationRequest *request);
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onTitleChanged();
    void onUrlChanged();
    void onProgressChanged();
    void onHistoryChanged();

private:
    void runScript(const QString &script, quint32 world, std::function<void(const QVariant &)> done);
    void runBridge(const QString &call);
    void pollCall(int call, int delayMs);
    void settleCall(int call, PageScriptResult result);
    void setLoading(bool loading);
    void onAnswerTimeout();
    // Reports the failure of a load stopped for taking too long; false
    // when the load was not.
    bool reportTimeOut();
    // A new main-frame document began.
    void beginDocument();
    void applyIdle();
    void placeInHost();
    // Ends the view's following of a screen container's size.
    void leaveScreen();
    // What the page and the windows it opened while fenced hold together:
    // the page's fence, else the last one while such a window is open.
    std::optional<RequestFence> heldFence() const;
    void pushFence();
    // Tells the refusals kept while the document had not begun.
    void tellRefusals();

    struct Call;

    std::shared_ptr<WebEngineShared> m_shared;
    std::shared_ptr<WebProfile> m_profile;
    BrowserDevice m_device;
    QPointer<QQuickItem> m_item;
    QQmlWebChannel *m_channel = nullptr;
    PageBridgeReceiver *m_bridge = nullptr;
    QList<QPointer<WebPopup>> m_popups;
    // The screen container that shows the view, and its size followers.
    QPointer<QQuickItem> m_screen;
    QList<QMetaObject::Connection> m_screenSize;

    // Script runs waiting for the engine's answer, by number.
    QHash<int, std::function<void(const QVariant &)>> m_scripts;
    int m_nextScript = 0;
    QHash<int, std::shared_ptr<Call>> m_calls;
    int m_nextCall = 0;
    QString m_slot;
    // The console line the bridge writes first in every new document.
    QString m_documentMarker;
    // What begins each console line the page's console script sends.
    QString m_consoleMarker;

    bool m_loading = false;
    bool m_committed = false;
    bool m_idle = false;
    bool m_picking = false;
    bool m_recording = false;
    bool m_closed = false;
    QTimer *m_answerTimer = nullptr;
    bool m_timedOut = false;
    // The navigation load() already asked the policy about.
    QUrl m_approvedLoad;
    // A navigation was refused since the last load began: the aborted load
    // that follows is not a failure.
    bool m_refused = false;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    bool m_keepsProfileAgent = false;

    std::optional<RequestFence> m_fence;
    std::optional<RequestFence> m_lastFence;
    // The windows opened while the page was fenced: their documents stay so.
    QList<QPointer<WebPopup>> m_fencedPopups;
    quint64 m_fenceKey = 0;
    // The origins of navigations allowed since the last load ended, and
    // all the origins last told to the guard.
    QSet<QString> m_comingOrigins;
    QSet<QString> m_origins;
    QList<QUrl> m_laterRefusals;
};
