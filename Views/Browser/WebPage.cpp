#include "Browser/WebPage.h"
#include "Browser/PageDialog.h"
#include "Browser/PageScripts.h"
#include "Browser/RequestGuard.h"
#include "Browser/Settled.h"
#include "Browser/WebEngineBrowser.h"
#include "Browser/WebPopup.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QCoreApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlWebChannel>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWebEngineProfile>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineNavigationRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>

#include <csignal>
#include <sys/types.h>

namespace {

// Chromium's code for a load that was stopped or replaced: not a failure.
constexpr int abortedCode = -3;
// Chromium's code for an operation that timed out (ERR_TIMED_OUT).
constexpr int timedOutCode = -7;
// Refused requests kept while a new document has not begun yet.
constexpr qsizetype kHeldRefusalsMax = 400;
// What a page's console line may hold; a longer one is cut here.
constexpr qsizetype consoleLimit = 65536;
// The view's lifecycle states (WebEngineView.LifecycleState).
constexpr int activeState = 0;
constexpr int frozenState = 1;
// The view's dialog kinds (JavaScriptDialogRequest.DialogType).
constexpr int alertDialog = 0;
constexpr int confirmDialog = 1;
constexpr int promptDialog = 2;
// The file request's modes (FileDialogRequest.FileMode).
constexpr int openFiles = 1;
constexpr int uploadFolder = 2;
constexpr int saveFile = 3;
// The login request's kinds (AuthenticationDialogRequest.AuthenticationType).
constexpr int proxyLogin = 1;

// A request of the view, kept until it is answered: the view hands it to
// script, which would otherwise collect it (and with it the question).
// Marked accepted, so the engine shows no dialog of its own.
QPointer<QObject> hold(QObject *request)
{
    request->setProperty("accepted", true);
    QQmlEngine::setObjectOwnership(request, QQmlEngine::CppOwnership);
    return QPointer<QObject>(request);
}

void answered(const QPointer<QObject> &request)
{
    if (request)
        request->deleteLater();
}

QString randomName()
{
    const quint64 a = QRandomGenerator::system()->generate64();
    const quint64 b = QRandomGenerator::system()->generate64();
    return QString::number(a, 16) + QString::number(b, 16);
}

// How long a picture waits for the page's first frame to be drawn.
constexpr qint64 kFirstFrameWaitMs = 3000;

// Whether any pixel of the picture has been drawn (a page not yet shown
// grabs as wholly transparent; a shown page has its background).
bool somethingDrawn(const QImage &image)
{
    if (image.isNull())
        return false;
    if (!image.hasAlphaChannel())
        return true;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 0)
                return true;
        }
    }
    return false;
}

int &letGoDelay()
{
    static int ms = WebPage::kLetGoAfterMs;
    return ms;
}

// Whether the person typed into the page's main document, and where it is
// scrolled to: a field whose
// value, a box whose check or a list whose choice is no longer the one the
// page gave, a file chosen, or an editable element being edited. Run in the
// app's own script world, where the page cannot change what it calls.
constexpr char kTypedScript[] = R"JS((function () {
  const typed = (function () {
  try {
    for (const el of document.querySelectorAll('input, textarea, select')) {
      if (el.tagName === 'SELECT') {
        const options = Array.from(el.options);
        if (el.multiple) {
          if (options.some((o) => o.selected !== o.defaultSelected))
            return true;
        } else {
          // With no option marked, the page gave the first one.
          let given = -1;
          options.forEach((o, i) => { if (o.defaultSelected) given = i; });
          if (el.selectedIndex !== (given < 0 ? (options.length ? 0 : -1) : given))
            return true;
        }
        continue;
      }
      const type = (el.getAttribute('type') || '').toLowerCase();
      if (type === 'checkbox' || type === 'radio') {
        if (el.checked !== el.defaultChecked)
          return true;
        continue;
      }
      if (type === 'file') {
        if (el.files && el.files.length)
          return true;
        continue;
      }
      if (type === 'button' || type === 'submit' || type === 'reset' || type === 'image' || type === 'hidden')
        continue;
      if (el.value !== el.defaultValue)
        return true;
    }
    const active = document.activeElement;
    return !!(active && active.isContentEditable);
  } catch (e) {
    return true;
  }
  })();
  return {typed: typed, x: window.scrollX, y: window.scrollY};
})())JS";

void setSetting(QObject *settings, const char *name, const QVariant &value)
{
    if (!settings || !settings->setProperty(name, value))
        qWarning("The web page has no setting %s", name);
}

} // namespace

struct WebPage::Call
{
    Settled<PageScriptResult> outcome;
    QString token;
    QTimer *deadline = nullptr;
};

void PageBridgeReceiver::post(const QJsonObject &message)
{
    if (const std::optional<QJsonObject> checked = PageScripts::checkedBridgeMessage(message))
        Q_EMIT received(*checked);
}

WebPage::WebPage(std::shared_ptr<WebEngineShared> shared, std::shared_ptr<WebProfile> profile,
                 BrowserDevice device, bool taskPage)
    : m_shared(std::move(shared))
    , m_profile(std::move(profile))
    , m_device(device)
    , m_taskPage(taskPage)
    , m_slot(QStringLiteral("__varnelCall") + randomName())
    , m_documentMarker(QStringLiteral("varnel-document-") + randomName())
    , m_consoleMarker(QStringLiteral("varnel-console-") + randomName())
    , m_fenceKey(RequestGuard::newKey())
{
    m_shared->pages.removeAll(nullptr);
    m_shared->pages.append(this);
    if (RequestGuard *guard = m_profile->guard) {
        connect(guard, &RequestGuard::refused, this, [this](const QUrl &url, const QString &firstParty) {
            // Another page's refusal is that page's to tell; one no page
            // shows, every fenced page tells.
            if (!heldFence() || (!firstParty.isEmpty() && !m_origins.contains(firstParty)))
                return;
            // The new document's first requests can be refused before the
            // page hears that the document began, which empties its
            // console: they wait for that.
            if (m_loading && !m_committed) {
                if (m_laterRefusals.size() < kHeldRefusalsMax)
                    m_laterRefusals.append(url);
                return;
            }
            Q_EMIT requestRefused(url);
        });
    }
    m_answerTimer = new QTimer(this);
    m_answerTimer->setSingleShot(true);
    m_answerTimer->setInterval(60000);
    connect(m_answerTimer, &QTimer::timeout, this, &WebPage::onAnswerTimeout);
    m_letGoTimer = new QTimer(this);
    m_letGoTimer->setSingleShot(true);
    m_letGoTimer->setInterval(std::max(0, letGoDelay()));
    connect(m_letGoTimer, &QTimer::timeout, this, [this] {
        // Held now (a load, a question, a script): asked again later.
        if (!letGo() && m_idle && !m_letGone && !m_closed)
            m_letGoTimer->start();
    });
    buildView();
    if (!m_item)
        return;
    setDevice(device);
}

