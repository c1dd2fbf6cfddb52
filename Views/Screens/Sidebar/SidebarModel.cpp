/*
 * Caches the facts the sidebar frame shows and forwards its clicks. Store and menu signals lead to
 * recompute(), or to the cheaper recomputeSelection() when only the navigation moved; both compare
 * old and new values and emit the one shared changed() signal only on a difference. The clicks do
 * not touch the cached members: they act on the store, and the result comes back through those
 * same signals. Project and request ids arrive from QML as text and are parsed first, and without
 * a store the actions do nothing.
 */
#include "SidebarModel.h"

#include "ForgetCopy.h"
#include "Store/Catalog.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

#include "Main/AppMenus.h"

#include "App/MenuCommands.h"
#include "Lifecycle/ProjectLifecycle.h"
#include "Lifecycle/Schedules.h"
#include "Store/AppSettings.h"
#include "Store/Navigation.h"
#include "Store/UserSettings.h"

SidebarModel::SidebarModel()
    : SidebarModel(StoreParts::shared())
{
}

SidebarModel::SidebarModel(const StoreParts &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    if (store) {
        // These three signals take the short path, which leaves the counts alone.
        for (auto signal : {&Navigation::selectedTaskIDChanged, &Navigation::showingAgentsChanged,
                            &Navigation::showingBrowserChanged})
            connect(store.navigation, signal, this, &SidebarModel::recomputeSelection);
        connect(store.catalog, &Catalog::profilesChanged, this, &SidebarModel::recompute);
        connect(store.tasks, &TaskRepository::tasksChanged, this, m_batched.requester());
        for (auto signal : {&Catalog::projectsChanged, &Catalog::scheduledChanged})
            connect(store.catalog, signal, this, &SidebarModel::recompute);
        connect(store.settings, &AppSettings::sidebarGroupingChanged, this, &SidebarModel::recompute);
        // The add and browser services may be installed after the sidebar
        // is made; their menu items change with them.
        if (MenuCommands *menus = AppMenus::of(store.store())) {
            // Either menu may gain or lose an item by a changed row or by a full reset, so both
            // signals of both menus are followed.
            for (MenuItemsModel *menu : {menus->fileMenu(), menus->viewMenu()}) {
                connect(menu, &QAbstractItemModel::dataChanged, this, &SidebarModel::recompute);
                connect(menu, &QAbstractItemModel::modelReset, this, &SidebarModel::recompute);
            }
        }
    }
    // Fills the members once, since the signals only tell of later changes.
    recompute();
}

void SidebarModel::recomputeSelection()
{
    const StoreParts &store = m_store;
    if (!store)
        return;
    const auto before = std::make_tuple(m_homeSelected, m_agentsSelected, m_browserSelected);
    // Home has no flag of its own: it is selected when no task, agents page or browser is. The
    // same three assignments stand in recompute(), and the two places must stay alike.
    m_homeSelected = !store.navigation->selectedTaskID() && !store.navigation->showingAgents() && !store.navigation->showingBrowser();
    m_agentsSelected = store.navigation->showingAgents();
    m_browserSelected = store.navigation->showingBrowser();
    if (before != std::make_tuple(m_homeSelected, m_agentsSelected, m_browserSelected))
        Q_EMIT changed();
}

void SidebarModel::recompute()
{
    const StoreParts &store = m_store;
    if (!store)
        return;
    // The comparison at the end sees only what facts() lists. A new member that is shown must be
    // added there too, or its change alone would not emit changed().
    const auto before = facts();
    m_homeSelected = !store.navigation->selectedTaskID() && !store.navigation->showingAgents() && !store.navigation->showingBrowser();
    m_agentsSelected = store.navigation->showingAgents();
    m_browserSelected = store.navigation->showingBrowser();
    const QList<AgentProfile> &profiles = store.catalog->profiles();
    // No profiles gives an empty text, while profiles that are all disabled give "0". Three
    // profiles with two enabled give "2".
    if (profiles.isEmpty()) {
        m_agentsTrailing.clear();
    } else {
        int enabled = 0;
        for (const AgentProfile &p : profiles)
            enabled += p.enabled ? 1 : 0;
        m_agentsTrailing = QString::number(enabled);
    }
    m_waitingCount = store.tasks->waitingCount();
    m_hasOpen = !ProjectLifecycle::openProjects(*store.store()).isEmpty();
    m_closedCount = int(ProjectLifecycle::closedProjects(*store.store()).size());
    // This is the bare setting. byState() also asks for an open project, so grouping by state has
    // no effect while none is open.
    m_byState = store.settings->sidebarGrouping() == SidebarGrouping::state;
    m_showScheduled = !store.catalog->scheduled().isEmpty();
    // Counted for the day of the store's clock at this run; a new day alone triggers no recompute.
    m_steps = store.tasks->snapshotsToday(store.clock->now());
    const MenuCommands *menus = AppMenus::of(store.store());
    // Without menus both flags are false, and the connections to the menus' changes bring them up
    // to date when a service is installed later.
    m_canAddProject = menus && menus->offers(MenuService::addProject);
    m_canShowBrowser = menus && menus->offers(MenuService::browser);
    if (before != facts())
        Q_EMIT changed();
}

