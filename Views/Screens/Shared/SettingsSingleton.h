#pragma once

// QML reads the user's settings as the `Settings` singleton of
// Varnel.Screens: the settings of the one AppStore::shared(), in the app and
// in every test that installs its own store with AppStore::setShared().

#include "Store/AppSettings.h"

#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

struct SettingsSingleton
{
    Q_GADGET
    QML_FOREIGN(AppSettings)
    QML_NAMED_ELEMENT(Settings)
    QML_SINGLETON

public:
    // The shared store's settings, owned by C++ (never by the engine).
    static AppSettings *create(QQmlEngine *, QJSEngine *);
};
