#include "App/MenuServices.h"

#include "App/MenuCommands.h"

#include <QCoreApplication>

MenuServices::~MenuServices()
{
    // The menus this is still installed on fall back to no services.
    const QList<QPointer<MenuCommands>> menus = m_installedOn;
    for (const QPointer<MenuCommands> &menu : menus) {
        if (menu && menu->m_services == this)
            menu->setServices(nullptr);
    }
}

MenuServices &MenuServices::none()
{
    static MenuServices services;
    return services;
}

bool MenuServices::offers(MenuService service) const
{
    Q_UNUSED(service);
    return false;
}

void MenuServices::quit()
{
    QCoreApplication::quit();
}
