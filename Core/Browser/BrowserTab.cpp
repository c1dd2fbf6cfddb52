/*
 * Mirrors an engine page into observable fields, confines what an agent may reach, and runs
 * asynchronous jobs (scripts, load waits, icons, screenshots) on that page. Engine signals enter
 * through connectPage() and go to setters that emit a change signal when the value differs. Drive
 * counting, confinement and the approved site together decide navigations in navigationAllowed()
 * and requests through refreshFence(). Coroutines can outlive the tab, so those that touch it
 * after a suspension hold a QPointer and test it first. Load waiters park on gates that
 * finishWaiters() opens when a load finishes or fails, on a time-out, on close and on destruction.
 */
#include "Browser/BrowserTab.h"

#include "Browser/BrowserGate.h"
#include "Browser/Favicons.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QJsonValue>
#include <QTime>
#include <QTimer>

#include <QCoroSignal>
#include <QCoroTimer>

#include <algorithm>
#include <cmath>

namespace {

// A field of the message: absent gives `fallback`; present, it must be a
// string within `max` code units, else the message is forged.
std::optional<QString> stringField(const QJsonObject &message, const char *key, qsizetype max, bool &forged,
                                   std::optional<QString> fallback = QString())
{
    // JSON null counts as absent, the same as a missing key. `forged` is set here but not cleared,
    // so a caller can read several fields in a row and test the flag once at the end.
    const QJsonValue value = message.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return fallback;
    if (!value.isString() || value.toString().size() > max) {
        forged = true;
        return fallback;
    }
    return value.toString();
}

// An absent or null number reads as 0 and is not forged; a string, a boolean or a non-finite value
// is. The flag is shared with stringField() in the same way.
double numberField(const QJsonObject &message, const char *key, bool &forged)
{
    const QJsonValue value = message.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return 0;
    if (!value.isDouble() || !std::isfinite(value.toDouble())) {
        forged = true;
        return 0;
    }
    return value.toDouble();
}

} // namespace

// The signals are connected before the page is first given its idle state. With no drive under way
// and not shown, a new page starts idle.
BrowserTab::BrowserTab(std::optional<QUuid> task, ShotsFolder shots, std::unique_ptr<BrowserPage> page, QObject *parent)
    : QObject(parent), m_task(task), m_shots(std::move(shots)), m_page(std::move(page))
{
    connectPage();
    updateIdle();
}

BrowserTab::~BrowserTab()
{
    // The coroutines in waitForLoad() are suspended on gates of their own, so they must be woken
    // while the member list still exists. They touch nothing of the tab after that last wait.
    finishWaiters();
}

void BrowserTab::connectPage()
{
    if (!m_page)
        return;
    BrowserPage *page = m_page.get();
    // The page asks this before it navigates, so the answer follows the drive and confinement
    // state of that moment, not of the time of connection.
    page->setNavigationPolicy([this](const QUrl &url) { return navigationAllowed(url); });
    connect(page, &BrowserPage::titleChanged, this, [this](const QString &title) {
        setTitle(title);
        if (onChange)
            onChange(this);
    });
    connect(page, &BrowserPage::urlChanged, this, [this](const QUrl &url) {
        setUrl(url);
        if (onChange)
            onChange(this);
    });
    connect(page, &BrowserPage::loadingChanged, this, &BrowserTab::setLoading);
    connect(page, &BrowserPage::progressChanged, this, &BrowserTab::setProgress);
    connect(page, &BrowserPage::historyChanged, this, &BrowserTab::setHistory);
    connect(page, &BrowserPage::committed, this, &BrowserTab::committed);
    connect(page, &BrowserPage::finished, this, &BrowserTab::finished);
    connect(page, &BrowserPage::failed, this, &BrowserTab::failed);
    connect(page, &BrowserPage::consoleMessage, this, &BrowserTab::appendConsole);
    connect(page, &BrowserPage::bridgeMessage, this, &BrowserTab::handleBridgeMessage);
    connect(page, &BrowserPage::navigationRefused, this, [this](const QUrl &url) {
        // The question to the person is raised just for driven or confined pages; a refusal on a
        // page that is neither stays silent here.
        if (agentDriving() || m_confined)
            Q_EMIT consentNeeded(url);
    });
    connect(page, &BrowserPage::requestRefused, this, [this](const QUrl &url) {
        appendConsole(QStringLiteral("error"), refusedRequestText(url));
    });
    connect(page, &BrowserPage::dialogShown, this, [this](const QString &kind, const QString &message) {
        appendConsole(QStringLiteral("info"), (kind == QLatin1String("confirm") ? QStringLiteral("confirm: ")
                                                                                 : QStringLiteral("alert: "))
                                                  + message);
    });
    connect(page, &BrowserPage::newTabRequested, this, &BrowserTab::newTab);
    connect(page, &BrowserPage::popupOpened, this, [this](const QUrl &url) {
        appendConsole(QStringLiteral("info"), QStringLiteral("Janela aberta pelo site: ") + url.toString(QUrl::FullyEncoded));
    });
}

