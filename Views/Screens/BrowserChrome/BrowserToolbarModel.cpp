#include "BrowserToolbarModel.h"
#include "Store/StoreParts.h"
#include "BrowserDevicesModel.h"

#include "Browser/BrowserPageTools.h"
#include "Browser/PageAudits.h"
#include "Browser/BrowserGate.h"
#include "Browser/BrowserPage.h"
#include "Browser/BrowserTab.h"
#include "Store/Navigation.h"

#include <QCoroSignal>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

BrowserToolbarModel::BrowserToolbarModel(QObject *parent)
    : QObject(parent)
    , m_devices(new BrowserDevicesModel(this))
{
    connect(m_followed, &FollowedTask::changed, this, &BrowserToolbarModel::refresh);
}

QObject *BrowserToolbarModel::tabObject() const
{
    return m_tab.data();
}

BrowserTab *BrowserToolbarModel::tab() const
{
    return m_tab.data();
}

void BrowserToolbarModel::setTab(QObject *object)
{
    auto *tab = qobject_cast<BrowserTab *>(object);
    if (tab == m_tab)
        return;
    m_tab = tab;
    followTab();
    Q_EMIT tabChanged();
    refresh();
}

void BrowserToolbarModel::followTab()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_tabConnections))
        disconnect(connection);
    m_tabConnections.clear();
    if (!m_tab)
        return;
    for (auto signal : {&BrowserTab::urlChanged, &BrowserTab::pickingChanged, &BrowserTab::deviceChanged,
                        &BrowserTab::sideBySideChanged, &BrowserTab::recordingChanged, &BrowserTab::consoleChanged})
        m_tabConnections.append(connect(m_tab, signal, this, &BrowserToolbarModel::refresh));
    m_tabConnections.append(connect(m_tab, &QObject::destroyed, this, [this] {
        Q_EMIT tabChanged();
        refresh();
    }));
}

void BrowserToolbarModel::setTaskId(const QString &id)
{
    if (!m_followed->setIdText(id))
        return;
    Q_EMIT taskIdChanged();
    refresh();
}

void BrowserToolbarModel::setShowConsole(bool shown)
{
    if (shown == m_showConsole)
        return;
    m_showConsole = shown;
    Q_EMIT showConsoleChanged();
}

void BrowserToolbarModel::refresh()
{
    m_devices->setCurrent(m_tab ? m_tab->device() : BrowserDevice::desktop);
    Q_EMIT changed();
}

bool BrowserToolbarModel::taskShown() const
{
    return !m_followed->isNull() && m_followed->task().has_value();
}

bool BrowserToolbarModel::recording() const
{
    return m_tab && m_tab->recording().has_value();
}

bool BrowserToolbarModel::hasAddress() const
{
    return m_tab && m_tab->url().has_value();
}

bool BrowserToolbarModel::canWipe() const
{
    return m_tab && m_tab->task().has_value();
}

bool BrowserToolbarModel::picking() const
{
    return m_tab && m_tab->picking();
}

QString BrowserToolbarModel::pickerSymbol() const
{
    return picking() ? QStringLiteral("cursorarrow.rays") : QStringLiteral("cursorarrow.click.2");
}

QString BrowserToolbarModel::pickerHelp() const
{
    return picking() ? QStringLiteral("Cancelar a seleção (Esc)") : QStringLiteral("Apontar um elemento e pedir pro agente");
}

QString BrowserToolbarModel::consoleHelp() const
{
    return m_showConsole ? QStringLiteral("Esconder o console") : QStringLiteral("Mostrar o console");
}

QString BrowserToolbarModel::badgeText(int errors)
{
    if (errors < 1)
        return QString();
    return QString::number(std::min(errors, kBadgeMax));
}

QString BrowserToolbarModel::errorBadge() const
{
    return badgeText(m_tab ? m_tab->errorCount() : 0);
}

QString BrowserToolbarModel::deviceSymbol() const
{
    return BrowserDevicesModel::symbol(m_tab ? m_tab->device() : BrowserDevice::desktop);
}

QString BrowserToolbarModel::deviceHelp() const
{
    return QStringLiteral("Tamanho da tela: ") + BrowserDevices::label(m_tab ? m_tab->device() : BrowserDevice::desktop);
}

bool BrowserToolbarModel::sideBySide() const
{
    return m_tab && m_tab->sideBySide();
}

// ---- Actions ----

void BrowserToolbarModel::togglePicking()
{
    if (m_tab && hasAddress())
        m_tab->setPicking(!m_tab->picking());
}

