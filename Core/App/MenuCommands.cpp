/*
 * Keeps the menu models in step with the store and carries out the items chosen from them. Signals
 * from the store, its settings and its navigation lead to refresh(), which takes one MenuState and
 * has MenuRows build the rows from it. A chosen row comes back as a command and an argument
 * through trigger(), which refreshes once more, looks the item up with choosable() and then calls
 * run(). The two mirrored settings travel in a circle: the setters here write to AppSettings, and
 * followSettings() updates the members when the change signal arrives.
 */
#include "App/MenuCommands.h"

#include "Lifecycle/Profiles.h"
#include "Lifecycle/ProjectLifecycle.h"
#include "Lifecycle/TaskReview.h"
#include "Lifecycle/StepJobs.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Store/StoreQueries.h"
#include "Store/UserSettings.h"

namespace {

bool readMenuBarShown() { return UserSettings::readFlag(UserSettings::menuBar, true); }

// Text that names no glass level gives frosted, the same value m_glass starts with in the header.
WindowGlassLevel readGlass()
{
    return fromRawText<WindowGlassLevel>(UserSettings::readText(UserSettings::windowGlass))
        .value_or(WindowGlassLevel::frosted);
}

} // namespace

// Both mirrored settings are read before anything is connected, so followSettings() has real
// values to compare the first change with.
MenuCommands::MenuCommands(AppStore &store, QObject *parent)
    : QObject(parent), m_store(&store), m_menuBarShown(store.settings().menuBarShown()),
      m_glass(store.settings().windowGlass())
{
    // The bar is not connected to trigger(): its rows are all submenus, and
    // MenuItemsModel::trigger() emits nothing for those.
    m_bar = new MenuItemsModel(this);
    // The list holds the addresses of the members, so the loop fills m_menus itself. It must run
    // before MenuRows::bar() and refresh(), which use these models.
    for (MenuItemsModel **menu : {&m_menus.file, &m_menus.view, &m_menus.go, &m_menus.task, &m_menus.help,
                                  &m_menus.reopen, &m_menus.theme, &m_menus.glass}) {
        *menu = new MenuItemsModel(this);
        // Queued: the command runs once the menu has closed, so a command
        // that rebuilds the menu it came from (reopening a project empties
        // its row) never removes the item still handling the click.
        connect(*menu, &MenuItemsModel::triggered, this,
                [this](const QString &command, const QString &argument) { trigger(command, argument); },
                Qt::QueuedConnection);
    }
    // Set once and never rebuilt: these rows hold fixed titles and pointers to the models, and
    // refresh() changes what is inside the models.
    m_bar->setEntries(MenuRows::bar(m_menus));

    // Everything the menus read; each change rebuilds the rows, and only
    // rows that changed tell their views.
    for (auto changed : {&AppStore::projectsChanged, &AppStore::selectedProjectIDChanged,
                         &AppStore::selectedTaskChanged, &AppStore::tasksChanged})
        connect(&store, changed, this, &MenuCommands::refresh);
    for (auto changed : {&AppSettings::sidebarCollapsedChanged, &AppSettings::themeChanged})
        connect(&store.settings(), changed, this, &MenuCommands::refresh);
    // The items for the next and previous browser tab depend on whether the browser is showing.
    connect(&store.navigation(), &Navigation::showingBrowserChanged, this, &MenuCommands::refresh);
    // The appearance settings change both from elsewhere too; the menu
    // follows the one settings object.
    connect(&store.settings(), &AppSettings::menuBarShownChanged, this, &MenuCommands::followSettings);
    connect(&store.settings(), &AppSettings::windowGlassChanged, this, &MenuCommands::followSettings);
    // The first fill; until here the menus have no rows.
    refresh();
}

