#include "Browser/Browsers.h"

Browsers::Browsers(AppStore &store, PageNoteSender::Command command, QObject *parent)
    : QObject(parent),
      m_approval(store),
      m_manager(store, m_approval),
      m_commands(store, m_manager, m_approval),
      m_notes(store, std::move(command))
{
    m_manager.onPicked = [this](BrowserTab *tab, std::optional<QUuid> task) { m_notes.browserPicked(tab, task); };
}