namespace {
QString siteOf(const QUrl &url)
{
    return url.host().isEmpty() ? url.toString(QUrl::FullyEncoded) : url.host();
}
} // namespace

QString BrowserTab::refusedRequestText(const QUrl &url)
{
    QString address = url.toString(QUrl::FullyEncoded);
    // An address of 301 or more code units is cut to the first 300 plus the ellipsis; one of
    // exactly 300 is shown whole.
    if (address.size() > kRefusedAddressMax)
        address = address.left(kRefusedAddressMax) + QStringLiteral("…");
    return QStringLiteral("Bloqueado: ") + address
        + QStringLiteral(" (o usuário não liberou esse site pra esta tarefa)");
}

void BrowserTab::approveOnce(const QUrl &url)
{
    setApprovedSite(siteOf(url));
}

// The approved site is part of the request fence, so a change has to reach the page at once;
// otherwise the document could load while its own requests were still refused.
void BrowserTab::setApprovedSite(std::optional<QString> site)
{
    if (m_approvedSite == site)
        return;
    m_approvedSite = std::move(site);
    refreshFence();
}

bool BrowserTab::navigationAllowed(const QUrl &url)
{
    // Tested before the agent's rule, so links and redirects within the approved site go on
    // without a new question and without ending the approval.
    if (m_approvedSite && *m_approvedSite == siteOf(url))
        return true;
    // A page that is neither driven nor confined goes anywhere, and the approval is left as it
    // was.
    if (!agentDriving() && !m_confined)
        return true;
    // With no rule installed, a fenced page can open nothing but the approved site.
    if (!m_mayOpen || !m_mayOpen(url))
        return false;
    // Moving on to a site the agent may open alone ends the person's
    // approval of the other one.
    setApprovedSite(std::nullopt);
    return true;
}

void BrowserTab::setConfined(bool confined)
{
    // Only a task's pages are fenced: the general browser is the person's.
    confined = confined && m_task.has_value();
    // Returning early on no change keeps overlapping drives from rebuilding the fence each time
    // one begins.
    if (m_confined == confined)
        return;
    m_confined = confined;
    refreshFence();
}

void BrowserTab::personNavigates()
{
    // While an agent drives, the person's use of the controls does not lift the confinement; the
    // page is still the agent's.
    if (!agentDriving())
        setConfined(false);
}

void BrowserTab::refreshFence()
{
    if (!hasPage())
        return;
    if (!m_confined) {
        m_page->setRequestFence(std::nullopt);
        return;
    }
    // The fence is built from nothing at each refresh, so a host from an ended approval or a
    // withdrawn allowance does not linger in it.
    RequestFence fence = m_fenceRule ? m_fenceRule() : RequestFence();
    if (m_approvedSite)
        fence.hosts.insert(*m_approvedSite);
    m_page->setRequestFence(std::move(fence));
}

int BrowserTab::errorCount() const
{
    int count = 0;
    for (const ConsoleLine &line : m_console) {
        if (line.level == QLatin1String("error"))
            ++count;
    }
    return count;
}

// ---- Fields ----

void BrowserTab::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}

void BrowserTab::setUrl(const QUrl &url)
{
    // An empty address is stored as none. loadPendingIfNeeded(), setDevice() and loadFavicon()
    // rely on this to tell a tab that has no address yet.
    std::optional<QUrl> value = url.isEmpty() ? std::nullopt : std::optional<QUrl>(url);
    if (m_url == value)
        return;
    m_url = std::move(value);
    Q_EMIT urlChanged();
}

