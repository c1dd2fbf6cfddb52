/*
 * Keeps task tabs in a map by task and general tabs in an ordered list, and opens, finds, reloads
 * and closes them. A task tab gets rules that call back into agentMayOpen() and fenceOf(), which
 * read the store afresh, while its consentNeeded signal leads to askAndLoad(), which loads the
 * address only after a yes. General tabs get no such rules here; their list is written to the
 * settings by saveGeneral() after each change. Work that waits, such as a question or a delayed
 * reload, holds its tab through a QPointer and checks it again before acting.
 */
#include "Browser/BrowserManager.h"

#include "Browser/BrowseApproval.h"
#include "Browser/BrowserAddress.h"
#include "Browser/BrowserEngine.h"
#include "Browser/BrowserPreviews.h"
#include "Browser/BrowserTab.h"
#include "Foundation/Paths.h"
#include "Team/ActsAlone.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QDir>
#include <QSettings>
#include <QTimer>

BrowserManager::BrowserManager(AppStore &store, BrowseApproval &approval, QObject *parent)
    : QObject(parent), m_store(store), m_approval(approval)
{
    // What a task's fenced pages reach follows the person's answers and the
    // team setting at once.
    connect(&m_store, &AppStore::browseAllowedChanged, this, &BrowserManager::refreshFences);
    // fenceOf() also depends on whether the task exists and is archived, so a change to the tasks
    // counts as well.
    connect(&m_store, &AppStore::tasksChanged, this, &BrowserManager::refreshFences);
    connect(&m_store.settings(), &AppSettings::teamActsAloneChanged, this, &BrowserManager::refreshFences);
}

BrowserManager::~BrowserManager() = default;

// ---- Task tabs ----

BrowserTab *BrowserManager::existingTab(const QUuid &task) const
{
    return m_taskTabs.value(task, nullptr);
}

// Returns the task's tab, making it on the first call. The rules are set before the tab enters the
// map or is announced, so nobody reached by taskTabsChanged() meets a tab without them.
BrowserTab *BrowserManager::tab(const TaskItem &task)
{
    if (BrowserTab *found = existingTab(task.id))
        return found;
    // The copy is the app's; what lies inside it is the agent's.
    const ShotsFolder shots(task.worktree, QStringLiteral(".varnel/shots"));
    auto *made = new BrowserTab(task.id, shots, BrowserEngine::current().makePage(task.id, BrowserDevice::desktop), this);
    // The callbacks keep the id rather than the TaskItem, so each call looks the task up again and
    // sees it archived or changed.
    const QUuid id = task.id;
    made->setAgentRule([this, id](const QUrl &url) { return agentMayOpen(id, url); });
    made->setFenceRule([this, id] { return fenceOf(id); });
    made->onPick = [this, id](BrowserTab *tab) {
        if (onPicked)
            onPicked(tab, id);
    };
    QPointer<BrowserTab> guarded(made);
    connect(made, &BrowserTab::consentNeeded, this, [this, guarded, id](const QUrl &url) { askAndLoad(guarded, id, url); });
    m_taskTabs.insert(task.id, made);
    Q_EMIT taskTabsChanged();
    return made;
}

// The first yes wins: an address allowed for the task's worktree, then a site the person already
// allowed this task, then a team that may act alone. An unknown or archived task gets no before
// any of these is tried.
bool BrowserManager::agentMayOpen(const QUuid &taskID, const QUrl &url) const
{
    const std::optional<TaskItem> task = m_store.task(taskID);
    if (!task || task->archived)
        return false;
    if (BrowserAddress::isAllowedForAgent(url, task->worktree))
        return true;
    if (m_store.live().browseAllowed().value(taskID).contains(BrowseApproval::siteKey(url)))
        return true;
    return BrowseApproval::mayActAlone(m_store, *task, url);
}

// An unknown or archived task gets the fence as constructed, with no hosts or web access added
// from the store.
RequestFence BrowserManager::fenceOf(const QUuid &taskID) const
{
    RequestFence fence;
    const std::optional<TaskItem> task = m_store.task(taskID);
    if (!task || task->archived)
        return fence;
    fence.hosts = m_store.live().browseAllowed().value(taskID);
    fence.anyWebSite = actsAlone(m_store, *task);
    return fence;
}