void WebPage::buildView()
{
    m_item = makeView(this);
    if (!m_item)
        return;
    // The channel reaches only the bridge's world: the page's own scripts
    // see no transport at all. It lives as long as the view that uses it.
    m_channel = new QQmlWebChannel(m_item);
    m_bridge = new PageBridgeReceiver(m_channel);
    m_channel->registerObject(QStringLiteral("varnel"), m_bridge);
    connect(m_bridge, &PageBridgeReceiver::received, this, [this](const QJsonObject &message) {
        if (message.value(QLatin1String("t")).toString().startsWith(QLatin1String("pick")))
            m_picking = false;
        Q_EMIT bridgeMessage(message);
    });
    m_item->setProperty("webChannel", QVariant::fromValue(m_channel));
    m_item->setProperty("webChannelWorld", PageScripts::bridgeWorld);
    m_item->setSize(BrowserDevices::size(m_device));

    QObject *settings = m_item->property("settings").value<QObject *>();
    setSetting(settings, "javascriptCanOpenWindows", true);
    setSetting(settings, "fullScreenSupportEnabled", true);
    // A task's file page reads only what the app checked before loading it.
    if (m_taskPage)
        setSetting(settings, "localContentCanAccessFileUrls", false);

    QWebEngineScript bridge;
    bridge.setName(QStringLiteral("varnel-bridge"));
    bridge.setSourceCode(PageScripts::bridgeSource(m_documentMarker));
    bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
    bridge.setWorldId(PageScripts::bridgeWorld);
    bridge.setRunsOnSubFrames(false);
    QWebEngineScript console;
    console.setName(QStringLiteral("varnel-console"));
    console.setSourceCode(PageScripts::consoleSource(m_consoleMarker));
    console.setInjectionPoint(QWebEngineScript::DocumentCreation);
    console.setWorldId(QWebEngineScript::MainWorld);
    console.setRunsOnSubFrames(false);
    QObject *scripts = m_item->property("userScripts").value<QObject *>();
    if (!scripts || !QMetaObject::invokeMethod(scripts, "insert", Q_ARG(QWebEngineScript, bridge))
        || !QMetaObject::invokeMethod(scripts, "insert", Q_ARG(QWebEngineScript, console)))
        qWarning("The page bridge could not be installed");

    // A page a screen takes no longer keeps the hidden host drawing.
    connect(m_item, &QQuickItem::windowChanged, this, [this] { m_shared->refreshHost(); });
    connect(m_item, SIGNAL(navigationRequested(QWebEngineNavigationRequest *)), this,
            SLOT(onNavigation(QWebEngineNavigationRequest *)));
    connect(m_item, SIGNAL(loadingChanged(QWebEngineLoadingInfo)), this,
            SLOT(onLoadingChanged(QWebEngineLoadingInfo)));
    connect(m_item, SIGNAL(titleChanged()), this, SLOT(onTitleChanged()));
    connect(m_item, SIGNAL(urlChanged()), this, SLOT(onUrlChanged()));
    connect(m_item, SIGNAL(loadProgressChanged()), this, SLOT(onProgressChanged()));
    connect(m_item, SIGNAL(canGoBackChanged()), this, SLOT(onHistoryChanged()));
    connect(m_item, SIGNAL(canGoForwardChanged()), this, SLOT(onHistoryChanged()));
}

WebPage::~WebPage()
{
    close();
    // The items go from the event loop (this may run inside one of their
    // signals); the profile this page holds is released after them.
    for (const QPointer<WebPopup> &popup : std::as_const(m_popups)) {
        if (popup)
            popup->deleteLater();
    }
    // The fence holds until the view that ran the documents is gone.
    if (RequestGuard *guard = m_profile->guard) {
        const quint64 key = m_fenceKey;
        const QPointer<RequestGuard> held(guard);
        const auto lift = [held, key] {
            if (held)
                held->forget(key);
        };
        if (m_item)
            connect(m_item, &QObject::destroyed, guard, lift);
        else
            lift();
    }
    if (m_item) {
        m_item->setProperty("host", QVariant::fromValue<QObject *>(nullptr));
        m_item->setParentItem(nullptr);
        m_item->deleteLater();
    }
    // Each goes from the event loop after the items above.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [shared = m_shared, profile = m_profile] {}, Qt::QueuedConnection);
}

QQuickItem *WebPage::makeView(QObject *host)
{
    QQmlComponent &component = *m_shared->view;
    QObject *object = component.beginCreate(m_shared->qml->rootContext());
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        delete object;
        qWarning("The web page view could not be made: %s", qPrintable(component.errorString()));
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setProperty("profile", QVariant::fromValue(m_profile->profile));
    item->setProperty("host", QVariant::fromValue(host));
    component.completeCreate();
    return item;
}

QQuickItem *WebPage::item()
{
    comeBack();
    return m_item;
}

void WebPage::setLetGoAfter(int ms)
{
    letGoDelay() = ms;
}

