/*
 * Offers the sidebar button's help text and click, both backed by the settings' collapsed flag. A
 * click only changes the setting; the text follows when the settings' signal comes back as
 * helpChanged.
 */
#include "SidebarToggleModel.h"

#include "Store/AppSettings.h"
#include "Store/StoreParts.h"

SidebarToggleModel::SidebarToggleModel()
    : SidebarToggleModel(StoreParts::shared())
{
}

SidebarToggleModel::SidebarToggleModel(const StoreParts &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    if (store)
        connect(store.settings, &AppSettings::sidebarCollapsedChanged, this, &SidebarToggleModel::helpChanged);
}

QString SidebarToggleModel::help(bool collapsed)
{
    return collapsed ? QStringLiteral("Mostrar a barra lateral (Ctrl+Alt+S)")
                     : QStringLiteral("Recolher a barra lateral (Ctrl+Alt+S)");
}

QString SidebarToggleModel::help() const
{
    // Without a store this passes false, so the button shows the text for folding.
    return help(m_store && m_store.settings->sidebarCollapsed());
}

void SidebarToggleModel::toggle()
{
    if (m_store)
        m_store.settings->toggleSidebar();
}
