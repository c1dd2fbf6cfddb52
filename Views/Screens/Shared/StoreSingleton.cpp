/*
 * Gives QML the shared AppStore without handing over ownership, or logs an error and returns null
 * when none is set.
 */
#include "StoreSingleton.h"

#include <QQmlEngine>

AppStore *StoreSingleton::create(QQmlEngine *, QJSEngine *)
{
    AppStore *store = AppStore::shared();
    if (!store) {
        qCritical("Varnel.Screens: Store was read before the store was set.");
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    return store;
}