QString WebPage::heldBy() const
{
    if (m_closed || m_letGone || !m_item)
        return QStringLiteral("sem página");
    if (!m_idle)
        return QStringLiteral("em uso");
    const QUrl url = m_item->property("url").toUrl();
    if (url.isEmpty() || url.toString() == QLatin1String("about:blank"))
        return QStringLiteral("sem endereço");
    if (m_loading || m_comingBack || m_item->property("loading").toBool())
        return QStringLiteral("carregando");
    if (m_heldAudible || m_item->property("recentlyAudible").toBool())
        return QStringLiteral("tocando som");
    for (const QPointer<QObject> &asked : m_asking) {
        if (asked)
            return QStringLiteral("pergunta aberta");
    }
    for (const QPointer<WebPopup> &popup : m_popups) {
        if (popup)
            return QStringLiteral("janela aberta");
    }
    if (!m_calls.isEmpty() || !m_scripts.isEmpty())
        return QStringLiteral("script rodando");
    if (m_picking || m_recording)
        return QStringLiteral("seletor ou gravação");
    // Until the checks made as it went idle have answered.
    if (!m_settled)
        return QStringLiteral("parando");
    if (m_heldTyped)
        return QStringLiteral("formulário preenchido");
    return {};
}

namespace {

// Whether `pid` is a process the app's web engine started (a child of its
// zygote or of the app itself), read from the system, not from the page.
bool engineChild(qint64 pid)
{
    const auto parentOf = [](qint64 of) -> qint64 {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(of));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 1 ? fields.at(1).toLongLong() : 0;
    };
    const qint64 self = QCoreApplication::applicationPid();
    const qint64 parent = parentOf(pid);
    return parent > 0 && (parent == self || parentOf(parent) == self);
}

} // namespace

bool WebPage::letGo()
{
    if (!heldBy().isEmpty())
        return false;
    const qint64 pid = rendererPid();
    if (pid <= 0 || !engineChild(pid))
        return false;
    // The renderer goes whole, so every live page of the app that draws in
    // it goes with it, and only once each of them may go too: one held
    // keeps them all. (The engine puts pages in one renderer when it runs
    // out of processes to give, or for pages of one site.)
    QList<WebPage *> going{this};
    for (const QPointer<WebPage> &other : std::as_const(m_shared->pages)) {
        if (!other || other == this || other->m_closed || other->rendererPid() != pid)
            continue;
        if (!other->heldBy().isEmpty())
            return false;
        going.append(other);
    }
    for (WebPage *page : std::as_const(going))
        page->beginLetGo();
    if (::kill(pid_t(pid), SIGKILL) != 0) {
        for (WebPage *page : std::as_const(going)) {
            page->m_letGone = false;
            page->m_endingRenderer = false;
        }
        return false;
    }
    for (WebPage *page : std::as_const(going))
        page->watchRendererEnd(pid);
    return true;
}

void WebPage::beginLetGo()
{
    m_letGoTimer->stop();
    // Only the renderer goes. The view stays with the engine's record of
    // the page (its address, title and history) and tells nothing of the
    // renderer's end: for the app the page is as it was, and it comes back
    // from that record. Awake and shown to the engine first: Qt 6.4 crashes
    // when the renderer of a hidden, frozen view ends.
    m_letGone = true;
    m_committed = false;
    m_endingRenderer = true;
    m_item->setProperty("lifecycleState", activeState);
    m_item->setVisible(true);
}

void WebPage::watchRendererEnd(qint64 pid)
{
    // The view forgets the renderer's number once the engine saw it end.
    // (Watching the view's own signal of that end upsets its input.)
    auto *watch = new QTimer(this);
    watch->setInterval(50);
    connect(watch, &QTimer::timeout, this, [this, watch, pid] {
        if (m_item && !m_closed && m_item->property("renderProcessPid").toLongLong() == pid)
            return;
        watch->deleteLater();
        onRendererEnded();
    });
    watch->start();
}

void WebPage::comeBack()
{
    if (!m_letGone || m_closed || !m_item)
        return;
    m_letGone = false;
    m_comingBack = true;
    if (!m_item->window())
        placeInHost();
    m_item->setProperty("lifecycleState", activeState);
    m_item->setVisible(true);
    m_shared->refreshHost();
    // A new renderer loads the current entry again, once the engine has
    // seen the old one end (else the reload goes to the dead one).
    if (!m_endingRenderer)
        QMetaObject::invokeMethod(m_item, "reload");
}

void WebPage::onRendererEnded()
{
    if (!std::exchange(m_endingRenderer, false))
        return;
    // Out of sight again, so the hidden host draws nothing for it.
    if (m_letGone && m_item) {
        m_item->setVisible(false);
        if (hostWindow())
            m_shared->refreshHost();
    }
    // Woken meanwhile: its reload was waiting for this.
    if (m_comingBack && m_item && !m_closed)
        QMetaObject::invokeMethod(m_item, "reload");
}

QQuickWindow *WebPage::hostWindow() const
{
    return m_item && m_item->window() == m_shared->hostWindow ? m_shared->hostWindow.data() : nullptr;
}

qint64 WebPage::rendererPid() const
{
    return m_item && !m_letGone ? m_item->property("renderProcessPid").toLongLong() : 0;
}

QList<QQuickWindow *> WebPage::popupWindows() const
{
    QList<QQuickWindow *> windows;
    for (const QPointer<WebPopup> &popup : m_popups) {
        if (popup && popup->window())
            windows.append(popup->window());
    }
    return windows;
}

bool WebPage::allowNavigation(const QUrl &url)
{
    if (navigationAllowed(url)) {
        // The document to come is the page's (or its window's) before its
        // first request.
        const QString origin = RequestGuard::originOf(url);
        if (!origin.isEmpty() && !m_comingOrigins.contains(origin)) {
            m_comingOrigins.insert(origin);
            pushOrigins();
        }
        return true;
    }
    m_refused = true;
    Q_EMIT navigationRefused(url);
    return false;
}

void WebPage::load(const QUrl &url)
{
    if (m_closed)
        return;
    if (!allowNavigation(url))
        return;
    comeBack();
    if (!m_item)
        return;
    if (!m_item->window())
        park();
    m_approvedLoad = url;
    cancelSettle();
    m_item->setProperty("url", url);
}

void WebPage::reload()
{
    comeBack();
    cancelSettle();
    if (m_item && !m_closed)
        QMetaObject::invokeMethod(m_item, "reload");
}

void WebPage::goBack()
{
    comeBack();
    cancelSettle();
    if (m_item && !m_closed)
        QMetaObject::invokeMethod(m_item, "goBack");
}

void WebPage::goForward()
{
    comeBack();
    cancelSettle();
    if (m_item && !m_closed)
        QMetaObject::invokeMethod(m_item, "goForward");
}

