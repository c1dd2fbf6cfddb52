/*
 * Gives QML the shared store's settings object, left under C++ ownership, or logs an error and
 * returns null when no store is set.
 */
#include "SettingsSingleton.h"
#include "Store/AppSettings.h"
#include "Store/StoreParts.h"


#include <QQmlEngine>

AppSettings *SettingsSingleton::create(QQmlEngine *, QJSEngine *)
{
    const StoreParts &store = StoreParts::shared();
    if (!store) {
        qCritical("Varnel.Screens: Settings was read before the store was set.");
        return nullptr;
    }
    AppSettings *settings = store.settings;
    QQmlEngine::setObjectOwnership(settings, QQmlEngine::CppOwnership);
    return settings;
}
