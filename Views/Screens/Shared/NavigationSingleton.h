#pragma once

// QML reads where the person is (selection, screens, sheets, messages) as
// the `Navigation` singleton of Varnel.Screens: the shared store's one
// Navigation, and changes it only through its operations.

#include "Store/Navigation.h"

#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

struct NavigationSingleton
{
    Q_GADGET
    QML_FOREIGN(Navigation)
    QML_NAMED_ELEMENT(Navigation)
    QML_SINGLETON

public:
    // The shared store's navigation, owned by the store (never by the
    // engine).
    static Navigation *create(QQmlEngine *, QJSEngine *);
};