void WebPage::stopLoading()
{
    if (m_item)
        QMetaObject::invokeMethod(m_item, "stop");
}

bool WebPage::isLoading() const
{
    return m_item && m_item->property("loading").toBool();
}

void WebPage::onNavigation(QWebEngineNavigationRequest *request)
{
    if (!request->isMainFrame())
        return;
    cancelSettle();
    const QUrl url = request->url();
    // load() asked already; every other main-frame navigation, the page's
    // own and redirects included, asks now.
    const auto type = request->navigationType();
    if (type == QWebEngineNavigationRequest::TypedNavigation && url == m_approvedLoad) {
        m_approvedLoad.clear();
        return;
    }
    // Whatever the page starts, even right after the person's click in it
    // (a planted handler, a link over the whole page), is the page's: only
    // the app's own controls speak for the person.
    if (!allowNavigation(url))
        request->reject();
}

void WebPage::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged(loading);
}

void WebPage::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    // The end of a renderer the app let go is its own doing: not told.
    if (m_letGone)
        return;
    // A page that was let go has its document again, whatever came of it.
    const bool backNow = info.status() != QWebEngineLoadingInfo::LoadStartedStatus && std::exchange(m_comingBack, false);
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_refused = false;
        m_committed = false;
        m_timedOut = false;
        setLoading(true);
        m_answerTimer->start();
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        // A document the bridge does not run in (none is known to load
        // well) begins at the latest here.
        if (!m_committed)
            beginDocument();
        setLoading(false);
        if (m_recording)
            runBridge(QStringLiteral("window.__varnel && window.__varnel.record(true)"));
        Q_EMIT finished();
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        setLoading(false);
        if (reportTimeOut() || info.errorCode() == abortedCode || m_refused)
            break;
        // An answer with an error status is still a page the site sent.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
            Q_EMIT finished();
            break;
        }
        Q_EMIT failed(info.errorCode(), info.errorString());
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        setLoading(false);
        reportTimeOut();
        break;
    }
    if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus) {
        m_answerTimer->stop();
        tellRefusals();
        m_comingOrigins.clear();
        pushOrigins();
    }
    onHistoryChanged();
    // An idle page's load is over: it settles as any idle page, but one
    // the engine woke for the load stays awake: the app still asks its
    // scripts (its icon, its tools) while nobody sees it.
    if (!backNow && m_idle && !m_comingBack && info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
        settleIdle(m_item && m_item->property("lifecycleState").toInt() == frozenState);
    if (backNow) {
        // Where the person left it; the page's own restore may move it on.
        if (!m_goneScroll.isNull())
            runScript(QStringLiteral("window.scrollTo(%1, %2)").arg(m_goneScroll.x()).arg(m_goneScroll.y()), toolsWorld, {});
        Q_EMIT cameBack();
        // Brought back by a call while idle: it settles as any idle page.
        if (m_idle)
            applyIdle();
    }
}

void WebPage::setAnswerTimeout(int ms)
{
    m_answerTimer->setInterval(ms);
}

void WebPage::onAnswerTimeout()
{
    // Chromium waits as long as a site keeps the connection open without
    // answering; a load whose document has not begun by now is stopped and
    // fails as timed out.
    if (!m_loading || m_committed)
        return;
    m_timedOut = true;
    stopLoading();
}

bool WebPage::reportTimeOut()
{
    if (!m_timedOut)
        return false;
    m_timedOut = false;
    Q_EMIT failed(timedOutCode, QStringLiteral("net::ERR_TIMED_OUT"));
    return true;
}

void WebPage::onTitleChanged()
{
    // The end of a renderer the app let go is its own doing: not told.
    if (m_letGone)
        return;
    if (m_item)
        Q_EMIT titleChanged(m_item->property("title").toString());
}

void WebPage::onUrlChanged()
{
    // The end of a renderer the app let go is its own doing: not told.
    if (m_letGone)
        return;
    if (!m_item)
        return;
    pushOrigins();
    Q_EMIT urlChanged(m_item->property("url").toUrl());
}

void WebPage::onProgressChanged()
{
    // The end of a renderer the app let go is its own doing: not told.
    if (m_letGone)
        return;
    if (m_item)
        Q_EMIT progressChanged(m_item->property("loadProgress").toInt() / 100.0);
}

void WebPage::onHistoryChanged()
{
    // The end of a renderer the app let go is its own doing: not told.
    if (m_letGone)
        return;
    if (!m_item)
        return;
    const bool back = m_item->property("canGoBack").toBool();
    const bool forward = m_item->property("canGoForward").toBool();
    if (back == m_canGoBack && forward == m_canGoForward)
        return;
    m_canGoBack = back;
    m_canGoForward = forward;
    Q_EMIT historyChanged(back, forward);
}

void WebPage::beginDocument()
{
    m_answerTimer->stop();
    m_committed = true;
    m_picking = false;
    Q_EMIT committed();
    tellRefusals();
}

void WebPage::tellRefusals()
{
    const QList<QUrl> refused = std::exchange(m_laterRefusals, {});
    for (const QUrl &url : refused)
        Q_EMIT requestRefused(url);
}

void WebPage::console(int level, const QString &message)
{
    // The end of a renderer the app let go is its own doing: not told.
    if (m_letGone)
        return;
    if (message == m_documentMarker) {
        beginDocument();
        return;
    }
    // The page's own calls, as its console script words them: the marker,
    // the level and the text.
    static const QStringList captured{QStringLiteral("log"), QStringLiteral("info"), QStringLiteral("warn"),
                                      QStringLiteral("error"), QStringLiteral("debug")};
    if (message.startsWith(m_consoleMarker + QLatin1Char(' '))) {
        const QString rest = message.mid(m_consoleMarker.size() + 1);
        const qsizetype space = rest.indexOf(QLatin1Char(' '));
        const QString name = space < 0 ? rest : rest.left(space);
        if (captured.contains(name)) {
            const QString text = space < 0 ? QString() : rest.mid(space + 1);
            Q_EMIT consoleMessage(name, text.size() > consoleLimit ? text.left(consoleLimit) : text);
            return;
        }
    }
    // What the engine says by itself (a frame's calls, a refused resource):
    // Info, Warning, Error.
    static const QString levels[] = {QStringLiteral("log"), QStringLiteral("warn"), QStringLiteral("error")};
    const QString &name = levels[qBound(0, level, 2)];
    Q_EMIT consoleMessage(name, message.size() > consoleLimit ? message.left(consoleLimit) : message);
}

