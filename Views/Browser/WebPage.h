#pragma once

// One browser page on Qt WebEngine: a QML WebEngineView item that a screen
// shows by taking it into its own window, and that otherwise lives in the
// engine's hidden host window, shown far off screen, because a page in a
// window that was never shown neither renders nor runs its animation frames.

#include "Browser/BrowserPage.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointF>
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

    // A page idle for this long is let go: the engine's renderer process
    // behind it ends, and only the view and its record of the page stay
    // (address, title, back and forward history) with the place it was
    // scrolled to; it comes back from them, reloaded, the next time it is
    // used. A page the person comes back to within minutes is still live,
    // as they left it. Negative: never. (The engine's own discard crashes
    // the process on Qt 6.4, and its history cannot be read back into a
    // new view there.)
    static constexpr int kLetGoAfterMs = 5 * 60 * 1000;
    // For every page made from now on.
    static void setLetGoAfter(int ms);
    // Lets the page go now, if it is idle and nothing holds it: a sound it
    // played when it went idle, a question of it still open, a form the
    // person typed into, a window it opened, a load or a script under way,
    // the picker or the recorder. The pages that draw in the same renderer
    // go with it, and only when each of them may go too. True when it was
    // let go.
    bool letGo();
    bool letGone() const { return m_letGone; }
    // Why the page may not be let go now; empty when it may.
    QString heldBy() const;

    // The page's item: a screen shows the page by making it a child of one
    // of its own items, and hands it back with park(). A page that was let
    // go comes back first.
    QQuickItem *item();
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

Q_SIGNALS:
    // A page that was let go has its document again (loaded or failed).
    void cameBack();

public:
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
    // Makes the view item and everything it carries (channel, scripts,
    // settings, the page's watch on it), once.
    void buildView();
    // A page that was let go gets a new renderer, which loads its current
    // entry again (in the hidden host when no screen holds it).
    void comeBack();
    // The checks made as the page goes idle, then, with `freeze`, its
    // freeze.
    void settleIdle(bool freeze);
    // Drops the answer of the checks under way: the page navigates.
    void cancelSettle();
    // The engine saw the renderer the app ended go.
    void onRendererEnded();
    // Let go with the renderer about to end, and then watching for its end.
    void beginLetGo();
    void watchRendererEnd(qint64 pid);
    // A question of the page to the person, open until answered.
    void holdWhileAsked(QObject *request);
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
    bool m_taskPage = false;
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

    // Letting an idle page go and bringing it back.
    QTimer *m_letGoTimer = nullptr;
    bool m_letGone = false;
    // Set from the reload by a new renderer until that load ends.
    bool m_comingBack = false;
    // The renderer the app ended has not been seen to end yet.
    bool m_endingRenderer = false;
    // What the page held when it went idle: a sound, a form typed into.
    bool m_heldAudible = false;
    bool m_heldTyped = false;
    // Those checks have answered since it last went idle.
    bool m_settled = false;
    // Where it was scrolled to when it went idle.
    QPointF m_goneScroll;
    // Counts the checks made as it goes idle: a late answer is dropped.
    int m_idleRound = 0;
    // The page's questions to the person still open on a screen.
    QList<QPointer<QObject>> m_asking;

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
