#include "NavigationSingleton.h"

#include "Store/AppStore.h"

#include <QQmlEngine>

Navigation *NavigationSingleton::create(QQmlEngine *, QJSEngine *)
{
    AppStore *store = AppStore::shared();
    if (!store) {
        qCritical("Varnel.Screens: Navigation was read before the store was set.");
        return nullptr;
    }
    Navigation *navigation = &store->navigation();
    QQmlEngine::setObjectOwnership(navigation, QQmlEngine::CppOwnership);
    return navigation;
}