// Null is replaced by the none() object, so the rest of the class calls m_services without a null
// check.
void MenuCommands::setServices(MenuServices *services)
{
    m_services = services ? services : &MenuServices::none();
    if (services) {
        // The list holds QPointers, so menus destroyed since they were added leave null entries,
        // which are dropped first. The contains() check keeps this object from being listed twice
        // when the same services are installed again.
        QList<QPointer<MenuCommands>> &menus = services->m_installedOn;
        menus.removeAll(QPointer<MenuCommands>());
        if (!menus.contains(this))
            menus.append(this);
    }
    // What the services offer decides which items can be chosen, so the rows are built again.
    refresh();
}

void MenuCommands::setAvailableUpdate(const std::optional<QString> &version)
{
    m_updateVersion = version;
    refresh();
}

// Gathers what the rows depend on into one value, so that MenuRows needs neither the store nor the
// services. The fields that do not need the store come first: m_store turns null when the store is
// destroyed, and the remaining fields then keep their defaults.
MenuState MenuCommands::state() const
{
    MenuState s;
    s.updateVersion = m_updateVersion;
    s.glass = m_glass;
    s.menuBarShown = m_menuBarShown;
    s.canUpdate = offers(MenuService::updater);
    s.canAddProject = offers(MenuService::addProject);
    s.canExport = offers(MenuService::exportTask);
    s.canShowPhone = offers(MenuService::phoneRemote);
    s.canShowBrowser = offers(MenuService::browser);
    s.canOpenBrowserTab = offers(MenuService::newBrowserTab);
    s.canMoveBrowserTab = offers(MenuService::moveBrowserTab);
    s.canShowStatusItem = offers(MenuService::statusItem);
    // The host is asked about only when there is a status item to show.
    s.statusItemHostMissing = s.canShowStatusItem && m_services->statusItemHostMissing();
    s.canStartDemo = offers(MenuService::startDemo);
    s.canStopDemo = offers(MenuService::stopDemo);
    s.sheetUp = sheetUp();
    if (!m_store)
        return s;
    const AppStore &store = *m_store;
    s.currentProject = store.currentProject();
    s.closedProjects = store.closedProjects();
    s.hasProjects = !store.catalog().projects().isEmpty();
    if (const std::optional<TaskItem> selected = store.selectedTask())
        s.selectedStatus = selected->status;
    s.hasReviewTasks = StoreQueries::reviewCount(store.parts()) > 0;
    s.showingBrowser = store.navigation().showingBrowser();
    s.sidebarCollapsed = store.settings().sidebarCollapsed();
    s.theme = store.settings().theme();
    return s;
}

// Builds all the menus from the same MenuState, so they cannot disagree with each other, and
// passes each one through behindASheet(), so none is left out while a sheet is up.
void MenuCommands::refresh()
{
    const MenuState s = state();
    const auto set = [&s](MenuItemsModel *menu, QList<MenuEntry> rows) {
        menu->setEntries(MenuRows::behindASheet(std::move(rows), s.sheetUp));
    };
    set(m_menus.file, MenuRows::file(s, m_menus));
    set(m_menus.reopen, MenuRows::reopen(s));
    set(m_menus.view, MenuRows::view(s, m_menus));
    set(m_menus.theme, MenuRows::theme(s));
    set(m_menus.glass, MenuRows::glass(s));
    set(m_menus.go, MenuRows::go(s));
    set(m_menus.task, MenuRows::task(s));
    set(m_menus.help, MenuRows::help(s));
}

void MenuCommands::setSheetUp(bool up)
{
    if (up == m_sheetUp)
        return;
    // Stored before refresh(), because state() reads it through sheetUp().
    m_sheetUp = up;
    refresh();
}

// Searches the rows as they were last built, so the availability shown in a menu is also the rule
// for running its command. The first action whose command and argument both match decides, even
// when it is unavailable. The argument counts: a theme command with an argument that no row
// carries finds nothing.
std::optional<MenuEntry> MenuCommands::choosable(const QString &command, const QString &argument) const
{
    for (const MenuItemsModel *menu : {m_menus.file, m_menus.reopen, m_menus.view, m_menus.theme, m_menus.glass,
                                       m_menus.go, m_menus.task, m_menus.help}) {
        for (const MenuEntry &e : menu->entries()) {
            if (e.kind == MenuEntry::Kind::action && e.command == command && e.argument == argument)
                return e.available ? std::optional<MenuEntry>(e) : std::nullopt;
        }
    }
    return std::nullopt;
}

