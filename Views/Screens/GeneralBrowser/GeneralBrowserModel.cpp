/*
 * Follows the manager's selected general tab and relays its page state to the screen. Both manager
 * signals lead to follow(), which moves the connections from the old tab to the new one and then
 * announces a tab and a page change; the cover and the error text are read from the tab on demand.
 * Manager and tab are guarded pointers, so their uses check for null first, and without a manager
 * the screen simply has no tab.
 */
#include "GeneralBrowserModel.h"

#include "Browser/BrowserManager.h"
#include "Browser/BrowserTab.h"
#include "Browser/BrowserTabs.h"
#include "Foundation/IdText.h"

#include <QTimer>

#include <algorithm>

namespace GeneralBrowserRules {

QString overlay(bool hasAddress, bool hasPending, bool loading, bool hasError)
{
    // Loading is tested first, so an error left from an earlier load doesn't cover the page while
    // a new load runs.
    if (loading)
        return QStringLiteral("none");
    // A failed first load leaves the tab without an address: it still says
    // why, rather than showing the start page as if nothing had happened.
    if (hasError)
        return QStringLiteral("error");
    if (!hasAddress && !hasPending)
        return QStringLiteral("start");
    return QStringLiteral("none");
}

double addressMaxWidth(double width, double islandWidth)
{
    // A width of 1100 with an island of 200 gives 550 - 100 - 130 = 320; at a width of 500 the
    // result would be 20, so the floor of 160 applies.
    return std::max(160.0, width * 0.5 - islandWidth * 0.5 - 130);
}

} // namespace GeneralBrowserRules

GeneralBrowserModel::GeneralBrowserModel(QObject *parent)
    : QObject(parent), m_manager(BrowserTabs::current().tabManager())
{
    if (m_manager) {
        connect(m_manager, &BrowserManager::generalChanged, this, &GeneralBrowserModel::follow);
        connect(m_manager, &BrowserManager::selectedGeneralChanged, this, &GeneralBrowserModel::follow);
    }
    follow();
}

QObject *GeneralBrowserModel::tabObject() const
{
    return m_tab;
}

QString GeneralBrowserModel::tabId() const
{
    return m_tab ? IdText::of(m_tab->id()) : QString();
}

void GeneralBrowserModel::follow()
{
    BrowserTab *selected = m_manager ? m_manager->selectedGeneralTab() : nullptr;
    // Repeated calls for the same tab stop here, which keeps one set of connections per tab and
    // schedules its first load once.
    if (selected == m_tab)
        return;
    // Otherwise the old tab's signals would still reach the screen, and its destruction would
    // clear m_tab while another tab is shown.
    if (m_tab)
        disconnect(m_tab, nullptr, this, nullptr);
    m_tab = selected;
    if (m_tab) {
        for (auto signal : {&BrowserTab::urlChanged, &BrowserTab::pendingURLChanged, &BrowserTab::loadingChanged,
                            &BrowserTab::lastErrorChanged})
            connect(m_tab, signal, this, &GeneralBrowserModel::pageChanged);
        // A closed tab goes from the event loop: let it go then.
        connect(m_tab, &QObject::destroyed, this, [this] {
            // The empty state is announced here because follow() returns silently when nothing is
            // selected: both sides of its comparison are then null.
            m_tab = nullptr;
            Q_EMIT tabChanged();
            Q_EMIT pageChanged();
            follow();
        });
        // Shown now: its saved address loads, once the screen has settled
        // on it (a selection that moved on meanwhile loads nothing).
        QTimer::singleShot(0, this, [this, shown = QPointer<BrowserTab>(m_tab)] {
            // `shown` turns null if the tab is deleted before the timer fires, and the comparison
            // drops a tab that is no longer the current one.
            if (shown && shown == m_tab)
                shown->loadPendingIfNeeded();
        });
    }
    Q_EMIT tabChanged();
    Q_EMIT pageChanged();
}

QString GeneralBrowserModel::overlay() const
{
    if (!m_tab)
        return QStringLiteral("none");
    return GeneralBrowserRules::overlay(m_tab->url().has_value(), m_tab->pendingURL().has_value(),
                                        m_tab->isLoading(), m_tab->lastError().has_value());
}

QString GeneralBrowserModel::errorMessage() const
{
    return m_tab ? m_tab->lastError().value_or(QString()) : QString();
}

void GeneralBrowserModel::setWidth(double width)
{
    if (width == m_width)
        return;
    m_width = width;
    Q_EMIT widthChanged();
}

void GeneralBrowserModel::setIslandWidth(double width)
{
    if (width == m_islandWidth)
        return;
    m_islandWidth = width;
    Q_EMIT widthChanged();
}

void GeneralBrowserModel::appear()
{
    if (!m_manager)
        return;
    // Restoring comes before the emptiness test, or a blank tab would be opened beside the saved
    // ones.
    m_manager->restoreGeneral();
    if (m_manager->general().isEmpty())
        m_manager->newGeneralTab(std::nullopt, true);
    follow();
}

void GeneralBrowserModel::retry()
{
    if (!m_tab)
        return;
    m_tab->clearLastError();
    m_tab->reload();
}