QString SidebarModel::listTitle() const
{
    // Asks byState() and not m_byState, so with no open project the title is "Projetos" even when
    // grouping by state is set.
    return byState() ? QStringLiteral("Tarefas") : QStringLiteral("Projetos");
}

QString SidebarModel::emptyText() const
{
    if (m_hasOpen)
        return {};
    // Reached only when nothing is open. Closed projects change the advice: reopen one of them, or
    // add another folder.
    if (m_closedCount > 0)
        return QStringLiteral("Nenhum projeto aberto. Reabra um dos fechados aqui embaixo ou adicione outra pasta.");
    return QStringLiteral("Nenhum projeto ainda. Adicione a pasta de um projeto pra começar (com ou sem git).");
}

QString SidebarModel::stepsText() const { return stepsText(m_steps); }
QString SidebarModel::closedHelp() const { return closedHelp(m_closedCount); }

QString SidebarModel::stepsText(int steps)
{
    // Only 1 is singular; 0 reads "0 passos salvos hoje".
    if (steps == 1)
        return QStringLiteral("1 passo salvo hoje");
    return QString::number(steps) + QStringLiteral(" passos salvos hoje");
}

QString SidebarModel::closedHelp(int closed)
{
    if (closed == 1)
        return QStringLiteral("1 projeto fechado");
    return QString::number(closed) + QStringLiteral(" projetos fechados");
}

void SidebarModel::goHome()
{
    if (m_store)
        m_store.navigation->goHome();
}

void SidebarModel::showAgents()
{
    if (m_store)
        m_store.navigation->showAgents();
}

void SidebarModel::showBrowser()
{
    if (m_store)
        AppMenus::of(m_store.store())->trigger(QString::fromLatin1(MenuCommand::browser));
}

void SidebarModel::openFirstWaiting()
{
    const StoreParts &store = m_store;
    if (!store)
        return;
    // Takes the first match in the store's order, not the one waiting longest. Archived tasks are
    // passed over, and with none waiting the navigation stays where it is.
    for (const TaskItem &t : store.tasks->tasks()) {
        if (!t.archived && t.status == TaskStatus::waiting) {
            store.navigation->openTask(t.id);
            return;
        }
    }
}

void SidebarModel::addProject()
{
    if (m_store)
        AppMenus::of(m_store.store())->trigger(QString::fromLatin1(MenuCommand::addProject));
}

void SidebarModel::toggleProject(const QString &projectId)
{
    const QUuid id = UserSettings::parseId(projectId);
    if (m_store && !id.isNull())
        m_store.settings->toggleProject(id);
}

void SidebarModel::newTaskIn(const QString &projectId)
{
    const QUuid id = UserSettings::parseId(projectId);
    // The project is looked up, not just its id parsed: a menu may still name a project that is
    // gone, and that must not become the selected one.
    if (!m_store || !m_store.catalog->project(id))
        return;
    // Selected before the move, so whatever reacts to goHome() already finds the new project.
    m_store.catalog->setSelectedProjectID(id);
    m_store.navigation->goHome();
}

void SidebarModel::editProject(const QString &projectId)
{
    const QUuid id = UserSettings::parseId(projectId);
    // An unknown id is dropped here, so the navigation is never given a project to edit that the
    // catalog does not have. The next two methods keep the same rule.
    if (m_store && m_store.catalog->project(id))
        m_store.navigation->setEditingProjectID(id);
}