void MenuCommands::trigger(const QString &command, const QString &argument)
{
    // Signals from the menus arrive queued, so the store may be gone by now.
    if (!m_store)
        return;
    // Whether the item can be chosen is decided again now: the state may
    // have moved since the menu was drawn.
    refresh();
    // An item that the refresh disabled or removed stops here. A project reopened in the meantime,
    // for example, no longer has a row in the reopen menu.
    if (!choosable(command, argument))
        return;
    run(command, argument);
}

// Uses m_store unchecked, relying on the check in trigger(). With no current project and an empty
// catalog there is no result, and the two items that need one are unavailable then.
std::optional<QUuid> MenuCommands::targetProject() const
{
    if (const std::optional<Project> current = m_store->currentProject())
        return current->id;
    if (!m_store->catalog().projects().isEmpty())
        return m_store->catalog().projects().first().id;
    return std::nullopt;
}

// Does not ask whether the command is available, so it has to be reached through trigger(). Apart
// from quit(), the service calls here have no offers() check of their own, since the rows already
// depend on it. An unknown command matches no branch and does nothing.
void MenuCommands::run(const QString &command, const QString &argument)
{
    AppStore &store = *m_store;
    auto is = [&command](const char *name) { return command == QLatin1String(name); };
    auto showTab = [&store](PanelTab tab) {
        if (store.navigation().tab() != tab)
            store.navigation().setTab(tab);
    };

    if (is(MenuCommand::updateApp)) {
        m_services->openUpdater();
    } else if (is(MenuCommand::quit)) {
        // The ordinary quit: the store writes what it holds on the way out and
        // the agents' sessions keep running for the next start.
        m_services->quit();
    } else if (is(MenuCommand::newRequest)) {
        store.goHome();
        // Where the new request is written, ready for typing.
        store.navigation().setComposerFocusWanted(true);
    } else if (is(MenuCommand::addProject)) {
        m_services->addProjectViaPanel();
    } else if (is(MenuCommand::closeProject)) {
        // The same condition that makes the row available in MenuRows::file(): a current project
        // can already be closed.
        const std::optional<Project> current = store.currentProject();
        if (current && !current->isClosed())
            ProjectLifecycle::closeProject(store, current->id);
    } else if (is(MenuCommand::reopenProject)) {
        // The argument is the id text that MenuRows::reopen() put in the row; text that gives a
        // null id is ignored.
        const QUuid id = UserSettings::parseId(argument);
        if (!id.isNull())
            ProjectLifecycle::reopenProject(store, id);
    } else if (is(MenuCommand::exportTask)) {
        if (const std::optional<TaskItem> selected = store.selectedTask())
            m_services->exportTask(selected->id);
    } else if (is(MenuCommand::tour)) {
        store.navigation().setTourOpen(true);
    } else if (is(MenuCommand::search)) {
        // Works as a switch: choosing it while the palette is open closes the palette.
        store.navigation().setPaletteOpen(!store.navigation().paletteOpen());
    } else if (is(MenuCommand::dailySummary)) {
        store.navigation().setShowingDaily(true);
    } else if (is(MenuCommand::costs)) {
        store.navigation().setShowingCosts(true);
    } else if (is(MenuCommand::routines)) {
        store.navigation().setShowingRoutines(true);
    } else if (is(MenuCommand::projectTimeline)) {
        if (const std::optional<QUuid> id = targetProject())
            store.navigation().setTimelineProjectID(id);
    } else if (is(MenuCommand::phoneRemote)) {
        m_services->showPhoneRemote();
    } else if (is(MenuCommand::agents)) {
        store.showAgents();
    } else if (is(MenuCommand::browser)) {
        m_services->showBrowser();
    } else if (is(MenuCommand::newBrowserTab)) {
        // The browser is shown before the tab is opened, which is why the row asks for both
        // services.
        m_services->showBrowser();
        m_services->newBrowserTab();
    } else if (is(MenuCommand::nextBrowserTab)) {
        m_services->moveBrowserTab(1);
    } else if (is(MenuCommand::previousBrowserTab)) {
        m_services->moveBrowserTab(-1);
    } else if (is(MenuCommand::toggleSidebar)) {
        store.toggleSidebar();
    } else if (is(MenuCommand::theme)) {
        // The argument is the raw text written by MenuRows::theme(); text that names no theme
        // changes nothing.
        if (const std::optional<AppTheme> theme = fromRawText<AppTheme>(argument))
            store.settings().setTheme(*theme);
    } else if (is(MenuCommand::windowGlass)) {
        if (const std::optional<WindowGlassLevel> level = fromRawText<WindowGlassLevel>(argument))
            setGlass(*level);
    } else if (is(MenuCommand::menuBarIcon)) {
        // Flips the mirrored value; the member itself changes later, in followSettings().
        setMenuBarShown(!m_menuBarShown);
    } else if (is(MenuCommand::showAgent)) {
        showTab(PanelTab::agent);
    } else if (is(MenuCommand::showChanges)) {
        showTab(PanelTab::changes);
    } else if (is(MenuCommand::showTaskBrowser)) {
        showTab(PanelTab::browser);
    } else if (is(MenuCommand::markReviewed)) {
        if (const std::optional<TaskItem> selected = store.selectedTask())
            TaskReview::markReviewed(store, selected->id);
    } else if (is(MenuCommand::markAllReviewed)) {
        ProjectLifecycle::markAllReviewed(store);
    } else if (is(MenuCommand::saveSnapshot)) {
        const std::optional<TaskItem> selected = store.selectedTask();
        // The Maestro's folder and the demonstration's tasks have no steps.
        if (selected && !selected->isMaestro() && !selected->isDemo())
            Steps::snapshot(store, selected->id, TurnKind::manual, std::nullopt, std::nullopt, false);
    } else if (is(MenuCommand::deliverSeveral)) {
        if (const std::optional<QUuid> id = targetProject())
            store.navigation().setDeliveryQueueProjectID(id);
    } else if (is(MenuCommand::cleanUpCopies)) {
        store.navigation().setShowingCleanup(true);
    } else if (is(MenuCommand::stopAllAgents)) {
        AllAgents::stopAllAgents(store);
    } else if (is(MenuCommand::startDemo)) {
        m_services->startDemo();
    } else if (is(MenuCommand::stopDemo)) {
        m_services->stopDemo();
    }
}

