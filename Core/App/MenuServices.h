#pragma once

// The services behind some of the menu's items, each owned by another part
// of the application (the updater, the project dialogs, the task export,
// the phone remote, the general browser, the status item, the
// demonstration). The menu asks whether a service exists before it lets its
// item be chosen; an item whose service is missing is shown and cannot be
// chosen. These base services offer nothing, and quitting ends the
// application itself. Main thread only.
//
// An implementation is installed on the menu (MenuCommands::setServices)
// and is never left installed once destroyed.

#include <QList>
#include <QPointer>
#include <QUuid>

class MenuCommands;

// The services an item may need; quitting needs none.
enum class MenuService {
    updater,         // openUpdater
    addProject,      // addProjectViaPanel
    exportTask,      // exportTask
    phoneRemote,     // showPhoneRemote
    browser,         // showBrowser
    newBrowserTab,   // newBrowserTab
    moveBrowserTab,  // moveBrowserTab
    statusItem,      // setStatusItemVisible
    startDemo,       // startDemo
    stopDemo,        // stopDemo
};

class MenuServices
{
public:
    MenuServices() = default;
    MenuServices(const MenuServices &) = delete;
    MenuServices &operator=(const MenuServices &) = delete;
    virtual ~MenuServices();

    // The services that offer nothing.
    static MenuServices &none();

    // Whether this application has the service; an operation is called only
    // when its service is offered.
    virtual bool offers(MenuService service) const;

    // Shows the update sheet and checks for a release now.
    virtual void openUpdater() {}
    // Asks for a folder and adds it as a project.
    virtual void addProjectViaPanel() {}
    // Saves the task as one HTML file, asking where.
    virtual void exportTask(const QUuid &task) { Q_UNUSED(task); }
    // Shows the phone remote sheet.
    virtual void showPhoneRemote() {}
    // Shows the general browser screen.
    virtual void showBrowser() {}
    // Opens a new, empty general tab and selects it.
    virtual void newBrowserTab() {}
    // Selects the general tab this many places after (or before) the
    // selected one.
    virtual void moveBrowserTab(int by) { Q_UNUSED(by); }
    // Shows or removes the status item; called whenever "varnel.menubar"
    // changes, never for the value at launch.
    virtual void setStatusItemVisible(bool visible) { Q_UNUSED(visible); }
    // True when the status item is offered but the session has no tray to
    // show it in: the menu's item says so.
    virtual bool statusItemHostMissing() const { return false; }
    virtual void startDemo() {}
    virtual void stopDemo() {}
    // Ends the application: the application's own quit unless overridden.
    virtual void quit();

private:
    friend class MenuCommands;
    // The menus this was installed on, told when it goes away.
    QList<QPointer<MenuCommands>> m_installedOn;
};