void BrowserTab::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void BrowserTab::setProgress(double progress)
{
    if (m_progress == progress)
        return;
    m_progress = progress;
    Q_EMIT progressChanged();
}

void BrowserTab::setHistory(bool back, bool forward)
{
    if (m_canGoBack == back && m_canGoForward == forward)
        return;
    m_canGoBack = back;
    m_canGoForward = forward;
    Q_EMIT historyChanged();
}

void BrowserTab::setLastError(std::optional<QString> error)
{
    if (m_lastError == error)
        return;
    m_lastError = std::move(error);
    Q_EMIT lastErrorChanged();
}

void BrowserTab::setPendingURL(std::optional<QUrl> url)
{
    if (m_pendingURL == url)
        return;
    m_pendingURL = std::move(url);
    Q_EMIT pendingURLChanged();
}

void BrowserTab::setPicked(std::optional<PickedElement> picked)
{
    if (m_picked == picked)
        return;
    m_picked = std::move(picked);
    Q_EMIT pickedChanged();
}

void BrowserTab::setA11y(std::optional<QList<A11yIssue>> issues)
{
    if (m_a11y == issues)
        return;
    m_a11y = std::move(issues);
    Q_EMIT a11yChanged();
}

void BrowserTab::setPickingField(bool on)
{
    if (m_picking == on)
        return;
    m_picking = on;
    Q_EMIT pickingChanged();
}

void BrowserTab::setRecordingField(std::optional<QList<FlowStep>> steps)
{
    if (m_recording == steps)
        return;
    m_recording = std::move(steps);
    Q_EMIT recordingChanged();
}

void BrowserTab::beginAgentDrive()
{
    setDrives(m_drives + 1);
}

void BrowserTab::endAgentDrive()
{
    // The floor at 0 absorbs ends that come after a reset: two begins, then
    // setAgentDriving(false), then the two matching ends leave the count at 0, not -2, so the next
    // begin counts as 1.
    setDrives(std::max(0, m_drives - 1));
}

void BrowserTab::setAgentDriving(bool driving)
{
    // Turning it on keeps drives already counted (3 stays 3, 0 becomes 1); turning it off drops
    // them all.
    setDrives(driving ? std::max(1, m_drives) : 0);
}

void BrowserTab::setDrives(int drives)
{
    // Read before the count changes, so the signal goes out on the move between none and some, not
    // at 1 to 2 or 2 to 1. The confinement comes before the signal, so observers already find the
    // page fenced.
    const bool was = agentDriving();
    m_drives = drives;
    // What the agent drives stays fenced after it lets go, until the person
    // navigates.
    if (agentDriving())
        setConfined(true);
    if (was == agentDriving())
        return;
    updateIdle();
    Q_EMIT agentDrivingChanged();
}

void BrowserTab::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    updateIdle();
    Q_EMIT shownChanged();
}

void BrowserTab::setSideBySide(bool on)
{
    if (m_sideBySide == on)
        return;
    m_sideBySide = on;
    Q_EMIT sideBySideChanged();
}

void BrowserTab::updateIdle()
{
    // Either reason is enough to keep the page live: an agent working in a hidden tab, or a person
    // looking at it.
    if (hasPage())
        m_page->setIdle(!agentDriving() && !m_shown);
}

void BrowserTab::setDevice(BrowserDevice device)
{
    const BrowserDevice old = m_device;
    m_device = device;
    // The device goes to the page before any reload, so that the reload is made with the new user
    // agent. The page's own reload is called, not reload(), because changing the device is not a
    // navigation by the person and must not lift the confinement.
    if (hasPage())
        m_page->setDevice(device);
    if (BrowserDevices::userAgent(old) != BrowserDevices::userAgent(device) && m_url && hasPage())
        m_page->reload();
    if (old != device)
        Q_EMIT deviceChanged();
}

// ---- Loading ----

void BrowserTab::load(const QUrl &url)
{
    // The confinement is lifted before the load starts, so the page already has its new fence when
    // the first request goes out. The reload and history moves keep the same order.
    personNavigates();
    loadForAgent(url);
}

void BrowserTab::loadForAgent(const QUrl &url)
{
    // Cleared even when there is no page, so an old failure is not shown against the new address.
    setLastError(std::nullopt);
    if (hasPage())
        m_page->load(url);
}

