#pragma once

// QML reads the application's store as the `Store` singleton of
// Varnel.Screens: the one AppStore::shared(), in the app and in every test
// that installs its own with AppStore::setShared().

#include "Store/AppStore.h"

#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

struct StoreSingleton
{
    Q_GADGET
    QML_FOREIGN(AppStore)
    QML_NAMED_ELEMENT(Store)
    QML_SINGLETON

public:
    // The shared store, owned by C++ (never by the engine).
    static AppStore *create(QQmlEngine *, QJSEngine *);
};
