#pragma once

// The items of each menu of the menu bar, worked out from a snapshot of
// what they depend on: titles, key sequences, which items can be chosen
// and which carry a check mark. Pure functions: MenuCommands gathers the
// state and keeps the models current.
//
// Key sequences: the terminal keeps every plain Ctrl key, so where a Mac
// menu uses Command the keys here are Ctrl+Shift, Control+Command becomes
// Ctrl+Alt and Option adds Alt.

#include "App/MenuItemsModel.h"

#include "Model/Project.h"
#include "Model/TaskStatus.h"
#include "Model/SettingKinds.h"

#include <QList>
#include <QString>

#include <optional>

// The commands the menus give, by intent; MenuCommands::trigger() takes
// them with the row's argument.
namespace MenuCommand {
inline constexpr char updateApp[] = "updateApp";
inline constexpr char newRequest[] = "newRequest";
inline constexpr char addProject[] = "addProject";
inline constexpr char closeProject[] = "closeProject";
inline constexpr char reopenProject[] = "reopenProject"; // argument: the project id
inline constexpr char exportTask[] = "exportTask";
inline constexpr char tour[] = "tour";
inline constexpr char search[] = "search";
inline constexpr char dailySummary[] = "dailySummary";
inline constexpr char costs[] = "costs";
inline constexpr char routines[] = "routines";
inline constexpr char projectTimeline[] = "projectTimeline";
inline constexpr char phoneRemote[] = "phoneRemote";
inline constexpr char agents[] = "agents";
inline constexpr char browser[] = "browser";
inline constexpr char newBrowserTab[] = "newBrowserTab";
inline constexpr char nextBrowserTab[] = "nextBrowserTab";
inline constexpr char previousBrowserTab[] = "previousBrowserTab";
inline constexpr char toggleSidebar[] = "toggleSidebar";
inline constexpr char theme[] = "theme";             // argument: "dark", "light" or "system"
inline constexpr char windowGlass[] = "windowGlass"; // argument: "solid", "frosted", "glass" or "clear"
inline constexpr char menuBarIcon[] = "menuBarIcon";
inline constexpr char showAgent[] = "showAgent";
inline constexpr char showChanges[] = "showChanges";
inline constexpr char showTaskBrowser[] = "showTaskBrowser";
inline constexpr char markReviewed[] = "markReviewed";
inline constexpr char markAllReviewed[] = "markAllReviewed";
inline constexpr char saveSnapshot[] = "saveSnapshot";
inline constexpr char deliverSeveral[] = "deliverSeveral";
inline constexpr char cleanUpCopies[] = "cleanUpCopies";
inline constexpr char stopAllAgents[] = "stopAllAgents";
inline constexpr char startDemo[] = "startDemo";
inline constexpr char stopDemo[] = "stopDemo";
// Linux has no application menu: the platform's quit item ends "Arquivo".
inline constexpr char quit[] = "quit";
} // namespace MenuCommand

// Everything the menus read.
struct MenuState
{
    // The version of the release found by the last update check, if any.
    std::optional<QString> updateVersion;
    std::optional<Project> currentProject;
    QList<Project> closedProjects;
    bool hasProjects = false;
    // The selected task's status; none without a selected task.
    std::optional<TaskStatus> selectedStatus;
    bool hasReviewTasks = false;
    bool showingBrowser = false;
    bool sidebarCollapsed = false;
    AppTheme theme = AppTheme::system;
    WindowGlassLevel glass = WindowGlassLevel::frosted;
    bool menuBarShown = true;

    // Which of the services behind some items this application has.
    bool canUpdate = false;
    bool canAddProject = false;
    bool canExport = false;
    bool canShowPhone = false;
    bool canShowBrowser = false;
    bool canOpenBrowserTab = false;
    bool canMoveBrowserTab = false;
    bool canShowStatusItem = false;
    // The session has no tray: the status item's entry says so.
    bool statusItemHostMissing = false;
    bool canStartDemo = false;
    bool canStopDemo = false;
    // A sheet or dialog is up in front of a window.
    bool sheetUp = false;
};

namespace MenuRows {

// "Atualizar o Varnel…", or "Atualizar o Varnel para a <versão>…".
QString updateTitle(const std::optional<QString> &version);
// "Fechar o projeto <nome>", or "Fechar projeto" without a current project.
QString closeTitle(const std::optional<Project> &project);
QString sidebarTitle(bool collapsed);

// The menus in the menu bar's order, each with its own model.
struct Menus
{
    MenuItemsModel *file = nullptr;
    MenuItemsModel *view = nullptr;
    MenuItemsModel *go = nullptr;
    MenuItemsModel *task = nullptr;
    MenuItemsModel *help = nullptr;
    MenuItemsModel *reopen = nullptr;
    MenuItemsModel *theme = nullptr;
    MenuItemsModel *glass = nullptr;
};

QList<MenuEntry> bar(const Menus &menus);
QList<MenuEntry> file(const MenuState &state, const Menus &menus);
QList<MenuEntry> reopen(const MenuState &state);
QList<MenuEntry> view(const MenuState &state, const Menus &menus);
QList<MenuEntry> theme(const MenuState &state);
QList<MenuEntry> glass(const MenuState &state);
QList<MenuEntry> go(const MenuState &state);
QList<MenuEntry> task(const MenuState &state);
QList<MenuEntry> help(const MenuState &state);
// The rows of a menu while a sheet is up: nothing can be chosen behind it
// (its keys included, so no sheet opens over another) but the palette,
// which opens over a sheet and closes back to it, and quitting.
QList<MenuEntry> behindASheet(QList<MenuEntry> rows, bool sheetUp);

} // namespace MenuRows