void BrowserTab::reload()
{
    personNavigates();
    reloadForAgent();
}

void BrowserTab::reloadForAgent()
{
    if (hasPage())
        m_page->reload();
}

void BrowserTab::goBack()
{
    personNavigates();
    if (hasPage())
        m_page->goBack();
}

void BrowserTab::goForward()
{
    personNavigates();
    if (hasPage())
        m_page->goForward();
}

void BrowserTab::stopLoading()
{
    if (hasPage())
        m_page->stopLoading();
}

void BrowserTab::loadPendingIfNeeded()
{
    // An address already present wins: the pending one is then neither loaded nor cleared.
    if (!m_pendingURL || m_url)
        return;
    // Copied first, since clearing the field destroys the value. It is cleared before the load so
    // that observers do not see it as still pending.
    const QUrl pending = *m_pendingURL;
    setPendingURL(std::nullopt);
    load(pending);
}

QCoro::Task<PageScriptResult> BrowserTab::call(QString body, QJsonObject arguments, int timeoutMs)
{
    if (!hasPage())
        co_return PageScriptResult{false, std::nullopt, QStringLiteral("sem página")};
    QCoro::Task<PageScriptResult> running = m_page->call(std::move(body), std::move(arguments), timeoutMs);
    co_return co_await std::move(running);
}

QCoro::Task<void> BrowserTab::waitForLoad(int timeoutMs)
{
    // The grace gives a load that was just asked for time to show as loading; without it, a wait
    // right after a click could return before the navigation began. The tab may be destroyed or
    // closed meanwhile, hence the test after it.
    QPointer<BrowserTab> self(this);
    QTimer grace;
    grace.setSingleShot(true);
    grace.start(graceMs);
    co_await grace;
    if (!self || !self->hasPage() || !self->m_page->isLoading())
        co_return;

    // The gate and the timer live in this coroutine's frame and end with it. The tab's list holds
    // guarded pointers, so a wait that has ended leaves a null entry, which finishWaiters() skips.
    BrowserGate gate;
    self->m_waiters.append(&gate);
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, self.data(), &BrowserTab::finishWaiters);
    timeout.start(timeoutMs);
    co_await qCoro(&gate, &BrowserGate::opened);
}

void BrowserTab::finishWaiters()
{
    // The list is taken out before any gate opens, because opening one may resume code that starts
    // another wait. That new gate joins the fresh list and is not opened by this pass.
    const QList<QPointer<BrowserGate>> waiters = std::exchange(m_waiters, {});
    for (const QPointer<BrowserGate> &gate : waiters) {
        if (gate)
            gate->open();
    }
}

// ---- What the page reports ----

void BrowserTab::committed()
{
    // The new document has no picker running, so just the field is reset; the page is not told.
    // The console starts over with each document.
    setPickingField(false);
    m_console.clear();
    Q_EMIT consoleChanged();
    // The findings were about the page that is gone.
    setA11y(std::nullopt);
}

void BrowserTab::finished()
{
    setLastError(std::nullopt);
    finishWaiters();
    if (onChange)
        onChange(this);
    // A flow may cross several pages, and the recorder has to be switched on again in each new
    // document; the steps gathered so far stay in m_recording.
    if (m_recording && hasPage())
        m_page->setRecording(true);
    loadFavicon();
}

namespace {

// The page's own icon link, the largest first; none when the page has an
// SVG icon (the site root's icon file is tried then).
const char kIconScript[] = R"JS(
const links = Array.from(document.querySelectorAll('link')).filter((l) => {
  const rel = (l.getAttribute('rel') || '').toLowerCase();
  return rel.split(/\s+/).includes('icon') || rel === 'apple-touch-icon';
});
if (links.some((l) => ((l.getAttribute('type') || l.getAttribute('href') || '').toLowerCase().includes('svg'))))
  return undefined;
const size = (l) => parseInt((l.getAttribute('sizes') || '').trim(), 10) || 0;
links.sort((a, b) => size(b) - size(a));
return links.length ? links[0].href : undefined;
)JS";

} // namespace