void BrowserManager::refreshFences()
{
    for (BrowserTab *tab : std::as_const(m_taskTabs))
        tab->refreshFence();
}

// The arguments are taken by value because the coroutine outlives the signal that started it. Both
// the manager and the tab may be gone when the answer comes, so each is checked after the wait.
QCoro::Task<void> BrowserManager::askAndLoad(QPointer<BrowserTab> tab, QUuid taskID, QUrl url)
{
    const std::optional<TaskItem> task = m_store.task(taskID);
    if (!tab || !task || task->archived)
        co_return;
    // Tab id and site together: two addresses with the same site key in one tab share a question,
    // while the same site in another tab asks its own.
    const QString key = tab->id().toString() + QLatin1Char(' ') + BrowseApproval::siteKey(url);
    if (m_asking.contains(key))
        co_return;
    m_asking.insert(key);
    QPointer<BrowserManager> self(this);
    QCoro::Task<bool> asking = m_approval.askToBrowse(*task, url);
    const bool allowed = co_await std::move(asking);
    if (!self)
        co_return;
    // Removed whatever the answer was, so a later navigation to a refused site can ask again.
    self->m_asking.remove(key);
    if (allowed && tab && !tab->closed()) {
        tab->approveOnce(url);
        tab->loadForAgent(url);
    }
}

BrowserTab *BrowserManager::tabById(const QUuid &id) const
{
    for (BrowserTab *tab : m_taskTabs) {
        if (tab->id() == id)
            return tab;
    }
    for (BrowserTab *tab : m_general) {
        if (tab->id() == id)
            return tab;
    }
    return nullptr;
}

// Callers take the tab out of its list or map themselves. deleteLater() leaves the object alive
// until control is back in the event loop, so code of the tab still on the stack can finish.
void BrowserManager::dropTab(BrowserTab *tab)
{
    m_companions.remove(tab->id());
    tab->close();
    tab->deleteLater();
}

void BrowserManager::closeTask(const QUuid &task)
{
    // A null id names no task and so no data of one.
    if (task.isNull())
        return;
    m_approval.taskClosed(task);
    // Taken out of the map before anything is announced, so a listener that calls existingTab() no
    // longer finds the closing tab.
    BrowserTab *tab = m_taskTabs.take(task);
    if (!tab) {
        // No tab this run, but the task's cookies and logins of an earlier
        // run are still on disk.
        BrowserEngine::current().removeTaskData(task);
        return;
    }
    Q_EMIT taskTabsChanged();
    // The engine removes the task's data once its pages are gone.
    connect(tab, &QObject::destroyed, [task] { BrowserEngine::current().removeTaskData(task); });
    dropTab(tab);
}

// Only a local file or a local host is reloaded; a tab without an address, or on any other site,
// is left alone.
void BrowserManager::afterTurn(const QUuid &task, const Turn &turn)
{
    if (turn.files < 1)
        return;
    BrowserTab *tab = existingTab(task);
    if (!tab || !tab->url())
        return;
    const QUrl url = *tab->url();
    if (!url.isLocalFile() && !BrowserAddress::isLocalHost(url.host()))
        return;
    QPointer<BrowserTab> guarded(tab);
    // The tab is the timer's context, so destroying it cancels the reload.
    QTimer::singleShot(afterTurnDelayMs, tab, [this, guarded] { reloadWhenFree(guarded); });
}

void BrowserManager::reloadWhenFree(QPointer<BrowserTab> tab)
{
    if (!tab || tab->closed())
        return;
    // A flow replay or an agent's command holds the page: a reload now would
    // pull it from under them. It follows once they let go.
    if (tab->agentDriving()) {
        // One reload waits, however many steps asked for it meanwhile.
        if (!m_reloadsWaiting.contains(tab->id())) {
            m_reloadsWaiting.insert(tab->id());
            connect(tab.data(), &BrowserTab::agentDrivingChanged, this,
                    [this, tab, id = tab->id()] {
                        // Cleared before trying again: if something drives the page again by then,
                        // reloadWhenFree() must be able to register a new wait, and a leftover id
                        // would make it return without one.
                        m_reloadsWaiting.remove(id);
                        reloadWhenFree(tab);
                    },
                    Qt::SingleShotConnection);
        }
        return;
    }
    tab->clearLastError();
    tab->reloadForAgent();
}