void WebPage::answerOffScreen(QObject *request)
{
    request->setProperty("accepted", true);
    const int type = request->property("type").toInt();
    // An alert is skipped and a confirm accepted; a question that wants a
    // text gets none.
    if (type == alertDialog || type == confirmDialog || type == 3)
        QMetaObject::invokeMethod(request, "dialogAccept");
    else
        QMetaObject::invokeMethod(request, "dialogReject");
}

void WebPage::holdWhileAsked(QObject *request)
{
    m_asking.removeAll(nullptr);
    m_asking.append(QPointer<QObject>(request));
}

void WebPage::dialog(QObject *request)
{
    // Held until answered: the page stays while the person is asked.
    if (onScreen())
        holdWhileAsked(request);
    const int type = request->property("type").toInt();
    if (type == alertDialog || type == confirmDialog) {
        Q_EMIT dialogShown(type == alertDialog ? QStringLiteral("alert") : QStringLiteral("confirm"),
                           request->property("message").toString());
    }
    askDialog(request, onScreen() ? m_item->window() : nullptr);
}

void WebPage::fileDialog(QObject *request)
{
    // Held until answered: the page stays while the person is asked.
    if (onScreen())
        holdWhileAsked(request);
    askFiles(request, onScreen() ? m_item->window() : nullptr, m_item->property("url").toUrl());
}

void WebPage::loginDialog(QObject *request)
{
    // Held until answered: the page stays while the person is asked.
    if (onScreen())
        holdWhileAsked(request);
    askLogin(request, onScreen() ? m_item->window() : nullptr);
}

void WebPage::colorDialog(QObject *request)
{
    // Held until answered: the page stays while the person is asked.
    if (onScreen())
        holdWhileAsked(request);
    askColor(request, onScreen() ? m_item->window() : nullptr, m_item->property("url").toUrl());
}

void WebPage::contextMenu(QObject *request)
{
    askMenu(request, onScreen() ? m_item.data() : nullptr);
}

void WebPage::askDialog(QObject *request, QWindow *window)
{
    if (!window) {
        answerOffScreen(request);
        return;
    }
    const int type = request->property("type").toInt();
    const QUrl frame = request->property("securityOrigin").toUrl();
    const QString message = request->property("message").toString();
    const QPointer<QObject> held = hold(request);
    auto reply = [held, type](const PageDialog::Answer &answer) {
        if (!held)
            return;
        if (!answer.accepted)
            QMetaObject::invokeMethod(held, "dialogReject");
        else if (type == promptDialog)
            QMetaObject::invokeMethod(held, "dialogAccept", Q_ARG(QString, answer.text));
        else
            QMetaObject::invokeMethod(held, "dialogAccept");
        answered(held);
    };
    PageDialog *asked = type == alertDialog ? PageDialog::alert(frame, message, std::move(reply))
        : type == confirmDialog             ? PageDialog::confirm(frame, message, std::move(reply))
        : type == promptDialog
        ? PageDialog::prompt(frame, message, request->property("defaultText").toString(), std::move(reply))
        : PageDialog::leave(frame, std::move(reply));
    PageDialog::present(window, asked);
}

void WebPage::askFiles(QObject *request, QWindow *window, const QUrl &page)
{
    const int mode = request->property("mode").toInt();
    const QPointer<QObject> held = hold(request);
    // Off screen, and for a page that wants to save, no file is chosen.
    if (!window || mode == saveFile) {
        QMetaObject::invokeMethod(held, "dialogReject");
        answered(held);
        return;
    }
    PageDialog::present(window, PageDialog::files(page, mode == openFiles, mode == uploadFolder,
                                                  [held](const PageDialog::Answer &answer) {
                                                      if (!held)
                                                          return;
                                                      if (answer.accepted)
                                                          QMetaObject::invokeMethod(held, "dialogAccept",
                                                                                    Q_ARG(QStringList, answer.files));
                                                      else
                                                          QMetaObject::invokeMethod(held, "dialogReject");
                                                      answered(held);
                                                  }));
}

void WebPage::askLogin(QObject *request, QWindow *window)
{
    const QPointer<QObject> held = hold(request);
    // Nobody can answer off screen: the page gets the site's refusal.
    if (!window) {
        QMetaObject::invokeMethod(held, "dialogReject");
        answered(held);
        return;
    }
    const bool proxy = request->property("type").toInt() == proxyLogin;
    const QUrl site = request->property("url").toUrl();
    PageDialog::present(window, PageDialog::login(site, request->property("realm").toString(), proxy,
                                                  [held](const PageDialog::Answer &answer) {
                                                      if (!held)
                                                          return;
                                                      if (answer.accepted)
                                                          QMetaObject::invokeMethod(held, "dialogAccept",
                                                                                    Q_ARG(QString, answer.text),
                                                                                    Q_ARG(QString, answer.password));
                                                      else
                                                          QMetaObject::invokeMethod(held, "dialogReject");
                                                      answered(held);
                                                  }));
}

void WebPage::askColor(QObject *request, QWindow *window, const QUrl &page)
{
    const QPointer<QObject> held = hold(request);
    if (!window) {
        QMetaObject::invokeMethod(held, "dialogReject");
        answered(held);
        return;
    }
    const QColor current = request->property("color").value<QColor>();
    PageDialog::present(window, PageDialog::color(page, current.isValid() ? current.name() : QString(),
                                                  [held](const PageDialog::Answer &answer) {
                                                      if (!held)
                                                          return;
                                                      if (answer.accepted)
                                                          QMetaObject::invokeMethod(held, "dialogAccept",
                                                                                    Q_ARG(QColor, QColor(answer.text)));
                                                      else
                                                          QMetaObject::invokeMethod(held, "dialogReject");
                                                      answered(held);
                                                  }));
}

