#include "Store/AppStore.h"

#include "Store/Appearance.h"
#include "Store/UserSettings.h"
#include "Terminal/Terminals.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

QPointer<AppStore> g_shared;

// The ranges the appearance controls offer; a value read from the settings
// file outside them (a hand edit, an older build) is brought inside.
constexpr double minFontSize = 10;
constexpr double maxFontSize = 18;
constexpr double minDim = 0;
constexpr double maxDim = 0.8;

} // namespace

AppStore::AppStore(QObject *parent)
    : QObject(parent)
{
    // Every field already holds its initial value from its declaration; the
    // few that do not start empty, false or zero are set here, then the
    // settings are read straight into their fields (no handler runs, nothing
    // is written back), and the git queue is created last.
    m_tab = PanelTab::agent;
    m_appActive = true;
    readSettings();

    m_chain = new JobChain(this);
    m_namingChain = new JobChain(this);
    m_fileQueue = std::make_unique<SerialQueue>(QStringLiteral("varnel.files"));
    m_gitQueue = std::make_unique<SerialQueue>(QStringLiteral("varnel.git"));

    connect(this, &AppStore::selectedTaskIDChanged, this, &AppStore::selectedTaskChanged);
    for (auto changed : {&AppStore::showingAgentsChanged, &AppStore::showingBrowserChanged,
                         &AppStore::selectedTaskIDChanged})
        connect(this, changed, this, &AppStore::attachTargetChanged);

    if (!g_shared)
        g_shared = this;
}

AppStore::~AppStore()
{
    if (g_shared == this)
        g_shared = nullptr;
}

AppStore *AppStore::shared()
{
    return g_shared;
}

void AppStore::setShared(AppStore *store)
{
    g_shared = store;
}

void AppStore::readSettings()
{
    using namespace UserSettings;
    m_autoSwitchAccounts = readFlag(UserSettings::autoSwitchAccounts, true);
    m_theme = Appearance::themeFromSetting(readText(UserSettings::theme));
    m_terminalFontSize = std::clamp(readNumber(terminalFont, 12), minFontSize, maxFontSize);
    m_sidebarCollapsed = readFlag(UserSettings::sidebarCollapsed, false);
    m_collapsedProjects = readIdSet(UserSettings::collapsedProjects);
    m_sidebarGrouping = fromRawText<SidebarGrouping>(readText(UserSettings::sidebarGrouping))
                            .value_or(SidebarGrouping::project);
    m_collapsedStateGroups = readTextSet(collapsedStates);
    m_autoArchiveClosedPRs = readFlag(prAutoArchive, true);
    m_sounds = readFlag(UserSettings::sounds, false);
    m_wallpaperSource = fromRawText<WallpaperSource>(readText(UserSettings::wallpaperSource))
                            .value_or(WallpaperSource::mac);
    m_wallpaperFilter = fromRawText<WallpaperFilter>(readText(UserSettings::wallpaperFilter))
                            .value_or(WallpaperFilter::fluted);
    m_wallpaperDim = std::clamp(readNumber(UserSettings::wallpaperDim, 0.35), minDim, maxDim);
    m_livingBackground = readFlag(wallpaperLiving, true);
    m_teamActsAlone = readFlag(teamAlone, true);
    m_autoWake = readFlag(maestroAutowake, true);
    m_aiTitles = readFlag(UserSettings::aiTitles, true);
}

// ---- Setting handlers: write the key, then the setting's effect ----

void AppStore::autoSwitchAccountsAssigned(const bool &)
{
    UserSettings::writeFlag(UserSettings::autoSwitchAccounts, m_autoSwitchAccounts);
}

void AppStore::themeAssigned(const AppTheme &)
{
    // The terminal manager reads the theme from the key, so the key first.
    UserSettings::writeText(UserSettings::theme, rawText(m_theme));
    Terminals::current().applyAppearance();
}

void AppStore::terminalFontSizeAssigned(const double &)
{
    UserSettings::writeNumber(UserSettings::terminalFont, m_terminalFontSize);
    Terminals::current().setFontSize(m_terminalFontSize);
}

void AppStore::sidebarCollapsedAssigned(const bool &)
{
    UserSettings::writeFlag(UserSettings::sidebarCollapsed, m_sidebarCollapsed);
}

void AppStore::collapsedProjectsAssigned(const QSet<QUuid> &)
{
    UserSettings::writeIdSet(UserSettings::collapsedProjects, m_collapsedProjects);
}

