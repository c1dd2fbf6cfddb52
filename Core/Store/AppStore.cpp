/*
 * Builds the central store and ties its parts together with signals. The constructor creates the
 * parts, connects them and claims the shared pointer if it is free. From then on the repository's
 * task changes, the catalog's project selection and the live state's decisions arrive here as
 * signals, and the store answers with its own signals, saves, chimes and notifications. Connection
 * order matters, because Qt calls directly connected slots in the order in which they were
 * connected. Reads and edits of the task list are passed on to the repository.
 */
#include "Store/AppStore.h"
#include "Store/TaskRepository.h"

#include "Store/AppSettings.h"
#include "Store/Navigation.h"
#include "Terminal/Terminals.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// Does not own the store. QPointer turns null by itself when the object is gone, so shared()
// cannot return a dangling pointer.
QPointer<AppStore> g_shared;

} // namespace

AppStore::AppStore(QObject *parent)
    : QObject(parent)
    , m_taskRepo(new TaskRepository(this))
{
    // Connects lambdas that use m_navigation, which is still null here. That works as long as the
    // repository announces nothing before the constructor has created the navigation object.
    followTaskRepository();
    m_catalog = new Catalog(this);
    m_live = new LiveState(this);
    // Must follow the creation of the catalog and the live state: both are senders in these
    // connections, and connecting from a null sender fails.
    forwardPartSignals();
    // Every field already holds its initial value from its declaration. Where
    // the person is and the settings live in their own objects (the settings
    // are read, nothing is written back); the git queue is created last.
    m_navigation = new Navigation(this);
    m_settings = new AppSettings(this);
    // The effects of a setting, run before anyone else hears of its change
    // (the settings file already holds the new value).
    connect(m_settings, &AppSettings::themeChanged, this, [] { Terminals::current().applyAppearance(); });
    // The signal carries no value, so the size is read back from the settings, where it has
    // already been clamped and stored.
    connect(m_settings, &AppSettings::terminalFontSizeChanged, this,
            [this] { Terminals::current().setFontSize(m_settings->terminalFontSize()); });
    // The looks service is looked up when the signal fires, not when it is connected, so one
    // installed after construction is the one called.
    connect(m_settings, &AppSettings::wallpaperSourceChanged, this, [this] { m_services.looks->reloadWallpaper(); });
    connect(m_settings, &AppSettings::wallpaperFilterChanged, this, [this] { m_services.looks->reloadWallpaper(); });

    m_chain = new JobChain(this);
    m_namingChain = new JobChain(this);
    // Files and git get separate queues, so a state write does not line up behind a long git
    // command.
    m_fileQueue = std::make_unique<SerialQueue>(QStringLiteral("varnel.files"));
    m_gitQueue = std::make_unique<SerialQueue>(QStringLiteral("varnel.git"));

    // Covers the selection moving to another task; followTaskRepository covers changes to the
    // selected task itself.
    connect(m_navigation, &Navigation::selectedTaskIDChanged, this, &AppStore::selectedTaskChanged);

    // The first store claims the pointer and a second one leaves it alone; setShared replaces it
    // regardless.
    if (!g_shared)
        g_shared = this;
}

