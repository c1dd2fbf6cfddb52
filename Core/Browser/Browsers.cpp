/*
 * Builds the browser's parts over one store and joins them: a pick reported by the tab manager
 * goes on to the page notes.
 */
#include "Browser/Browsers.h"

#include "Store/AppStore.h"

// Members are built in the order the class declares them, so the approval and the manager exist
// before the parts that are given them.
Browsers::Browsers(AppStore &store, PageNoteSender::Command command, QObject *parent)
    : QObject(parent),
      m_store(store),
      m_approval(store),
      m_manager(store, m_approval),
      m_commands(store, m_manager, m_approval),
      m_notes(store, std::move(command))
{
    m_manager.onPicked = [this](BrowserTab *tab, std::optional<QUuid> task) { m_notes.browserPicked(tab, task); };
}

Browsers::~Browsers() = default;

BrowserTab *Browsers::taskTab(const QUuid &task)
{
    // A tab that already exists is returned before the store is asked, so the archived check only
    // holds back making a new one.
    if (BrowserTab *found = m_manager.existingTab(task))
        return found;
    const std::optional<TaskItem> item = m_store.task(task);
    if (!item || item->archived)
        return nullptr;
    return m_manager.tab(*item);
}

BrowserTab *Browsers::companion(const QUuid &tab)
{
    BrowserTab *main = m_manager.tabById(tab);
    return main ? m_manager.companions().companion(*main) : nullptr;
}
