#pragma once

// QML reaches the application's menu commands as the `AppMenus` singleton
// of Varnel.Screens: one MenuCommands per store, made on first use and
// owned by the store, so the app's services can be installed on the same
// object through of().

#include "App/MenuCommands.h"

#include <QtQml/qqml.h>

class AppStore;
class QJSEngine;
class QQmlEngine;

// The menus' models, as QML reads them from the rows.
struct MenuItemsModelForeign
{
    Q_GADGET
    QML_FOREIGN(MenuItemsModel)
    QML_ANONYMOUS
};

struct AppMenus
{
    Q_GADGET
    QML_FOREIGN(MenuCommands)
    QML_NAMED_ELEMENT(AppMenus)
    QML_SINGLETON

public:
    static MenuCommands *of(AppStore *store);
    static MenuCommands *create(QQmlEngine *, QJSEngine *);
};