AppStore::~AppStore()
{
    // Destroying a second store must not clear the pointer to the first. Clearing here also makes
    // shared() return null before this store's members are torn down, earlier than QPointer would
    // do it.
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

// ---- The parts' fields, as the store's own properties ----

void AppStore::forwardPartSignals()
{
    // The store's reactions run first, right after each assignment (before
    // the field's change signal); then the store repeats each change signal
    // of its parts as its own, for QML's `Store` and the store's observers.
    connect(m_catalog, &Catalog::selectedProjectIDAssigning, this, &AppStore::selectedProjectIDAssigned);
    connect(m_live, &LiveState::decisionsAssigning, this, &AppStore::decisionsAssigned);
    // From here on signals are connected to signals. A part's field that the store also announces
    // needs its own line, or observers of the store's signal do not hear of the part's change.
    connect(m_catalog, &Catalog::projectsChanged, this, &AppStore::projectsChanged);
    connect(m_catalog, &Catalog::scheduledChanged, this, &AppStore::scheduledChanged);
    connect(m_catalog, &Catalog::maestroProfileIDChanged, this, &AppStore::maestroProfileIDChanged);
    connect(m_catalog, &Catalog::profilesChanged, this, &AppStore::profilesChanged);
    connect(m_catalog, &Catalog::selectedProjectIDChanged, this, &AppStore::selectedProjectIDChanged);
    connect(m_live, &LiveState::decisionsChanged, this, &AppStore::decisionsChanged);
    connect(m_live, &LiveState::answeredChanged, this, &AppStore::answeredChanged);
    connect(m_live, &LiveState::activityChanged, this, &AppStore::activityChanged);
    connect(m_live, &LiveState::runningSinceChanged, this, &AppStore::runningSinceChanged);
    connect(m_live, &LiveState::busyChanged, this, &AppStore::busyChanged);
    connect(m_live, &LiveState::creatingChanged, this, &AppStore::creatingChanged);
    connect(m_live, &LiveState::detectingChanged, this, &AppStore::detectingChanged);
    connect(m_live, &LiveState::agentSearchChanged, this, &AppStore::agentSearchChanged);
    connect(m_live, &LiveState::agentsMissingChanged, this, &AppStore::agentsMissingChanged);
    connect(m_live, &LiveState::testingChanged, this, &AppStore::testingChanged);
    connect(m_live, &LiveState::reviewingTasksChanged, this, &AppStore::reviewingTasksChanged);
    connect(m_live, &LiveState::flashChanged, this, &AppStore::flashChanged);
    connect(m_live, &LiveState::toastsChanged, this, &AppStore::toastsChanged);
    connect(m_live, &LiveState::confettiKeyChanged, this, &AppStore::confettiKeyChanged);
    connect(m_live, &LiveState::orchestraPulsesChanged, this, &AppStore::orchestraPulsesChanged);
    connect(m_live, &LiveState::rewindsChanged, this, &AppStore::rewindsChanged);
    connect(m_live, &LiveState::avatarMomentsChanged, this, &AppStore::avatarMomentsChanged);
    connect(m_live, &LiveState::usageChanged, this, &AppStore::usageChanged);
    connect(m_live, &LiveState::generatingAvatarsChanged, this, &AppStore::generatingAvatarsChanged);
    connect(m_live, &LiveState::terminalEpochChanged, this, &AppStore::terminalEpochChanged);
    connect(m_live, &LiveState::diffCommentsChanged, this, &AppStore::diffCommentsChanged);
    connect(m_live, &LiveState::prStatusChanged, this, &AppStore::prStatusChanged);
    connect(m_live, &LiveState::deliveryQueuesChanged, this, &AppStore::deliveryQueuesChanged);
    connect(m_live, &LiveState::browseAllowedChanged, this, &AppStore::browseAllowedChanged);
    connect(m_live, &LiveState::demoRunningChanged, this, &AppStore::demoRunningChanged);
    connect(m_live, &LiveState::flowsVersionChanged, this, &AppStore::flowsVersionChanged);
    connect(m_live, &LiveState::previewVersionChanged, this, &AppStore::previewVersionChanged);
    connect(m_live, &LiveState::avatarVersionChanged, this, &AppStore::avatarVersionChanged);
    connect(m_live, &LiveState::wallpaperImageChanged, this, &AppStore::wallpaperImageChanged);
    connect(m_live, &LiveState::wallpaperBusyChanged, this, &AppStore::wallpaperBusyChanged);
}

// ---- Change handlers of the selection and of the pending decisions ----

void AppStore::selectedProjectIDAssigned(const std::optional<QUuid> &old)
{
    // The catalog already holds the new value and the signal brings the old one. Assigning the
    // same project again ends here, without touching the selection or saving.
    if (old == m_catalog->selectedProjectID())
        return;
    std::optional<QUuid> selectedTaskProject;
    if (const auto selected = selectedTask())
        selectedTaskProject = selected->projectID;
    // With a task of project A selected, switching to B clears the selection, while switching from
    // B to A keeps it. This lets a task be selected first and its project after it.
    if (selectedTaskProject != m_catalog->selectedProjectID())
        m_navigation->setSelectedTaskID(std::nullopt);
    save();
}


void AppStore::decisionsAssigned(const QList<Decision> &old)
{
    // Old and new lists are compared by id. Going from decisions 1 and 2 to 2 and 3 makes 3 added
    // and 1 gone; a decision whose content changed under the same id counts as neither.
    QSet<QUuid> oldIds;
    for (const Decision &d : old)
        oldIds.insert(d.id);
    QSet<QUuid> newIds;
    QList<Decision> added;
    for (const Decision &d : m_live->decisions()) {
        newIds.insert(d.id);
        if (!oldIds.contains(d.id))
            added.append(d);
    }

    // Played once per assignment: three decisions arriving together give one chime but three
    // notifications.
    if (!added.isEmpty())
        m_services.alerts->playChime(ChimeKind::attention, m_settings->sounds(), now());

    for (const Decision &d : added) {
        // The task may no longer exist; the decision is still announced, with a general agent name
        // and an empty task.
        const std::optional<TaskItem> t = task(d.taskID);
        const QString agent = t ? agentName(*t) : QStringLiteral("Agente");
        // A selected task counts as being viewed only while the application is active; otherwise
        // the alert service is told that nothing is in view.
        const std::optional<QUuid> viewing = m_navigation->appActive() ? m_navigation->selectedTaskID() : std::nullopt;
        m_services.alerts->notifyRequested(d, t, agent, viewing);
    }

    QList<QUuid> gone;
    for (const QUuid &id : oldIds) {
        if (!newIds.contains(id))
            gone.append(id);
    }
    // Also called with an empty list when nothing was resolved.
    m_services.alerts->notifyResolved(gone);
}

// ---- Tasks ----

const QList<TaskItem> &AppStore::tasks() const
{
    return m_taskRepo->tasks();
}

QVariant AppStore::tasksValue() const
{
    return StoreQml::toQml(m_taskRepo->tasks());
}

void AppStore::setTasks(QList<TaskItem> value)
{
    m_taskRepo->setTasks(std::move(value));
}

void AppStore::editTasks(const std::function<void(QList<TaskItem> &)> &change)
{
    m_taskRepo->editTasks(change);
}

void AppStore::followTaskRepository()
{
    // The store's own announcements follow the repository's, in the order
    // its observers have always heard them: the task, the list, then the
    // selection, then the status reactions.
    connect(m_taskRepo, &TaskRepository::taskChanged, this, &AppStore::taskChanged);
    connect(m_taskRepo, &TaskRepository::taskListChanged, this, &AppStore::taskListChanged);
    connect(m_taskRepo, &TaskRepository::tasksChanged, this, &AppStore::tasksChanged);
    // The list acts as a stack, so nested changes pair up: the outer change pushes first and pops
    // last. The repository must send one done signal for each start, since takeLast needs an entry
    // to take.
    connect(m_taskRepo, &TaskRepository::listChangeStarting, this,
            [this] { m_selectedBeforeList.append(selectedTask()); });
    connect(m_taskRepo, &TaskRepository::listChangeDone, this, [this] {
        const std::optional<TaskItem> before = m_selectedBeforeList.takeLast();
        // Compares whole tasks, so an edit, removal or arrival of the selected task is announced,
        // while a change that touches other tasks is not.
        if (selectedTask() != before)
            Q_EMIT selectedTaskChanged();
    });
    // The repository passes the earlier status because the task already holds the new one.
    // Observers of the selection hear of the change before the status reactions run.
    connect(m_taskRepo, &TaskRepository::taskUpdated, this, [this](const QUuid &taskID, TaskStatus before) {
        if (m_navigation->selectedTaskID() == taskID)
            Q_EMIT selectedTaskChanged();
        runStatusReactions(taskID, before);
    });
}