void BrowserToolbarModel::ask()
{
    const StoreParts &store = m_followed->store();
    if (!m_tab || !store || !hasAddress())
        return;
    // A fresh request each time: the window root opens the ask sheet for it.
    const std::optional<QUuid> task = m_followed->isNull() ? std::nullopt : std::optional<QUuid>(m_followed->id());
    store.navigation->setAskingAbout(AskAbout{QUuid::createUuid(), m_tab->id(), task});
}

void BrowserToolbarModel::chooseDevice(int row)
{
    if (m_tab && row >= 0 && row < m_devices->rowCount())
        m_tab->setDevice(BrowserDevicesModel::device(row));
}

void BrowserToolbarModel::setSideBySide(bool on)
{
    if (m_tab)
        m_tab->setSideBySide(on);
}

void BrowserToolbarModel::openExternally()
{
    if (!m_tab || !m_tab->url())
        return;
    const QUrl url = *m_tab->url();
    // A page could leave any address here: only web addresses leave the app.
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return;
    QDesktopServices::openUrl(url);
}

void BrowserToolbarModel::copyAddress()
{
    if (!m_tab || !m_tab->url())
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_tab->url()->toString(QUrl::FullyEncoded));
}

void BrowserToolbarModel::inspect()
{
    if (m_tab)
        BrowserPageTools::current().inspect(*m_tab);
}

void BrowserToolbarModel::checkAccessibility()
{
    if (m_tab && hasAddress())
        audit(m_tab, m_followed->store());
}

QCoro::Task<void> BrowserToolbarModel::audit(QPointer<BrowserTab> tab, StoreParts store)
{
    // The findings replace the tab's, which shows the panel under the page.
    // A page that gave no answer clears them and says so, rather than
    // leaving the person wondering why no panel came.
    QCoro::Task<std::optional<QList<A11yIssue>>> running = PageAudits::current().audit(tab);
    std::optional<QList<A11yIssue>> found = co_await std::move(running);
    if (!tab)
        co_return;
    const bool answered = found.has_value();
    tab->setA11y(std::move(found));
    if (!answered && store)
        store.navigation->setErrorMessage(PageAudits::noAnswerText());
}

void BrowserToolbarModel::clearData()
{
    if (canWipe())
        wipe(m_tab);
}

namespace {

// How often the wipe asks for its reload when the engine drops it.
constexpr int wipeReloads = 3;
// Chromium's code for an operation that timed out (ERR_TIMED_OUT).
constexpr int timedOutCode = -7;

// Reloads the tab's page. False when the engine dropped that load: it ended
// without a page (aborted, or cut by the page's answer timer). True once it
// brought a page (loaded or failed), or another load took its place, or the
// page is gone.
QCoro::Task<bool> reloadAnswered(QPointer<BrowserTab> tab)
{
    if (!tab || !tab->hasPage())
        co_return true;
    QPointer<BrowserPage> page = tab->page();
    BrowserGate gate;
    bool answered = false;
    bool started = false;
    // The connections end with the gate, in this frame.
    QObject::connect(page, &BrowserPage::finished, &gate, [&answered] { answered = true; });
    QObject::connect(page, &BrowserPage::failed, &gate,
                     [&answered](int code, const QString &) { answered = answered || code != timedOutCode; });
    QObject::connect(page, &BrowserPage::loadingChanged, &gate, [&started, &gate](bool loading) {
        if (loading)
            started = true;
        else if (started)
            gate.open(); // resumes from the event loop, after the load's own report
    });
    QObject::connect(page, &QObject::destroyed, &gate, [&gate] { gate.open(); });
    tab->reload();
    co_await qCoro(&gate, &BrowserGate::opened);
    if (!tab || !page)
        co_return true;
    // A newer load (the person's own) took over: it is left alone.
    co_return answered || page->isLoading();
}

} // namespace

QCoro::Task<void> BrowserToolbarModel::wipe(QPointer<BrowserTab> tab)
{
    QCoro::Task<void> wiping = BrowserPageTools::current().wipeData(tab);
    co_await std::move(wiping);
    // Whatever the engine managed, the page comes back without the error.
    if (!tab)
        co_return;
    tab->clearLastError();
    // Qt 6.4 drops, or holds until the page's answer timer cuts it, a load
    // that starts while the profile's cache is still being cleared, and the
    // clear reports no end: a reload that brought no page is asked again.
    for (int attempt = 0; attempt < wipeReloads; ++attempt) {
        QCoro::Task<bool> reloading = reloadAnswered(tab);
        if (co_await std::move(reloading))
            co_return;
        if (!tab)
            co_return;
        tab->clearLastError();
    }
}