void SidebarModel::deliverSeveral(const QString &projectId)
{
    const QUuid id = UserSettings::parseId(projectId);
    if (m_store && m_store.catalog->project(id))
        m_store.navigation->setDeliveryQueueProjectID(id);
}

void SidebarModel::showTimeline(const QString &projectId)
{
    const QUuid id = UserSettings::parseId(projectId);
    if (m_store && m_store.catalog->project(id))
        m_store.navigation->setTimelineProjectID(id);
}

void SidebarModel::markAllReviewed(const QString &projectId)
{
    const QUuid id = UserSettings::parseId(projectId);
    if (m_store && !id.isNull())
        ProjectLifecycle::markAllReviewed(*m_store.store(), id);
}

bool SidebarModel::requestClose(const QString &projectId)
{
    const QUuid id = UserSettings::parseId(projectId);
    // True means that there is nothing to confirm, so a missing store or an unreadable id raises
    // no question either.
    if (!m_store || id.isNull())
        return true;
    // With two busy tasks this returns false and the project stays open; closing it then takes a
    // separate call to closeProject(). With none it is closed right away.
    if (ProjectLifecycle::busyTaskCount(*m_store.store(), id) > 0)
        return false;
    ProjectLifecycle::closeProject(*m_store.store(), id);
    return true;
}

// Closes without looking at busy tasks, so it belongs after the user's confirmation.
// requestClose() is the entry that checks.
void SidebarModel::closeProject(const QString &projectId)
{
    const QUuid id = UserSettings::parseId(projectId);
    if (m_store && !id.isNull())
        ProjectLifecycle::closeProject(*m_store.store(), id);
}

QString SidebarModel::projectName(const QString &projectId) const
{
    const QUuid id = UserSettings::parseId(projectId);
    // An unknown project or a missing store gives an empty name, which the titles below then
    // simply include.
    const std::optional<Project> project = m_store ? m_store.catalog->project(id) : std::nullopt;
    return project ? project->name : QString();
}

QString SidebarModel::closeTitle(const QString &projectId) const
{
    return QStringLiteral("Fechar ") + projectName(projectId) + QLatin1Char('?');
}

QString SidebarModel::closeMessage(const QString &projectId) const
{
    const QUuid id = UserSettings::parseId(projectId);
    // The busy tasks are counted again when the text is asked for, so the number may differ from
    // the one requestClose() saw.
    return ForgetCopy::closeMessage(m_store ? ProjectLifecycle::busyTaskCount(*m_store.store(), id) : 0);
}

void SidebarModel::reopenProject(const QString &projectId)
{
    const QUuid id = UserSettings::parseId(projectId);
    if (m_store && !id.isNull())
        ProjectLifecycle::reopenProject(*m_store.store(), id);
}

bool SidebarModel::forgetProject(const QString &projectId)
{
    const StoreParts &store = m_store;
    // Without a store no closed project can be left, hence true.
    if (!store)
        return true;
    const QUuid id = UserSettings::parseId(projectId);
    const std::optional<Project> project = store.catalog->project(id);
    // Only a closed project is offered for forgetting; a stale click on one
    // that was reopened meanwhile must not remove it with its tasks.
    if (project && project->isClosed())
        ProjectLifecycle::forgetProject(*store.store(), id);
    // Asked after the removal and whether or not anything was removed. With two closed projects,
    // forgetting one returns false and forgetting the second returns true.
    return ProjectLifecycle::closedProjects(*store.store()).isEmpty();
}

QString SidebarModel::forgetTitle(const QString &projectId) const
{
    return QStringLiteral("Tirar ") + projectName(projectId) + QStringLiteral(" do Varnel?");
}

QString SidebarModel::forgetMessage(const QString &projectId) const
{
    const QUuid id = UserSettings::parseId(projectId);
    // Uses the count of the project's tasks, where closeMessage() uses only the busy ones.
    return ForgetCopy::message(m_store ? m_store.tasks->taskCount(id) : 0);
}

void SidebarModel::runScheduleNow(const QString &requestId)
{
    const QUuid id = UserSettings::parseId(requestId);
    if (m_store && !id.isNull())
        Schedules::runScheduleNow(*m_store.store(), id);
}

void SidebarModel::cancelSchedule(const QString &requestId)
{
    const QUuid id = UserSettings::parseId(requestId);
    if (m_store && !id.isNull())
        Schedules::cancelSchedule(*m_store.store(), id);
}
