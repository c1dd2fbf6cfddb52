/*
 * Finds or makes a store's MenuCommands and hands the shared store's one to QML as a singleton.
 */
#include "AppMenus.h"

#include "Store/AppStore.h"

#include <QQmlEngine>

MenuCommands *AppMenus::of(AppStore *store)
{
    if (!store)
        return nullptr;
    if (auto *made = store->findChild<MenuCommands *>(QString(), Qt::FindDirectChildrenOnly))
        return made;
    return new MenuCommands(*store, store);
}

MenuCommands *AppMenus::create(QQmlEngine *, QJSEngine *)
{
    MenuCommands *menus = of(AppStore::shared());
    if (!menus) {
        qCritical("Varnel.Screens: AppMenus needs the store, and none is set.");
        return nullptr;
    }
    // The store is the object's parent and deletes it, so the engine must not take ownership too.
    QQmlEngine::setObjectOwnership(menus, QQmlEngine::CppOwnership);
    return menus;
}