void BrowserTab::setFavicon(const QImage &icon)
{
    // Compares the identity of the image data, not its pixels: copies of one cached icon count as
    // equal, and so do two null images. An equal picture decoded anew still raises the signal.
    if (m_favicon.cacheKey() == icon.cacheKey())
        return;
    m_favicon = icon;
    Q_EMIT faviconChanged();
}

QCoro::Task<void> BrowserTab::loadFavicon()
{
    QPointer<BrowserTab> self(this);
    if (!m_url || m_url->host().isEmpty() || m_url->isLocalFile()) {
        setFavicon(QImage());
        co_return;
    }
    // Address and host are copied before the first suspension, as the tab may move to another page
    // or be gone when the answers arrive.
    const QUrl page = *m_url;
    const QString host = page.host();
    // The cache goes by host, so all the pages of a site share one icon and neither the script nor
    // the fetch runs again.
    if (Favicons::cache().contains(host)) {
        setFavicon(Favicons::cache().value(host));
        co_return;
    }
    QList<QUrl> candidates;
    QCoro::Task<PageScriptResult> asking = call(QString::fromLatin1(kIconScript), {}, kToggleTimeoutMs);
    const PageScriptResult found = co_await std::move(asking);
    if (found.ok && found.value && found.value->isString()) {
        const QUrl own(found.value->toString());
        // Only the page's own host is asked: a page cannot make the app
        // send requests to other machines (its network's included).
        if (own.isValid() && own.host() == host)
            candidates.append(own);
    }
    candidates.append(page.resolved(QUrl(QStringLiteral("/favicon.ico"))));
    for (const QUrl &candidate : std::as_const(candidates)) {
        QCoro::Task<std::optional<QImage>> fetching = Favicons::fetcher()(candidate);
        const std::optional<QImage> icon = co_await std::move(fetching);
        if (!icon)
            continue;
        // Cached even if the tab has left, as the icon is still right for that host. The tab
        // itself takes it only while it is on the same host. When every candidate fails nothing is
        // cached, so the next load of the site tries again.
        Favicons::cache().insert(host, *icon);
        if (self && self->m_url && self->m_url->host() == host)
            self->setFavicon(*icon);
        co_return;
    }
    if (self && self->m_url && self->m_url->host() == host)
        self->setFavicon(QImage());
}

void BrowserTab::failed(int code, const QString &description)
{
    const QString text = friendly(code, description);
    setLastError(text);
    appendConsole(QStringLiteral("error"), QStringLiteral("Não carregou: ") + text);
    finishWaiters();
}

void BrowserTab::newTab(const QUrl &url)
{
    if (onOpenNewTab)
        onOpenNewTab(url);
    else
        loadForAgent(url); // the page asked, not the person: a confined page stays so
}

QString BrowserTab::friendly(int code, const QString &description)
{
    // Chromium's network error codes.
    if (code <= -200 && code > -300)
        return QStringLiteral("O certificado desse site não é confiável.");
    switch (code) {
    case -106: // INTERNET_DISCONNECTED
        return QStringLiteral("Sem internet.");
    case -102: // CONNECTION_REFUSED
    case -109: // ADDRESS_UNREACHABLE
        return QStringLiteral("Nada respondendo nesse endereço. O site está rodando?");
    case -105: // NAME_NOT_RESOLVED
    case -137: // NAME_RESOLUTION_FAILED
        return QStringLiteral("Não achei esse endereço.");
    case -7:   // TIMED_OUT
    case -118: // CONNECTION_TIMED_OUT
        return QStringLiteral("Demorou demais pra responder.");
    default:
        break;
    }
    if (!description.trimmed().isEmpty())
        return description;
    return QStringLiteral("Erro de rede %1.").arg(code);
}

void BrowserTab::appendConsole(const QString &level, const QString &text)
{
    m_console.append(ConsoleLine{QUuid::createUuid(), level.left(16), text.left(kConsoleTextMax),
                                 QDateTime::currentDateTimeUtc()});
    // At 401 lines the oldest goes, so the list holds the latest 400. An error that drops out is
    // no longer counted by errorCount().
    while (m_console.size() > kConsoleMax)
        m_console.removeFirst();
    Q_EMIT consoleChanged();
}

void BrowserTab::clearConsole()
{
    if (m_console.isEmpty())
        return;
    m_console.clear();
    Q_EMIT consoleChanged();
}