// Writes only the setting. The member, the check mark, the signal and the status item are left to
// followSettings(), so a choice made in the menu and one made elsewhere take the same path.
void MenuCommands::setMenuBarShown(bool shown)
{
    if (m_store)
        m_store->settings().setMenuBarShown(shown);
}

void MenuCommands::setGlass(WindowGlassLevel level)
{
    if (m_store)
        m_store->settings().setWindowGlass(level);
}

// Puts the values from the file through the settings object instead of into the members, so that
// everything else following the settings sees them too.
void MenuCommands::reloadSettings()
{
    if (!m_store)
        return;
    m_store->settings().setMenuBarShown(readMenuBarShown());
    m_store->settings().setWindowGlass(readGlass());
}

// Serves the change signals of both settings, so it compares each value with its mirror and acts
// only on a difference. Each member is updated before refresh() and before the signal, because
// state() and the property getters read the member.
void MenuCommands::followSettings()
{
    if (!m_store)
        return;
    const bool shown = m_store->settings().menuBarShown();
    if (shown != m_menuBarShown) {
        m_menuBarShown = shown;
        refresh();
        Q_EMIT menuBarShownChanged();
        // Without the service the setting is still kept and announced; there is just no status
        // item to show or hide.
        if (offers(MenuService::statusItem))
            m_services->setStatusItemVisible(shown);
    }
    const WindowGlassLevel level = m_store->settings().windowGlass();
    if (level != m_glass) {
        m_glass = level;
        refresh();
        Q_EMIT windowGlassChanged();
    }
}