void WebPage::askMenu(QObject *request, QQuickItem *view)
{
    auto *menu = qobject_cast<QWebEngineContextMenuRequest *>(request);
    if (!menu)
        return;
    // The engine's own menu never shows; off screen there is none at all.
    menu->setAccepted(true);
    if (!view || !view->window())
        return;
    using Flag = QWebEngineContextMenuRequest::EditFlag;
    const auto flags = menu->editFlags();
    QList<PageDialog::MenuRow> rows;
    const auto row = [&rows](QWebEnginePage::WebAction action, const char *text, bool enabled) {
        rows.append({QString::number(int(action)), QString::fromUtf8(text), enabled});
    };
    row(QWebEnginePage::Back, "Voltar", view->property("canGoBack").toBool());
    row(QWebEnginePage::Forward, "Avançar", view->property("canGoForward").toBool());
    row(QWebEnginePage::Reload, "Recarregar", true);
    if (menu->isContentEditable()) {
        row(QWebEnginePage::Undo, "Desfazer", flags.testFlag(Flag::CanUndo));
        row(QWebEnginePage::Redo, "Refazer", flags.testFlag(Flag::CanRedo));
        row(QWebEnginePage::Cut, "Recortar", flags.testFlag(Flag::CanCut));
        row(QWebEnginePage::Copy, "Copiar", flags.testFlag(Flag::CanCopy));
        row(QWebEnginePage::Paste, "Colar", flags.testFlag(Flag::CanPaste));
        row(QWebEnginePage::SelectAll, "Selecionar tudo", flags.testFlag(Flag::CanSelectAll));
    } else if (!menu->selectedText().isEmpty()) {
        row(QWebEnginePage::Copy, "Copiar", true);
    }
    if (menu->linkUrl().isValid())
        row(QWebEnginePage::CopyLinkToClipboard, "Copiar o endereço do link", true);
    const QPointF at = view->mapToScene(QPointF(menu->position()));
    const QPointer<QQuickItem> target(view);
    PageDialog::present(view->window(), PageDialog::menu(rows, at, [target](const PageDialog::Answer &answer) {
        bool number = false;
        const int action = answer.text.toInt(&number);
        // After the menu's own event is over, as the engine's menu does.
        if (target && answer.accepted && number)
            QMetaObject::invokeMethod(target, "act", Qt::QueuedConnection, Q_ARG(QVariant, QVariant(action)));
    }));
}

QObject *WebPage::openWindow(QObject *request)
{
    auto *window = qobject_cast<QWebEngineNewWindowRequest *>(request);
    if (!window || m_closed)
        return nullptr;
    const QUrl url = window->requestedUrl();
    const QRect geometry = window->requestedGeometry();
    const bool sized = geometry.width() > 0 || geometry.height() > 0;
    const bool asTab = window->isUserInitiated()
        && (window->destination() == QWebEngineNewWindowRequest::InNewTab
            || window->destination() == QWebEngineNewWindowRequest::InNewBackgroundTab)
        && !sized
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")
            || url.scheme() == QLatin1String("file"));
    if (!allowNavigation(url))
        return nullptr;
    if (asTab) {
        Q_EMIT newTabRequested(url);
        return nullptr;
    }
    QQuickItem *view = openPopup(request, onScreen() ? m_item->window() : nullptr, !onScreen());
    if (view)
        Q_EMIT popupOpened(url);
    return view;
}

QQuickItem *WebPage::openPopup(QObject *request, QWindow *opener, bool hidden)
{
    auto *window = qobject_cast<QWebEngineNewWindowRequest *>(request);
    if (!window || m_closed)
        return nullptr;
    auto *popup = new WebPopup(*this, window->requestedGeometry().size(), opener, hidden);
    if (!popup->view()) {
        delete popup;
        return nullptr;
    }
    m_popups.append(popup);
    connect(popup, &QObject::destroyed, this, &WebPage::pushOrigins);
    if (heldFence()) {
        m_fencedPopups.append(popup);
        connect(popup, &QObject::destroyed, this, &WebPage::pushFence);
    }
    return popup->view();
}

void WebPage::runScript(const QString &script, quint32 world, std::function<void(const QVariant &)> done)
{
    // An idle page let go runs nothing until it wakes; a live one comes back.
    if (m_letGone && m_idle) {
        if (done)
            done(QVariant());
        return;
    }
    comeBack();
    if (!m_item || m_closed) {
        if (done)
            done(QVariant());
        return;
    }
    const int id = ++m_nextScript;
    if (done)
        m_scripts.insert(id, std::move(done));
    QMetaObject::invokeMethod(m_item, "run", Q_ARG(QVariant, script), Q_ARG(QVariant, world), Q_ARG(QVariant, id));
}

void WebPage::scriptDone(int id, const QVariant &result)
{
    if (auto done = m_scripts.take(id))
        done(result);
}

void WebPage::runBridge(const QString &call)
{
    runScript(call, PageScripts::bridgeWorld, {});
}

void WebPage::setPicking(bool on)
{
    m_picking = on;
    runBridge(QStringLiteral("window.__varnel && window.__varnel.pick(%1)").arg(on ? "true" : "false"));
}

void WebPage::setRecording(bool on)
{
    m_recording = on;
    runBridge(QStringLiteral("window.__varnel && window.__varnel.record(%1)").arg(on ? "true" : "false"));
}

