#pragma once

// The application's menu bar as data: the menus "Arquivo", "Visualizar",
// "Ir", "Tarefa" and "Ajuda", each a MenuItemsModel whose rows follow the
// store (titles, which items can be chosen, check marks), and the one
// entry that carries out a chosen item. Every command is a thin entry into
// an operation or a flag of the store, or of a service around it; items
// whose service this application does not have are shown and cannot be
// chosen. Main thread only.
//
// QML binds a MenuBar to `menuBar` (one row per menu, its model in the
// row's `submenu`) and chooses an item with `model.trigger(index)` or
// `trigger(command, argument)`.
//
// It also shows two of the store's settings (AppSettings): whether the
// status item is shown ("varnel.menubar") and the window glass
// ("varnel.window.glass"); it follows their changes from any writer (the
// appearance popover) and writes its own choices through them.

#include "App/MenuItemsModel.h"
#include "App/MenuRows.h"
#include "App/MenuServices.h"

#include "Model/SettingKinds.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <optional>

class AppStore;

class MenuCommands : public QObject
{
    Q_OBJECT
    Q_PROPERTY(MenuItemsModel *menuBar READ menuBar CONSTANT)
    Q_PROPERTY(bool menuBarShown READ menuBarShown NOTIFY menuBarShownChanged)
    Q_PROPERTY(QString windowGlass READ windowGlassText NOTIFY windowGlassChanged)

public:
    explicit MenuCommands(AppStore &store, QObject *parent = nullptr);

    MenuItemsModel *menuBar() const { return m_bar; }
    MenuItemsModel *fileMenu() const { return m_menus.file; }
    MenuItemsModel *viewMenu() const { return m_menus.view; }
    MenuItemsModel *goMenu() const { return m_menus.go; }
    MenuItemsModel *taskMenu() const { return m_menus.task; }
    MenuItemsModel *helpMenu() const { return m_menus.help; }

    // The services behind some items, installed by the parts of the
    // application that own them; null installs MenuServices::none(). The
    // services stay installed until replaced or destroyed.
    void setServices(MenuServices *services);
    // Whether the application has the service behind some items.
    bool offers(MenuService service) const { return m_services->offers(service); }
    // Exports this task (a task screen's own, not only the selected one).
    void exportTask(const QUuid &task)
    {
        if (offers(MenuService::exportTask))
            m_services->exportTask(task);
    }

    // The release the last update check found, by its version; none when
    // there is none. The update item's title follows it.
    void setAvailableUpdate(const std::optional<QString> &version);

    bool menuBarShown() const { return m_menuBarShown; }
    WindowGlassLevel windowGlass() const { return m_glass; }
    QString windowGlassText() const { return rawText(m_glass); }

    // Carries out the item with this command and argument when it can be
    // chosen now; nothing otherwise (a disabled item, an unknown command).
    Q_INVOKABLE void trigger(const QString &command, const QString &argument = QString());
    // Reads both settings again from the settings file (after something
    // outside the settings object wrote it).
    Q_INVOKABLE void reloadSettings();
    // Whether a sheet or dialog is up in front of a window; while one is,
    // the items behind it cannot be chosen (MenuRows::behindASheet).
    void setSheetUp(bool up);
    bool sheetUp() const { return m_sheetUp; }

Q_SIGNALS:
    void menuBarShownChanged();
    void windowGlassChanged();

private:
    friend class MenuServices;
    MenuState state() const;
    void refresh();
    std::optional<MenuEntry> choosable(const QString &command, const QString &argument) const;
    void run(const QString &command, const QString &argument);
    // The project that the timeline and the delivery queue open on: the
    // current one, else the first.
    std::optional<QUuid> targetProject() const;
    void setMenuBarShown(bool shown);
    void setGlass(WindowGlassLevel level);
    void followSettings();

    QPointer<AppStore> m_store;
    MenuServices *m_services = &MenuServices::none();
    std::optional<QString> m_updateVersion;
    bool m_menuBarShown = true;
    WindowGlassLevel m_glass = WindowGlassLevel::frosted;
    MenuItemsModel *m_bar = nullptr;
    MenuRows::Menus m_menus;
    bool m_sheetUp = false;
};
