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
// It also holds the two settings of the application value: whether the
// status item is shown ("varnel.menubar", true unless stored false) and
// the window glass ("varnel.window.glass", "frosted" for anything that is
// not a level). Other writers of the same keys (the appearance popover)
// call reloadSettings() after writing; the window views follow
// windowGlassChanged().

#include "App/MenuItemsModel.h"
#include "App/MenuRows.h"

#include "Store/SettingKinds.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class AppStore;

class MenuCommands : public QObject
{
    Q_OBJECT
    Q_PROPERTY(MenuItemsModel *menuBar READ menuBar CONSTANT)
    Q_PROPERTY(bool menuBarShown READ menuBarShown NOTIFY menuBarShownChanged)
    Q_PROPERTY(QString windowGlass READ windowGlassText NOTIFY windowGlassChanged)

public:
    // The services behind some items, installed by the parts of the
    // application that own them. An item whose service is missing is shown
    // and cannot be chosen.
    struct Services
    {
        // Shows the update sheet and checks for a release now.
        std::function<void()> openUpdater;
        // Asks for a folder and adds it as a project.
        std::function<void()> addProjectViaPanel;
        // Saves the task as one HTML file, asking where.
        std::function<void(const QUuid &taskID)> exportTask;
        // Shows the phone remote sheet.
        std::function<void()> showPhoneRemote;
        // Shows the general browser screen.
        std::function<void()> showBrowser;
        // Opens a new, empty general tab and selects it.
        std::function<void()> newBrowserTab;
        // Selects the general tab this many places after (or before) the
        // selected one.
        std::function<void(int by)> moveBrowserTab;
        // Shows or removes the status item; called whenever
        // "varnel.menubar" changes, never for the value at launch.
        std::function<void(bool visible)> setStatusItemVisible;
        std::function<void()> startDemo;
        std::function<void()> stopDemo;
        // Ends the application; the application's own quit when not set.
        std::function<void()> quit;
    };

    explicit MenuCommands(AppStore &store, QObject *parent = nullptr);

    MenuItemsModel *menuBar() const { return m_bar; }
    MenuItemsModel *fileMenu() const { return m_menus.file; }
    MenuItemsModel *viewMenu() const { return m_menus.view; }
    MenuItemsModel *goMenu() const { return m_menus.go; }
    MenuItemsModel *taskMenu() const { return m_menus.task; }
    MenuItemsModel *helpMenu() const { return m_menus.help; }

    const Services &services() const { return m_services; }
    void setServices(Services services);

    // The release the last update check found, by its version; none when
    // there is none. The update item's title follows it.
    void setAvailableUpdate(const std::optional<QString> &version);

    bool menuBarShown() const { return m_menuBarShown; }
    WindowGlassLevel windowGlass() const { return m_glass; }
    QString windowGlassText() const { return rawText(m_glass); }

    // Carries out the item with this command and argument when it can be
    // chosen now; nothing otherwise (a disabled item, an unknown command).
    Q_INVOKABLE void trigger(const QString &command, const QString &argument = QString());
    // Reads both settings again (after another part of the application
    // wrote them).
    Q_INVOKABLE void reloadSettings();

Q_SIGNALS:
    void menuBarShownChanged();
    void windowGlassChanged();

private:
    MenuState state() const;
    void refresh();
    std::optional<MenuEntry> choosable(const QString &command, const QString &argument) const;
    void run(const QString &command, const QString &argument);
    // The project that the timeline and the delivery queue open on: the
    // current one, else the first.
    std::optional<QUuid> targetProject() const;
    void setMenuBarShown(bool shown);
    void setGlass(WindowGlassLevel level);

    QPointer<AppStore> m_store;
    Services m_services;
    std::optional<QString> m_updateVersion;
    bool m_menuBarShown = true;
    WindowGlassLevel m_glass = WindowGlassLevel::frosted;
    MenuItemsModel *m_bar = nullptr;
    MenuRows::Menus m_menus;
};
