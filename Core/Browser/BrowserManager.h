#pragma once

// Every browser tab of the app: one per task, made when first needed and
// kept in memory only, and the general browser's tabs, in order with a
// selection, saved as a list of addresses ("varnel.browser.tabs") so they
// come back after a restart. It makes each tab's page, keeps a task's
// agent-driven page on what the agent may open (asking the person for the
// rest), closes a task's tab and removes its data when the task is
// archived, and reloads a task's local page after a step changed files.

#include "Browser/BrowserCompanions.h"
#include "Browser/RequestFence.h"
#include "Model/TaskItem.h"
#include "Model/Turn.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>

class AppStore;
class BrowseApproval;
class BrowserTab;

class BrowserManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRestoreMax = 12;
    static constexpr int kAfterTurnDelayMs = 1200;
    static constexpr char kSavedKey[] = "varnel.browser.tabs";

    BrowserManager(AppStore &store, BrowseApproval &approval, QObject *parent = nullptr);
    ~BrowserManager() override;

    // ---- Task tabs ----
    BrowserTab *existingTab(const QUuid &task) const;
    // Made on first use; nothing is loaded.
    BrowserTab *tab(const TaskItem &task);
    // A task tab by its own id, else a general tab, else null.
    BrowserTab *tabById(const QUuid &id) const;
    // Archiving: the task's questions are refused, its tab (page, windows)
    // closed and its cookies, storage and cache removed, also when no tab
    // was opened since the app started.
    void closeTask(const QUuid &task);
    // After a saved step that changed files: a task page showing a file or
    // a local site is reloaded a moment later.
    void afterTurn(const QUuid &task, const Turn &turn);
    std::optional<QUrl> previewURL(const QUuid &task) const;
    // Whether an agent of this task may open the address without asking.
    bool agentMayOpen(const QUuid &task, const QUrl &url) const;
    // What the requests of the task's confined pages may reach: the hosts
    // the person allowed it, and any site when its team acts alone.
    RequestFence fenceOf(const QUuid &task) const;

    // ---- General tabs ----
    const QList<BrowserTab *> &general() const { return m_general; }
    std::optional<QUuid> selectedGeneral() const { return m_selectedGeneral; }
    void setSelectedGeneral(std::optional<QUuid> id);
    // The selected general tab, else the first, else null.
    BrowserTab *selectedGeneralTab() const;
    BrowserTab *newGeneralTab(const std::optional<QUrl> &url, bool select);
    void saveGeneral();
    void closeGeneral(const QUuid &id);
    void closeOtherGeneral(const QUuid &id);
    void duplicateGeneral(const QUuid &id);
    void moveGeneral(int by);
    void restoreGeneral();
    // Switches the window to the general browser, with at least one tab.
    void showBrowser();

    // The tabs' phone-size copies; a tab's copy closes with the tab.
    BrowserCompanions &companions() { return m_companions; }

    // Handed every pick of every tab: the tab and its task (none for a
    // general tab).
    std::function<void(BrowserTab *, std::optional<QUuid>)> onPicked;
    int afterTurnDelayMs = kAfterTurnDelayMs;

Q_SIGNALS:
    void taskTabsChanged();
    void generalChanged();
    void selectedGeneralChanged();

private:
    BrowserTab *makeGeneral();
    QCoro::Task<void> askAndLoad(QPointer<BrowserTab> tab, QUuid task, QUrl url);
    // The reload after a step, once nothing drives the page.
    void reloadWhenFree(QPointer<BrowserTab> tab);
    void dropTab(BrowserTab *tab);
    void refreshFences();

    AppStore &m_store;
    BrowseApproval &m_approval;
    BrowserCompanions m_companions;
    QMap<QUuid, BrowserTab *> m_taskTabs;
    QList<BrowserTab *> m_general;
    std::optional<QUuid> m_selectedGeneral;
    bool m_restored = false;
    // Questions raised by a page's own navigations and still open, by tab
    // and site: a page that keeps trying asks once.
    QSet<QString> m_asking;
    QSet<QUuid> m_reloadsWaiting;
};
