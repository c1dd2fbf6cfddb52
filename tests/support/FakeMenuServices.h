#pragma once

// The menu's services in a test: install it on the menu
// (MenuCommands::setServices); it offers the services the test lists and
// records every call. Quitting is recorded and never ends the test.

#include "App/MenuServices.h"

#include <QStringList>

class FakeMenuServices final : public MenuServices
{
public:
    // The services offered; none until the test lists some.
    QList<MenuService> offered;

    void offerAll()
    {
        offered = {MenuService::updater,       MenuService::addProject,     MenuService::exportTask,
                   MenuService::phoneRemote,   MenuService::browser,        MenuService::newBrowserTab,
                   MenuService::moveBrowserTab, MenuService::statusItem,    MenuService::startDemo,
                   MenuService::stopDemo};
    }

    // What the menu asked, in order: "update", "add project",
    // "export <task id>", "phone", "browser", "new tab", "move 1",
    // "item on", "item off", "start demo", "stop demo", "quit".
    QStringList calls;

    bool offers(MenuService service) const override { return offered.contains(service); }
    void openUpdater() override { calls << QStringLiteral("update"); }
    void addProjectViaPanel() override { calls << QStringLiteral("add project"); }
    void exportTask(const QUuid &task) override { calls << QStringLiteral("export ") + task.toString(); }
    void showPhoneRemote() override { calls << QStringLiteral("phone"); }
    void showBrowser() override { calls << QStringLiteral("browser"); }
    void newBrowserTab() override { calls << QStringLiteral("new tab"); }
    void moveBrowserTab(int by) override { calls << QStringLiteral("move %1").arg(by); }
    void setStatusItemVisible(bool visible) override
    {
        calls << (visible ? QStringLiteral("item on") : QStringLiteral("item off"));
    }
    void startDemo() override { calls << QStringLiteral("start demo"); }
    void stopDemo() override { calls << QStringLiteral("stop demo"); }
    void quit() override { calls << QStringLiteral("quit"); }
};
