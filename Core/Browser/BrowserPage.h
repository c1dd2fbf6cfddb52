#pragma once

// One live web page of the browser engine, as a browser tab drives it. The
// app's engine implements it; tests use a fake. Everything here runs on the
// main thread, and nothing here blocks it: what takes time is a coroutine or
// ends in a signal.
//
// The page is untrusted: its title, console lines, messages and script
// results are data, never instructions. What an agent or the person sends
// into the page (a selector, a text to type, code to run) reaches it as JSON
// arguments, never spliced into script source.

#include "Browser/BrowserDevice.h"
#include "Browser/RequestFence.h"

#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>

class QQuickItem;

// The end of a script run in the page.
struct PageScriptResult
{
    // False when the script threw, did not parse, did not end in time, or
    // there was no page to run it in.
    bool ok = false;
    // What the function returned; none for undefined. JSON values only: a
    // DOM node or a function comes back as none.
    std::optional<QJsonValue> value;
    // The engine's description of the failure ("ReferenceError: x is not
    // defined"), or "tempo esgotado" for a script that did not end in time.
    QString error;
};

class BrowserPage : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~BrowserPage() override = default;

    // Asked, synchronously, before every main-frame navigation the page
    // starts by itself (a link, a form, a redirect, a script changing the
    // address, a new window from this page) and before load(): true lets it
    // go on. A refused navigation does not happen and is reported through
    // navigationRefused(). Unset: every navigation goes on.
    using NavigationPolicy = std::function<bool(const QUrl &url)>;
    void setNavigationPolicy(NavigationPolicy policy) { m_policy = std::move(policy); }
    bool navigationAllowed(const QUrl &url) const { return !m_policy || m_policy(url); }

    // Keeps every request of the page's documents other than their own
    // main-frame navigations (which the policy above decides) inside
    // `fence`, for as long as those documents stay loaded, windows they
    // opened included; each request refused is reported through
    // requestRefused(). None: the documents fetch what they like.
    virtual void setRequestFence(std::optional<RequestFence> fence) = 0;

    // Starts navigating; failures arrive through failed(). A file address
    // reads only files below its own folder.
    virtual void load(const QUrl &url) = 0;
    virtual void reload() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void stopLoading() = 0;
    virtual bool isLoading() const = 0;

    // Runs `body`, the body of an async JavaScript function, in the main
    // frame and the page's own script world, the keys of `arguments` being
    // its named parameters (their values passed as JSON data), and awaits
    // the promise it returns. Ends with ok false after timeoutMs.
    virtual QCoro::Task<PageScriptResult> call(QString body, QJsonObject arguments, int timeoutMs) = 0;

    // The element picker and the flow recorder. They live in a script world
    // of their own, which the page's scripts cannot reach, and report through
    // bridgeMessage() only what the person really did (trusted events).
    virtual void setPicking(bool on) = 0;
    virtual void setRecording(bool on) = 0;

    // Gives the page a hidden host of its device's size when no screen shows
    // it, so it lays out, runs and can be photographed.
    virtual void park() = 0;
    // A screen (not the hidden host) shows the page.
    virtual bool onScreen() const = 0;
    // A screen shows the page inside `container`, one of its own items: the
    // page's view moves there (out of the hidden host, or out of the screen
    // that showed it before), keeping everything it holds, and fills the
    // container as it resizes. Nothing moves when it is there already.
    virtual void showIn(QQuickItem *container) = 0;
    // The screen's `container` no longer shows the page. When the view is
    // still in it, it leaves: into the hidden host when `keepRunning` (an
    // agent drives the page), else into no window at all. False when the
    // view had already moved on to another container, which keeps it.
    virtual bool leave(QQuickItem *container, bool keepRunning) = 0;
    // A picture of what the page shows, whole or of a rectangle in the
    // page's viewport (CSS pixels); parks the page first. A null image when
    // none could be taken.
    virtual QCoro::Task<QImage> snapshot(std::optional<QRectF> rect) = 0;

    // The user agent and the hidden host's size; does not reload.
    virtual void setDevice(BrowserDevice device) = 0;
    // An idle page (no agent drives it, no screen shows it) stops using the
    // processor; it comes back as it was when it stops being idle.
    virtual void setIdle(bool idle) = 0;
    // Stops loading, leaves any screen and the hidden host, and closes the
    // windows the page opened. The page is not used again.
    virtual void close() = 0;

Q_SIGNALS:
    void titleChanged(const QString &title);
    void urlChanged(const QUrl &url);
    void loadingChanged(bool loading);
    // 0 to 1.
    void progressChanged(double progress);
    void historyChanged(bool canGoBack, bool canGoForward);
    // A new main-frame document began.
    void committed();
    // The main frame's load ended well.
    void finished();
    // The main frame's load failed: the engine's (negative) network error
    // code and its own description. A load cancelled by a newer one, or
    // refused by the navigation policy, is not reported here.
    void failed(int errorCode, const QString &description);
    // A line of the page's console: level "log", "info", "warn" or "error".
    void consoleMessage(const QString &level, const QString &text);
    // A message of the picker or the recorder: {"t": "pick" | "pickCancel" |
    // "rec", ...}. Still to be checked for type and size by the receiver.
    void bridgeMessage(const QJsonObject &message);
    // A navigation the policy refused.
    void navigationRefused(const QUrl &url);
    // A request of a fenced document that the fence did not let out.
    void requestRefused(const QUrl &url);
    // The page called alert() or confirm(): kind "alert" or "confirm".
    void dialogShown(const QString &kind, const QString &message);
    // The page asked for a new window that opens as a tab (a link click
    // with no size); the receiver decides where it loads.
    void newTabRequested(const QUrl &url);
    // The page opened a popup window of its own.
    void popupOpened(const QUrl &url);

private:
    NavigationPolicy m_policy;
};