void AppStore::sidebarGroupingAssigned(const SidebarGrouping &)
{
    UserSettings::writeText(UserSettings::sidebarGrouping, rawText(m_sidebarGrouping));
}

void AppStore::collapsedStateGroupsAssigned(const QSet<QString> &)
{
    UserSettings::writeTextSet(UserSettings::collapsedStates, m_collapsedStateGroups);
}

void AppStore::autoArchiveClosedPRsAssigned(const bool &)
{
    UserSettings::writeFlag(UserSettings::prAutoArchive, m_autoArchiveClosedPRs);
}

void AppStore::soundsAssigned(const bool &)
{
    UserSettings::writeFlag(UserSettings::sounds, m_sounds);
}

void AppStore::wallpaperSourceAssigned(const WallpaperSource &)
{
    UserSettings::writeText(UserSettings::wallpaperSource, rawText(m_wallpaperSource));
    m_services.looks->reloadWallpaper();
}

void AppStore::wallpaperFilterAssigned(const WallpaperFilter &)
{
    UserSettings::writeText(UserSettings::wallpaperFilter, rawText(m_wallpaperFilter));
    m_services.looks->reloadWallpaper();
}

void AppStore::wallpaperDimAssigned(const double &)
{
    UserSettings::writeNumber(UserSettings::wallpaperDim, m_wallpaperDim);
}

void AppStore::livingBackgroundAssigned(const bool &)
{
    UserSettings::writeFlag(UserSettings::wallpaperLiving, m_livingBackground);
}

void AppStore::teamActsAloneAssigned(const bool &)
{
    UserSettings::writeFlag(UserSettings::teamAlone, m_teamActsAlone);
}

void AppStore::autoWakeAssigned(const bool &)
{
    UserSettings::writeFlag(UserSettings::maestroAutowake, m_autoWake);
}

void AppStore::aiTitlesAssigned(const bool &)
{
    UserSettings::writeFlag(UserSettings::aiTitles, m_aiTitles);
}

// ---- Change handlers of the selection and of the pending decisions ----

void AppStore::selectedProjectIDAssigned(const std::optional<QUuid> &old)
{
    if (old == m_selectedProjectID)
        return;
    std::optional<QUuid> selectedTaskProject;
    if (const auto selected = selectedTask())
        selectedTaskProject = selected->projectID;
    if (selectedTaskProject != m_selectedProjectID)
        setSelectedTaskID(std::nullopt);
    save();
}

void AppStore::selectedTaskIDAssigned(const std::optional<QUuid> &old)
{
    if (old != m_selectedTaskID)
        setSelectedTurnIndex(std::nullopt);
    if (m_selectedTaskID) {
        setShowingAgents(false);
        setShowingBrowser(false);
    }
}

void AppStore::decisionsAssigned(const QList<Decision> &old)
{
    QSet<QUuid> oldIds;
    for (const Decision &d : old)
        oldIds.insert(d.id);
    QSet<QUuid> newIds;
    QList<Decision> added;
    for (const Decision &d : m_decisions) {
        newIds.insert(d.id);
        if (!oldIds.contains(d.id))
            added.append(d);
    }

    if (!added.isEmpty())
        m_services.alerts->playChime(ChimeKind::attention, m_sounds, now());

    for (const Decision &d : added) {
        const std::optional<TaskItem> t = task(d.taskID);
        const QString agent = t ? agentName(*t) : QStringLiteral("Agente");
        const std::optional<QUuid> viewing = m_appActive ? m_selectedTaskID : std::nullopt;
        m_services.alerts->notifyRequested(d, t, agent, viewing);
    }

    QList<QUuid> gone;
    for (const QUuid &id : oldIds) {
        if (!newIds.contains(id))
            gone.append(id);
    }
    m_services.alerts->notifyResolved(gone);
}

// ---- Tasks ----

void AppStore::setTasks(QList<TaskItem> value)
{
    if (m_tasks == value)
        return;
    const std::optional<TaskItem> selectedBefore = selectedTask();
    m_tasks = std::move(value);
    announceTaskList(selectedBefore);
}

void AppStore::announceTaskList(const std::optional<TaskItem> &selectedBefore)
{
    Q_EMIT taskListChanged();
    Q_EMIT tasksChanged();
    if (selectedTask() != selectedBefore)
        Q_EMIT selectedTaskChanged();
}

int AppStore::indexOfTask(const QUuid &id) const
{
    for (int i = 0; i < m_tasks.size(); ++i) {
        if (m_tasks[i].id == id)
            return i;
    }
    return -1;
}
