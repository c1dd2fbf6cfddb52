/*
 * Turns a tab id, a task id and a companion switch into a pair of tabs: the one shown and its main
 * tab. Each setter stores its value and calls refind(), which looks the pair up in BrowserTabs,
 * moves the destroyed connections to it and emits tabChanged. Both pointers are updated before the
 * signal, so listeners read the new pair.
 */
#include "ShownTab.h"

#include "Browser/BrowserTab.h"
#include "Browser/BrowserTabs.h"
#include "Foundation/IdText.h"

ShownTab::ShownTab(QObject *owner)
    : QObject(owner)
{
}

QString ShownTab::tabIdText() const
{
    return m_tabId.isNull() ? QString() : IdText::of(m_tabId);
}

QString ShownTab::taskIdText() const
{
    return m_taskId.isNull() ? QString() : IdText::of(m_taskId);
}

bool ShownTab::setTabIdText(const QString &text)
{
    const QUuid id = IdText::from(text);
    if (id == m_tabId)
        return false;
    // True is returned even when refind() lands on the same tabs and emits nothing.
    m_tabId = id;
    refind();
    return true;
}

bool ShownTab::setTaskIdText(const QString &text)
{
    const QUuid id = IdText::from(text);
    if (id == m_taskId)
        return false;
    m_taskId = id;
    refind();
    return true;
}

bool ShownTab::setCompanion(bool companion)
{
    if (companion == m_companion)
        return false;
    m_companion = companion;
    refind();
    return true;
}

std::optional<QUuid> ShownTab::task() const
{
    // A task named by the screen wins; the main tab's own task is asked only without one.
    if (!m_taskId.isNull())
        return m_taskId;
    if (m_main && m_main->task())
        return m_main->task();
    return std::nullopt;
}

void ShownTab::refind()
{
    BrowserTabs &tabs = BrowserTabs::current();
    // The tab id comes first: with both ids set, the task id is not used, even when no tab has
    // that id.
    BrowserTab *main = !m_tabId.isNull() ? tabs.tab(m_tabId) : !m_taskId.isNull() ? tabs.taskTab(m_taskId) : nullptr;
    // The companion is found by the main tab's id. The main tab can exist without one, and then
    // tab() is null while mainTab() is not.
    BrowserTab *shown = main && m_companion ? tabs.companion(main->id()) : main;
    if (shown == m_tab && main == m_main)
        return;
    if (m_tab)
        disconnect(m_tab, &QObject::destroyed, this, nullptr);
    if (m_main)
        disconnect(m_main, &QObject::destroyed, this, nullptr);
    m_tab = shown;
    m_main = main;
    // A closed tab goes from the event loop: its screens let it go then.
    const auto gone = [this] {
        m_tab = nullptr;
        m_main = nullptr;
        Q_EMIT tabChanged();
    };
    if (m_tab)
        connect(m_tab, &QObject::destroyed, this, gone);
    // When both pointers are the same tab, a second connection would emit tabChanged twice for one
    // closing.
    if (m_main && m_main != m_tab)
        connect(m_main, &QObject::destroyed, this, gone);
    Q_EMIT tabChanged();
}