QCoro::Task<PageScriptResult> WebPage::call(QString body, QJsonObject arguments, int timeoutMs)
{
    // Idle, a page let go runs no script, as a frozen one: the call waits
    // until the page wakes and its document is back, or its time is up.
    if (!m_idle)
        comeBack();
    if (!m_item || m_closed)
        co_return PageScriptResult{false, std::nullopt, PageScripts::closedText()};
    for (const QString &name : arguments.keys()) {
        if (!PageScripts::validName(name))
            co_return PageScriptResult{false, std::nullopt, PageScripts::badNameText(name)};
    }
    if (m_comingBack || m_letGone) {
        // The script is for the page's document, not the blank one before it.
        QPointer<WebPage> self(this);
        QElapsedTimer waited;
        waited.start();
        const auto back = co_await qCoro(this, &WebPage::cameBack, std::chrono::milliseconds(qMax(0, timeoutMs)));
        if (!self || m_closed || !m_item)
            co_return PageScriptResult{false, std::nullopt, PageScripts::closedText()};
        if (!back)
            co_return PageScriptResult{false, std::nullopt, PageScripts::timedOutText()};
        timeoutMs = qMax(0, timeoutMs - int(waited.elapsed()));
    }
    const int id = ++m_nextCall;
    auto call = std::make_shared<Call>();
    call->token = randomName();
    m_calls.insert(id, call);
    call->deadline = new QTimer(this);
    call->deadline->setSingleShot(true);
    connect(call->deadline, &QTimer::timeout, this, [this, id] {
        if (const auto found = m_calls.value(id))
            runScript(PageScripts::forget(m_slot, found->token), PageScripts::pageWorld, {});
        settleCall(id, PageScriptResult{false, std::nullopt, PageScripts::timedOutText()});
    });
    call->deadline->start(qMax(0, timeoutMs));

    const QString script = *PageScripts::start(body, arguments, m_slot, call->token);
    runScript(script, PageScripts::pageWorld, [this, id, body, arguments](const QVariant &answer) {
        if (!m_calls.contains(id))
            return;
        if (answer.toString() == QLatin1String(PageScripts::started)) {
            // A function that settles at once has settled by the time the
            // next script runs: read it straight away, then less and less often.
            pollCall(id, 0);
            return;
        }
        // The script did not run: its body does not parse, or the page
        // runs no script at all. The engine words the first.
        runScript(PageScripts::syntaxCheck(body, arguments), PageScripts::pageWorld,
                  [this, id](const QVariant &why) {
                      const QString text = why.toString();
                      const QString error = why.typeId() != QMetaType::QString ? PageScripts::noScriptText()
                          : text.isEmpty()                                     ? PageScripts::noParseText()
                                                                               : text;
                      settleCall(id, PageScriptResult{false, std::nullopt, error});
                  });
    });
    const Settled<PageScriptResult> outcome = call->outcome;
    co_return co_await outcome;
}

void WebPage::pollCall(int id, int delayMs)
{
    const auto read = [this, id, delayMs] {
        const auto call = m_calls.value(id);
        if (!call)
            return;
        runScript(PageScripts::read(m_slot, call->token), PageScripts::pageWorld,
                  [this, id, delayMs](const QVariant &answer) {
                      if (!m_calls.contains(id))
                          return;
                      if (std::optional<PageScriptResult> result = PageScripts::outcome(answer.toString())) {
                          settleCall(id, std::move(*result));
                          return;
                      }
                      pollCall(id, qBound(4, delayMs * 2, 100));
                  });
    };
    if (delayMs == 0)
        read();
    else
        QTimer::singleShot(delayMs, this, read);
}

void WebPage::settleCall(int id, PageScriptResult result)
{
    const std::shared_ptr<Call> call = m_calls.take(id);
    if (!call)
        return;
    if (call->deadline)
        call->deadline->deleteLater();
    call->outcome.settle(std::move(result));
}

void WebPage::showIn(QQuickItem *container)
{
    if (container)
        comeBack();
    if (!m_item || m_closed || !container)
        return;
    if (m_item->parentItem() == container && m_screen == container)
        return;
    leaveScreen();
    m_screen = container;
    // The same view item moves: the page, its history and its scripts'
    // state stay as they were; only the window that draws it changes.
    m_item->setParentItem(container);
    m_item->setPosition(QPointF(0, 0));
    m_item->setSize(container->size());
    const auto follow = [this] {
        if (m_item && m_screen && m_item->parentItem() == m_screen)
            m_item->setSize(m_screen->size());
    };
    m_screenSize.append(connect(container, &QQuickItem::widthChanged, this, follow));
    m_screenSize.append(connect(container, &QQuickItem::heightChanged, this, follow));
    // A container that goes first leaves the view with no parent; its
    // owner's leave() then finds nothing to do.
    m_screenSize.append(connect(container, &QObject::destroyed, this, [this] {
        leaveScreen();
        if (m_item && !m_item->parentItem() && !m_closed)
            m_item->setSize(BrowserDevices::size(m_device));
    }));
    m_shared->refreshHost();
}

bool WebPage::leave(QQuickItem *container, bool keepRunning)
{
    if (!m_item || !container || m_item->parentItem() != container)
        return false;
    leaveScreen();
    if (m_closed)
        return true;
    if (keepRunning) {
        placeInHost();
    } else {
        // No window: nothing draws the page; its tab lets it go idle.
        m_item->setParentItem(nullptr);
        m_item->setSize(BrowserDevices::size(m_device));
    }
    return true;
}

void WebPage::leaveScreen()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_screenSize))
        disconnect(connection);
    m_screenSize.clear();
    m_screen.clear();
}

void WebPage::placeInHost()
{
    leaveScreen();
    m_item->setParentItem(m_shared->host()->contentItem());
    m_item->setPosition(QPointF(0, 0));
    m_item->setSize(BrowserDevices::size(m_device));
    m_shared->refreshHost();
}

void WebPage::park()
{
    comeBack();
    if (!m_item || m_closed || m_item->window())
        return;
    placeInHost();
}

bool WebPage::onScreen() const
{
    return m_item && m_item->window() && m_item->window() != m_shared->hostWindow;
}

void WebPage::setDevice(BrowserDevice device)
{
    m_device = device;
    // Qt keeps the user agent per profile: the pages of one task (or the
    // general pages) send the agent of the device set last on any of them.
    const QString agent = BrowserDevices::userAgent(device);
    if (!m_keepsProfileAgent)
        m_profile->profile->setHttpUserAgent(agent.isEmpty() ? m_profile->ownUserAgent : agent);
    if (m_item && hostWindow()) {
        m_item->setSize(BrowserDevices::size(device));
        m_shared->refreshHost();
    }
}

void WebPage::setRequestFence(std::optional<RequestFence> fence)
{
    if (fence)
        m_lastFence = fence;
    m_fence = std::move(fence);
    pushFence();
}

std::optional<RequestFence> WebPage::heldFence() const
{
    if (m_fence)
        return m_fence;
    for (const QPointer<WebPopup> &popup : m_fencedPopups) {
        if (popup)
            return m_lastFence;
    }
    return std::nullopt;
}