void BrowserTab::handleBridgeMessage(const QJsonObject &message)
{
    const QJsonValue kind = message.value(QLatin1String("t"));
    if (!kind.isString())
        return;
    const QString t = kind.toString();
    if (t == QLatin1String("pick"))
        handlePick(message);
    else if (t == QLatin1String("pickCancel"))
        setPickingField(false);
    else if (t == QLatin1String("rec"))
        handleRec(message);
}

void BrowserTab::handlePick(const QJsonObject &message)
{
    // Only a pick the person started counts: a page cannot post one by
    // itself to put its words in front of an agent.
    if (!m_picking)
        return;
    bool forged = false;
    PickedElement element;
    // The dereference always has a value, because this field's fallback is an empty string, also
    // when the field is forged.
    element.selector = *stringField(message, "selector", kSelectorMax, forged);
    element.tag = *stringField(message, "tag", kTagMax, forged);
    element.text = *stringField(message, "text", kPickTextMax, forged);
    element.html = *stringField(message, "html", kPickHtmlMax, forged);
    const double x = numberField(message, "x", forged);
    const double y = numberField(message, "y", forged);
    const double w = numberField(message, "w", forged);
    const double h = numberField(message, "h", forged);
    const std::optional<QString> url = stringField(message, "url", kUrlMax, forged, std::nullopt);
    // All fields are read before anything changes, so a forged message leaves the picker on and
    // the earlier pick as it was.
    if (forged || w < 0 || h < 0)
        return;
    element.rect = QRectF(x, y, w, h);
    // A message without an address takes the tab's current one, or an empty text when there is
    // none.
    element.url = url ? *url : (m_url ? m_url->toString(QUrl::FullyEncoded) : QString());
    setPickingField(false);
    setPicked(element);
    shootPick(element);
}

QCoro::Task<void> BrowserTab::shootPick(PickedElement element)
{
    QPointer<BrowserTab> self(this);
    // The pick is already visible without a picture; the shot's path is added once the file is
    // written. The element is taken by value because it is needed after the suspension.
    const QString path = nextShotPath(QStringLiteral("trecho"));
    QCoro::Task<bool> shooting = snapshot(element.rect, path);
    const bool written = co_await std::move(shooting);
    if (!self)
        co_return;
    // The person may have picked something else while the picture was taken; its path must not be
    // put on that other element. onPick is called either way, also when no picture was written.
    if (written && self->m_picked && self->m_picked->selector == element.selector) {
        PickedElement withShot = *self->m_picked;
        withShot.shot = path;
        self->setPicked(withShot);
    }
    if (self->onPick)
        self->onPick(self.data());
}

void BrowserTab::handleRec(const QJsonObject &message)
{
    if (!m_recording)
        return;
    bool forged = false;
    const std::optional<QString> kind = stringField(message, "kind", 16, forged, QStringLiteral("click"));
    FlowStep step;
    step.kind = kind.value_or(QStringLiteral("click"));
    step.selector = *stringField(message, "selector", kSelectorMax, forged);
    step.value = stringField(message, "value", kTypedValueMax, forged, std::nullopt);
    step.text = stringField(message, "text", kClickTextMax, forged, std::nullopt);
    // A secret field's value is never kept, whatever came with it.
    const QJsonValue secret = message.value(QLatin1String("secret"));
    if (!secret.isUndefined() && !secret.isBool())
        forged = true;
    // An absent flag reads as not secret; one that is not a boolean drops the whole message, so a
    // malformed mark cannot let a secret value through as plain.
    step.secret = secret.toBool(false);
    if (step.secret)
        step.value.reset();
    if (forged || (step.kind != QLatin1String("click") && step.kind != QLatin1String("type")))
        return;
    QList<FlowStep> steps = *m_recording;
    // Typing in one field is reported again and again with its current value, and the last report
    // replaces the one before: "a", "ab", "abc" leave one step with "abc". A click or another
    // field in between starts a new step.
    if (step.kind == QLatin1String("type") && !steps.isEmpty() && steps.last().kind == QLatin1String("type")
        && steps.last().selector == step.selector)
        steps.last() = step;
    else
        steps.append(step);
    m_recording = steps;
    Q_EMIT recordingChanged();
}

// ---- Picker and recorder ----

