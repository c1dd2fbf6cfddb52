/*
 * Hands QML the shared store's Navigation, kept under C++ ownership so the engine does not delete
 * it, or logs an error and returns null without a store.
 */
#include "NavigationSingleton.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"

#include <QQmlEngine>

Navigation *NavigationSingleton::create(QQmlEngine *, QJSEngine *)
{
    const StoreParts &store = StoreParts::shared();
    if (!store) {
        qCritical("Varnel.Screens: Navigation was read before the store was set.");
        return nullptr;
    }
    Navigation *navigation = store.navigation;
    QQmlEngine::setObjectOwnership(navigation, QQmlEngine::CppOwnership);
    return navigation;
}