std::optional<QUrl> BrowserManager::previewURL(const QUuid &task) const
{
    return BrowserPreviews::current().previewURL(task);
}

// ---- General tabs ----

void BrowserManager::setSelectedGeneral(std::optional<QUuid> id)
{
    if (m_selectedGeneral == id)
        return;
    m_selectedGeneral = id;
    Q_EMIT selectedGeneralChanged();
}

// A selection that is unset or names a closed tab falls back to the first tab, so null comes back
// only when the list is empty.
BrowserTab *BrowserManager::selectedGeneralTab() const
{
    for (BrowserTab *tab : m_general) {
        if (m_selectedGeneral && tab->id() == *m_selectedGeneral)
            return tab;
    }
    return m_general.value(0, nullptr);
}

// Builds the tab and its callbacks but does not add it to m_general; newGeneralTab() does that.
BrowserTab *BrowserManager::makeGeneral()
{
    const ShotsFolder shots(Paths::root(), QStringLiteral("browser/shots"));
    auto *made = new BrowserTab(std::nullopt, shots, BrowserEngine::current().makePage(std::nullopt, BrowserDevice::desktop),
                                this);
    QPointer<BrowserManager> self(this);
    made->onOpenNewTab = [self](const QUrl &url) {
        if (self)
            self->newGeneralTab(url, true);
    };
    made->onChange = [self](BrowserTab *) {
        if (self)
            self->saveGeneral();
    };
    made->onPick = [self](BrowserTab *tab) {
        if (self && self->onPicked)
            self->onPicked(tab, std::nullopt);
    };
    return made;
}

BrowserTab *BrowserManager::newGeneralTab(const std::optional<QUrl> &url, bool select)
{
    BrowserTab *made = makeGeneral();
    // Listed before it loads, so a save set off by the tab's onChange already includes it.
    m_general.append(made);
    Q_EMIT generalChanged();
    if (select)
        setSelectedGeneral(made->id());
    if (url)
        made->load(*url);
    saveGeneral();
    return made;
}

void BrowserManager::saveGeneral()
{
    QStringList saved;
    for (BrowserTab *tab : std::as_const(m_general)) {
        // A tab restored but not yet loaded has only its pending address; without this fallback,
        // saving would drop it. Tabs with no address or about:blank are left out, so the saved
        // list can be shorter than the open one.
        const std::optional<QUrl> url = tab->url() ? tab->url() : tab->pendingURL();
        if (!url || url->isEmpty())
            continue;
        const QString text = url->toString(QUrl::FullyEncoded);
        if (text != QLatin1String("about:blank"))
            saved.append(text);
    }
    QSettings().setValue(QLatin1String(kSavedKey), saved);
}

void BrowserManager::closeGeneral(const QUuid &id)
{
    const auto it = std::find_if(m_general.begin(), m_general.end(), [&](BrowserTab *t) { return t->id() == id; });
    if (it == m_general.end())
        return;
    const qsizetype index = it - m_general.begin();
    // Worked out before the removal, and through the fallback: with nothing selected, the first
    // tab counts as the selected one.
    const BrowserTab *selected = selectedGeneralTab();
    const bool wasSelected = selected && selected->id() == id;
    BrowserTab *closing = m_general.takeAt(index);
    Q_EMIT generalChanged();
    dropTab(closing);
    // The tab that moved into the closed one's place is selected, or the new last one. With A, B,
    // C, closing B at index 1 selects C; closing C at index 2 gives min(2, 1) = 1, which is B.
    if (!m_general.isEmpty() && wasSelected)
        setSelectedGeneral(m_general.at(std::min<qsizetype>(index, m_general.size() - 1))->id());
    // Closing the last tab opens an empty one, so the list does not stay empty.
    if (m_general.isEmpty())
        newGeneralTab(std::nullopt, true);
    saveGeneral();
}