void BrowserTab::setPicking(bool on)
{
    setPickingField(on);
    if (on)
        setPicked(std::nullopt);
    if (hasPage())
        m_page->setPicking(on);
}

void BrowserTab::startRecording()
{
    // An empty list means recording with no steps yet; none means not recording. Starting again
    // during a recording discards its steps.
    setRecordingField(QList<FlowStep>());
    m_recordStart = m_url;
    if (hasPage())
        m_page->setRecording(true);
}

QList<FlowStep> BrowserTab::stopRecording()
{
    // Copied before the field is cleared. When nothing was being recorded the result is an empty
    // list, the same as for a recording without steps.
    const std::optional<QList<FlowStep>> steps = m_recording;
    if (steps)
        setRecordingField(std::nullopt);
    if (hasPage())
        m_page->setRecording(false);
    return steps.value_or(QList<FlowStep>());
}

// ---- Screenshots ----

QString BrowserTab::nextShotPath(const QString &prefix) const
{
    // For prefix "trecho" at 14:25:30.123 the name is trecho-142530-123.png. It carries no date.
    return QDir(m_shots.path()).filePath(prefix + QLatin1Char('-') + QTime::currentTime().toString(QStringLiteral("HHmmss-zzz"))
                                     + QStringLiteral(".png"));
}

QCoro::Task<bool> BrowserTab::snapshot(std::optional<QRectF> rect, QString path)
{
    if (!hasPage())
        co_return false;
    QPointer<BrowserTab> self(this);
    if (rect) {
        const QSize size = BrowserDevices::size(m_device);
        // A rectangle at (0, 0) of 100 x 40 grows to (-8, -8) of 116 x 56 and is clipped to (0, 0)
        // of 108 x 48. One that lies wholly outside the device becomes empty, and no picture is
        // asked for.
        const QRectF grown = rect->adjusted(-8, -8, 8, 8);
        // A page on a screen may be larger than its device: the engine keeps
        // the picture inside what it shows.
        const QRectF clipped = m_page->onScreen() ? grown & QRectF(0, 0, 1e6, 1e6) : grown & QRectF(QPointF(0, 0), QSizeF(size));
        if (clipped.isEmpty())
            co_return false;
        rect = clipped;
    }
    // The picture or the time-out, whichever comes first: a late picture
    // lands in the shared slot and is dropped with it.
    struct Slot
    {
        QImage image;
        QPointer<BrowserGate> gate;
    };
    auto slot = std::make_shared<Slot>();
    BrowserGate gate;
    slot->gate = &gate;
    // The lambda captures nothing and takes what it needs as parameters, since those are kept in
    // the coroutine's frame while captures would end with the temporary lambda. The slot is shared
    // so that it outlives this function after a time-out; the guarded gate pointer is null by
    // then.
    [](QCoro::Task<QImage> taking, std::shared_ptr<Slot> into) -> QCoro::Task<void> {
        into->image = co_await std::move(taking);
        if (into->gate)
            into->gate->open();
    }(m_page->snapshot(rect), slot);
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &gate, [&gate] { gate.open(); });
    timeout.start(snapshotTimeoutMs);
    // The picture may have arrived without any suspension, opening the gate before this line;
    // waiting then would be for a signal that has already passed.
    if (!gate.isOpen())
        co_await qCoro(&gate, &BrowserGate::opened);
    const QImage image = slot->image;
    // A time-out shows here as a null image, the same as an engine that gave none.
    if (!self || image.isNull())
        co_return false;
    // Only into the tab's own folder, and never through a link planted in it.
    const QFileInfo target(path);
    if (QDir::cleanPath(target.absolutePath()) != QDir::cleanPath(m_shots.path()))
        co_return false;
    // Encoded in memory first, so a failed encoding leaves no partial file. Only the file name is
    // handed to the folder, not the caller's path.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        co_return false;
    co_return m_shots.write(target.fileName(), png);
}

void BrowserTab::close()
{
    if (m_closed)
        return;
    // The page object is kept and only closed; m_closed makes hasPage() false from here on, which
    // turns later loads, scripts and screenshots away. It is set before the waiters wake, so code
    // they resume already sees a closed tab.
    if (m_page)
        m_page->close();
    m_closed = true;
    finishWaiters();
}
