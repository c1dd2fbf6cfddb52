#include "SettingsSingleton.h"

#include "Store/AppStore.h"

#include <QQmlEngine>

AppSettings *SettingsSingleton::create(QQmlEngine *, QJSEngine *)
{
    AppStore *store = AppStore::shared();
    if (!store) {
        qCritical("Varnel.Screens: Settings was read before the store was set.");
        return nullptr;
    }
    AppSettings *settings = &store->settings();
    QQmlEngine::setObjectOwnership(settings, QQmlEngine::CppOwnership);
    return settings;
}