void WebPage::pushOrigins()
{
    QSet<QString> origins = m_comingOrigins;
    const auto add = [&origins](const QQuickItem *view) {
        const QString origin = view ? RequestGuard::originOf(view->property("url").toUrl()) : QString();
        if (!origin.isEmpty())
            origins.insert(origin);
    };
    add(m_item);
    for (const QPointer<WebPopup> &popup : std::as_const(m_popups)) {
        if (popup)
            add(popup->view());
    }
    m_origins = origins;
    if (RequestGuard *guard = m_profile->guard)
        guard->setOrigins(m_fenceKey, std::move(origins));
}

void WebPage::pushFence()
{
    m_fencedPopups.removeAll(nullptr);
    if (RequestGuard *guard = m_profile->guard)
        guard->setFence(m_fenceKey, heldFence());
    else if (m_fence)
        qWarning("A page of a profile without a request guard cannot be fenced");
}

void WebPage::setIdle(bool idle)
{
    if (idle == m_idle)
        return;
    m_idle = idle;
    if (!idle) {
        m_letGoTimer->stop();
        comeBack();
    }
    applyIdle();
}

void WebPage::applyIdle()
{
    if (!m_item)
        return;
    ++m_idleRound;
    m_settled = false;
    if (m_idle) {
        // Hidden first: the engine freezes only a page nobody sees. Frozen,
        // never discarded: Qt 6.4's view ends the whole process with a
        // crash when set to Discarded; the app lets a page that stays idle
        // go itself (letGo()).
        m_item->setVisible(false);
        // A page with no document yet, or loading one, freezes at once; it
        // settles once its load is over (awake, if the engine woke it for
        // the load). So does one coming back.
        const QUrl url = m_item->property("url").toUrl();
        if (!m_comingBack) {
            if (m_loading || url.isEmpty() || url.toString() == QLatin1String("about:blank"))
                m_item->setProperty("lifecycleState", frozenState);
            else
                settleIdle(true);
        }
    } else {
        m_item->setProperty("lifecycleState", activeState);
        m_item->setVisible(true);
    }
    if (hostWindow())
        m_shared->refreshHost();
}

void WebPage::cancelSettle()
{
    // A navigation asked for before the engine tells of its start: a freeze
    // landing in between would stall it. The page settles again once its
    // load is over.
    if (m_idle && !m_settled)
        ++m_idleRound;
}

void WebPage::settleIdle(bool freeze)
{
    // What holds the page is asked before it freezes: frozen, it answers
    // nothing, and nothing in it changes either.
    if (!m_item)
        return;
    m_heldAudible = m_item->property("recentlyAudible").toBool();
    m_heldTyped = false;
    // A frozen page answers nothing: awake for the checks.
    m_item->setProperty("lifecycleState", activeState);
    m_settled = false;
    const int round = ++m_idleRound;
    runScript(QString::fromLatin1(kTypedScript), toolsWorld, [this, round, freeze](const QVariant &typed) {
        // A load begun meanwhile settles the page again once it is over.
        if (round != m_idleRound || !m_idle || !m_item || m_closed || m_loading)
            return;
        // No answer (no document that runs scripts): kept, to be safe.
        const QVariantMap answer = typed.toMap();
        m_heldTyped = answer.value(QStringLiteral("typed")).typeId() != QMetaType::Bool
            || answer.value(QStringLiteral("typed")).toBool();
        m_goneScroll = QPointF(answer.value(QStringLiteral("x")).toDouble(), answer.value(QStringLiteral("y")).toDouble());
        m_settled = true;
        if (freeze)
            m_item->setProperty("lifecycleState", frozenState);
        if (letGoDelay() >= 0)
            m_letGoTimer->start(letGoDelay());
    });
}

QCoro::Task<QImage> WebPage::snapshot(std::optional<QRectF> rect)
{
    comeBack();
    if (!m_item || m_closed)
        co_return QImage();
    QPointer<WebPage> self(this);
    if (m_comingBack) {
        // A picture of the page's document, not of the blank one before it.
        const auto back = co_await qCoro(this, &WebPage::cameBack, std::chrono::seconds(30));
        if (!self || !m_item || !back)
            co_return QImage();
    }
    const bool wasIdle = m_idle;
    const bool wasParked = m_item->window() != nullptr;
    park();
    setIdle(false);
    if (!wasParked || wasIdle) {
        // A page that just came into its window shows its first frame a
        // moment later.
        co_await QCoro::sleepFor(std::chrono::milliseconds(300));
        if (!self || !m_item)
            co_return QImage();
    }
    QRectF area(QPointF(0, 0), m_item->size());
    if (rect) {
        // The caller's rectangle as it is: the tab already added its margin.
        area = rect->intersected(area);
        if (area.isEmpty()) {
            setIdle(wasIdle);
            co_return QImage();
        }
    }
    // A page's first frame can take longer than the pause on a busy
    // machine, and a picture taken before it is wholly transparent: a blank
    // step picture. So a picture with nothing drawn is taken again, for a
    // few seconds at most.
    QImage image;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QSharedPointer<QQuickItemGrabResult> grab = m_item->grabToImage();
        if (grab) {
            const auto ready = co_await qCoro(grab.data(), &QQuickItemGrabResult::ready, std::chrono::seconds(5));
            if (ready)
                image = grab->image();
        }
        if (!self || !m_item)
            co_return QImage();
        if (somethingDrawn(image) || waited.elapsed() >= kFirstFrameWaitMs)
            break;
        co_await QCoro::sleepFor(std::chrono::milliseconds(150));
        if (!self || !m_item)
            co_return QImage();
    }
    setIdle(wasIdle);
    if (image.isNull() || !rect)
        co_return image;
    // The picture may have more pixels than the page has CSS pixels.
    const qreal scale = image.width() / m_item->width();
    const QRect pixels = QRectF(area.x() * scale, area.y() * scale, area.width() * scale, area.height() * scale)
                             .toAlignedRect()
                             .intersected(image.rect());
    co_return image.copy(pixels);
}

void WebPage::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_letGoTimer->stop();
    stopLoading();
    for (const QPointer<WebPopup> &popup : std::as_const(m_popups)) {
        if (popup)
            popup->close();
    }
    m_popups.clear();
    if (m_item)
        m_item->setParentItem(nullptr);
    const QList<int> calls = m_calls.keys();
    for (const int id : calls)
        settleCall(id, PageScriptResult{false, std::nullopt, PageScripts::closedText()});
    m_scripts.clear();
}