void BrowserManager::closeOtherGeneral(const QUuid &id)
{
    QList<BrowserTab *> kept;
    QList<BrowserTab *> closing;
    for (BrowserTab *tab : std::as_const(m_general))
        (tab->id() == id ? kept : closing).append(tab);
    for (BrowserTab *tab : std::as_const(closing))
        dropTab(tab);
    if (!closing.isEmpty()) {
        m_general = kept;
        Q_EMIT generalChanged();
    }
    setSelectedGeneral(m_general.isEmpty() ? std::nullopt : std::optional<QUuid>(m_general.first()->id()));
    saveGeneral();
}

// Puts a copy right after the original and selects it. A tab with neither a shown nor a pending
// address is not copied.
void BrowserManager::duplicateGeneral(const QUuid &id)
{
    const auto it = std::find_if(m_general.begin(), m_general.end(), [&](BrowserTab *t) { return t->id() == id; });
    if (it == m_general.end())
        return;
    // An index is kept because newGeneralTab() appends to the list, which can invalidate the
    // iterator.
    const qsizetype index = it - m_general.begin();
    const std::optional<QUrl> url = (*it)->url() ? (*it)->url() : (*it)->pendingURL();
    if (!url)
        return;
    BrowserTab *copy = newGeneralTab(*url, true);
    // The copy was appended at the end and moves to its place: duplicating A in A, B gives A, B,
    // copy and then A, copy, B. The order is saved again below, since newGeneralTab() saved the
    // earlier one.
    m_general.removeLast();
    m_general.insert(index + 1, copy);
    Q_EMIT generalChanged();
    saveGeneral();
}

void BrowserManager::moveGeneral(int by)
{
    if (m_general.isEmpty())
        return;
    const qsizetype count = m_general.size();
    const qsizetype i = std::max<qsizetype>(0, m_general.indexOf(selectedGeneralTab()));
    // C++ keeps the sign in a remainder, hence the added count. With three tabs, going back one
    // from the first gives -1 % 3 = -1, then (-1 + 3) % 3 = 2, the last tab.
    const qsizetype next = ((i + by) % count + count) % count;
    setSelectedGeneral(m_general.at(next)->id());
}

// Restores at most once, and not at all while general tabs are open, so saved addresses never mix
// with those in use.
void BrowserManager::restoreGeneral()
{
    if (m_restored || !m_general.isEmpty())
        return;
    m_restored = true;
    // The whole list is read before any tab is made, because each newGeneralTab() below overwrites
    // the setting.
    const QVariant value = QSettings().value(QLatin1String(kSavedKey));
    QStringList saved;
    if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList) {
        for (const QVariant &item : value.toList()) {
            if (item.typeId() == QMetaType::QString)
                saved.append(item.toString());
        }
    } else if (value.typeId() == QMetaType::QString) {
        // One saved address reads back from the settings file as a text.
        saved.append(value.toString());
    }
    // Only the first kRestoreMax addresses come back, and the save at the end drops the rest from
    // the settings.
    for (const QString &text : saved.mid(0, kRestoreMax)) {
        BrowserTab *made = newGeneralTab(std::nullopt, false);
        const QUrl url(text, QUrl::StrictMode);
        // An address that does not parse strictly, or has no scheme, leaves its tab empty. A good
        // one is set as pending instead of being loaded here.
        if (url.isValid() && !url.isRelative())
            made->setPendingURL(url);
    }
    setSelectedGeneral(m_general.isEmpty() ? std::nullopt : std::optional<QUuid>(m_general.first()->id()));
    // Each new tab saved the list before its own address was set.
    saveGeneral();
}

void BrowserManager::showBrowser()
{
    Navigation &navigation = m_store.navigation();
    navigation.setComparing(std::nullopt);
    navigation.setSelectedTaskID(std::nullopt);
    navigation.setShowingAgents(false);
    navigation.setShowingBrowser(true);
    // Does nothing once tabs are open; when nothing was saved, the check below still gives the
    // browser a tab.
    restoreGeneral();
    if (m_general.isEmpty())
        newGeneralTab(std::nullopt, true);
}
