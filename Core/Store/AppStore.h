#pragma once

// The application's one central store: it owns the parts (the task list,
// where the person is, the settings, the persisted catalog, the live task
// state, the clock; each an object of its own header, handed out together
// as StoreParts), reads and writes the state file, runs the job queues and
// the tick, and reacts to changes across parts. Code that needs only parts
// includes Store/StoreParts.h and the parts' headers, not this one.
// It lives on the main thread. Views read its fields as QML properties and
// are told through each field's change signal; features change a task only
// through update(). See StoreField.h for the rule by which fields notify.
//
// The application creates it once, after QCoreApplication's organisation
// and application names are set (the settings live under them):
//     auto *store = new AppStore(&app);
//     AppStore::setShared(store);
//     AppServices services(*store, ...);       // install the real services
//     store->start();                           // data folder, state, timers
// QML sees it as the `Store` singleton of the Varnel.Screens module, which
// hands out AppStore::shared() (code made by QML takes its parts from
// StoreParts::shared());
// and, at quit, the store writes its pending saves and the event offsets by
// itself (QCoreApplication::aboutToQuit).

#include "Store/Catalog.h"
#include "Store/JobChain.h"
#include "Store/LiveState.h"
#include "Store/LiveRecords.h"
#include "Store/SerialQueue.h"
#include "Model/SettingKinds.h"
#include "Store/StoreClock.h"
#include "Store/StoreField.h"
#include "Store/StoreParts.h"
#include "Store/StoreServices.h"
#include "Store/StoreValues.h"

#include "Model/AgentProfile.h"
#include "Model/Project.h"
#include "Model/ScheduledRequest.h"
#include "Model/TaskItem.h"
#include "Model/TaskListTracker.h"
#include "Model/UsageInfo.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QVariant>

#include <QCoroTask>

#include <deque>
#include <functional>
#include <memory>
#include <optional>


class Navigation;

class AppSettings;
class TaskRepository;

class AppStore : public QObject
{
    Q_OBJECT

    // The persisted catalog and the live task state: objects of their own,
    // made and owned by the store (Store/Catalog.h, Store/LiveState.h). Their
    // fields stay readable as properties of the store for QML.
    STORE_FIELD_FORWARD(catalog, projects)
    STORE_FIELD_FORWARD(catalog, scheduled)
    STORE_FIELD_FORWARD(catalog, maestroProfileID)
    STORE_FIELD_FORWARD(catalog, profiles)
    STORE_FIELD_FORWARD_W(catalog, selectedProjectID)

    // Where the person is (selection, screens, sheets and messages): its
    // own object, made and owned by the store.
    Navigation *m_navigation = nullptr;

    // The persisted catalog and the live task state.
    Catalog *m_catalog = nullptr;
    LiveState *m_live = nullptr;

public:
    Navigation &navigation() const { return *m_navigation; }
    Catalog &catalog() const { return *m_catalog; }
    LiveState &live() const { return *m_live; }
    // The parts above with the task list, the settings and the clock, as
    // the screens take them (Store/StoreParts.h).
    StoreParts parts() const { return StoreParts(this); }

private:
    // The live task state's fields.
    STORE_FIELD_FORWARD(live, decisions)
    STORE_FIELD_FORWARD(live, answered)
    STORE_FIELD_FORWARD(live, activity)
    STORE_FIELD_FORWARD(live, runningSince)
    STORE_FIELD_FORWARD(live, busy)
    STORE_FIELD_FORWARD(live, creating)
    STORE_FIELD_FORWARD(live, detecting)
    STORE_FIELD_FORWARD(live, agentSearch)
    STORE_FIELD_FORWARD(live, agentsMissing)
    STORE_FIELD_FORWARD(live, testing)
    STORE_FIELD_FORWARD(live, reviewingTasks)
    STORE_FIELD_FORWARD(live, flash)
    STORE_FIELD_FORWARD(live, toasts)
    STORE_FIELD_FORWARD(live, confettiKey)
    STORE_FIELD_FORWARD(live, orchestraPulses)
    STORE_FIELD_FORWARD(live, rewinds)
    STORE_FIELD_FORWARD(live, avatarMoments)
    STORE_FIELD_FORWARD(live, usage)
    STORE_FIELD_FORWARD(live, generatingAvatars)
    STORE_FIELD_FORWARD(live, terminalEpoch)
    STORE_FIELD_FORWARD(live, diffComments)
    STORE_FIELD_FORWARD(live, prStatus)
    STORE_FIELD_FORWARD(live, deliveryQueues)
    STORE_FIELD_FORWARD(live, browseAllowed)
    STORE_FIELD_FORWARD(live, demoRunning)
    STORE_FIELD_FORWARD(live, flowsVersion)
    STORE_FIELD_FORWARD(live, previewVersion)
    STORE_FIELD_FORWARD(live, avatarVersion)
    STORE_FIELD_FORWARD(live, wallpaperImage)
    STORE_FIELD_FORWARD(live, wallpaperBusy)

    // Tasks: observed like the others, but written through update() or the
    // setter below, which keeps a running mutation safe.
    Q_PROPERTY(QVariant tasks READ tasksValue NOTIFY tasksChanged)
    Q_PROPERTY(QVariant selectedTask READ selectedTaskValue NOTIFY selectedTaskChanged)

public:
    explicit AppStore(QObject *parent = nullptr);
    ~AppStore() override;

    // The one store of the application (set by whoever created it).
    static AppStore *shared();
    static void setShared(AppStore *store);

    // The start-up sequence after the initial values: data folder, scripts,
    // command-line tool, state file, terminal callbacks, timers, preview
    // hook, re-attachment, agents, usage, wallpaper, activation, demo.
    void start(bool withTimers = true);

    StoreServices &services() { return m_services; }

    // The user's settings (Store/AppSettings.h), read once at construction.
    AppSettings &settings() const { return *m_settings; }

    // Current time; tests may replace its source (`store->clock = ...`).
    StoreClock clock;
    QDateTime now() const { return clock.now(); }

    // ---- Tasks ----
    // The task list lives in the repository (Store/TaskRepository.h); these
    // reach it for the many callers that need nothing more.
    TaskRepository &taskRepository() const { return *m_taskRepo; }
    const QList<TaskItem> &tasks() const;
    void setTasks(QList<TaskItem> value);
    // A change to the whole list (inserts, removals, order): always
    // announced as one, even when nothing changed.
    void editTasks(const std::function<void(QList<TaskItem> &)> &change);
    QVariant tasksValue() const;

    // The one path that changes a task: runs the mutation on the task with
    // this id (nothing when there is none) and reacts to a status change.
    void update(const QUuid &taskID, const std::function<void(TaskItem &)> &mutation);

    // ---- Queries ----
    // Each is a lookup of one part (TaskRepository, Catalog, Navigation) or
    // of StoreQueries, kept here for the callers that hold the whole store.
    std::optional<TaskItem> task(const QUuid &id) const;
    std::optional<Project> project(const QUuid &id) const;
    std::optional<AgentProfile> profile(const std::optional<QUuid> &id) const;
    QString agentName(const TaskItem &task) const;
    QList<TaskItem> children(const QUuid &taskID) const;
    QList<TaskItem> reviewTasks() const;
    std::optional<TaskItem> selectedTask() const;
    QVariant selectedTaskValue() const;
    std::optional<Project> currentProject() const;
    int snapshotsToday() const;
    int waitingCount() const;
    int runningCount() const;
    std::optional<AgentProfile> maestroProfile() const;
    // The accounts whose plan usage is shown (sidebar, rail, menu-bar
    // panel): the enabled Claude and Codex profiles, in profile order; two
    // on the same account are both listed. Follows profilesChanged.
    QList<AgentProfile> planAccounts() const;
    QList<TaskItem> forks(const QUuid &taskID) const;
    std::optional<TaskItem> maestro(const QUuid &projectID) const;
    int taskCount(const QUuid &projectID) const;
    int activeCount(const QUuid &profileID) const;
    std::optional<Turn> currentTurn(const TaskItem &task) const;
    QList<QPair<TaskItem, int>> flattenedTasks(const QUuid &projectID) const;
    std::optional<TaskItem> islandTask() const;
    QList<Project> closedProjects() const;

    // ---- Navigation and small operations ----
    Q_INVOKABLE void open(const QString &taskID) { open(QUuid::fromString(taskID)); }
    void open(const QUuid &taskID);
    Q_INVOKABLE void goHome();
    Q_INVOKABLE void showAgents();
    Q_INVOKABLE void selectTurn(const QString &taskID, int index)
    {
        selectTurn(QUuid::fromString(taskID), index);
    }
    void selectTurn(const QUuid &taskID, int index);
    Q_INVOKABLE void toggleSidebar();
    Q_INVOKABLE void toggleProject(const QString &projectID)
    {
        toggleProject(QUuid::fromString(projectID));
    }
    void toggleProject(const QUuid &projectID);
    Q_INVOKABLE void restartAgent(const QString &taskID) { restartAgent(QUuid::fromString(taskID)); }
    void restartAgent(const QUuid &taskID);
    Q_INVOKABLE void archive(const QString &taskID) { archive(QUuid::fromString(taskID)); }
    void archive(const QUuid &taskID);
    void showFlash(const QUuid &taskID, const QString &text, IslandFlash::Kind kind);
    void answerBrowse(const Decision &decision, bool approve, bool always);
    Q_INVOKABLE QVariant taskValue(const QString &taskID) const;
    Q_INVOKABLE QVariant projectValue(const QString &projectID) const;

    // ---- Persistence ----
    struct Persistable
    {
        QList<Project> projects;
        QList<TaskItem> tasks;
        std::optional<QUuid> selected;
    };
    static Persistable persistable(const QList<Project> &projects, const QList<TaskItem> &tasks,
                                   const std::optional<QUuid> &selected);
    // Writes the state file: the document is taken from the store at once
    // and written on the file thread, so the window never waits on the disk;
    // of several saves waiting there only the latest is written. A failure
    // is reported through errorMessage; the store stays as it is. The event
    // read positions whose effects the document holds are written right
    // after it.
    void save();
    // The same, and `done` is called on the main thread once the state
    // holding every change made so far is on disk (true) or could not be
    // written (false).
    void save(std::function<void(bool)> done);
    // Saves and resolves once the state holding every change made so far is
    // on disk: what a reply that says "saved" waits for.
    QCoro::Task<bool> saveConfirmed();
    // Waits until every save and offsets write asked for so far is on disk
    // and its failure, if any, reported (at quit, and for tests).
    void waitForWrites();
    // Reads the state file into the store (run once, by start()).
    void load();
    // False while an unreadable state file could not be copied aside: the
    // store then never writes over it.
    bool savingAllowed() const { return !m_saveBlocked; }

    // ---- Jobs and queues ----
    void enqueue(JobChain::Job job) { m_chain->enqueue(std::move(job)); }
    void enqueueNaming(JobChain::Job job) { m_namingChain->enqueue(std::move(job)); }
    JobChain *chain() const { return m_chain; }

    // Runs blocking work (git commands, file work) on the serial git queue
    // and hands its result, or its exception, back to the awaiting caller.
    // Use: `auto work = [=] { return Git::run(...); };
    //       QString out = co_await store->runGit(std::move(work));`
    // Keep the work a named local: GCC 12 destroys a temporary with a
    // destructor (a lambda capturing a QString, say) that is passed as an
    // argument inside a co_await expression twice.
    template<class F>
    SerialQueue::Pending<std::invoke_result_t<F>> runGit(F work)
    {
        return m_gitQueue->run(std::move(work));
    }
    SerialQueue &gitQueue() { return *m_gitQueue; }

    // ---- Tick and refreshes ----
    void tick();
    void pollBridge();
    void refreshUsage();
    void refreshPlans();
    void refreshMaestroBriefs();
    void detectAgents();
    // Copies the command-line tool that ships next to the application into
    // the data folder's bin folder.
    static void installCLI();
    // Writes the event-offsets file, always with the state that holds what
    // was read (every fifth tick, when something new was read), or at once
    // and waiting for every write (at quit).
    void saveOffsets();
    void saveOffsetsNow();
    // Event positions whose effects are not yet in the store's state (an
    // event being handled, a step still being saved): the read positions
    // written stay before them until they are released.
    void holdEvents(const QUuid &taskID, quint64 from);
    void releaseEvents(const QUuid &taskID, quint64 from);
    // The read positions whose effects are all in the store's state.
    QMap<QUuid, quint64> settledOffsets() const;
    // Applies the result of an agent detection (main thread).
    void applyDetectedAgents(const AgentSearch &search);
    // The preview manager's change callback: raises previewVersion.
    void notePreviewChanged();

    // ---- Terminal manager callbacks ----
    void terminalLaunched(const QUuid &taskID);
    void terminalTerminated(const QUuid &taskID);

    // ---- Avatars ----
    void generateAvatar(const AgentProfile &profile);
    void useGalleryAvatar(const QString &name, const AgentProfile &profile);
    void resetAvatar(const AgentProfile &profile);
    static QString avatarFolder();

    // ---- Links and dropped files (from outside the window) ----
    // Types the dropped paths into the selected task's terminal or hands
    // them to the home composer; true when they were attached.
    Q_INVOKABLE bool attachFiles(const QStringList &paths);
    // Asks the window to come to the front (a link was opened, or the app
    // was started again).
    Q_SIGNAL void raiseRequested();

    // ---- Event read positions and the tick count ----
    // Where the task's hook events were read up to (`otherwise` when the
    // task has no position yet); setting it tells nobody, the state's next
    // save carries it.
    quint64 eventOffset(const QUuid &taskID, quint64 otherwise = 0) const
    {
        return m_offsets.value(taskID, otherwise);
    }
    void setEventOffset(const QUuid &taskID, quint64 offset) { m_offsets.insert(taskID, offset); }
    // Ticks run since the store was made.
    int tickCount() const { return m_tickCount; }
    // Called once with the user's answer when the browse question with this
    // id is answered the default way (no browser answers it).
    void waitForBrowseAnswer(const QUuid &decisionID, std::function<void(bool)> waiter)
    {
        m_browseWaiters.insert(decisionID, std::move(waiter));
    }
    // A task's terminal started its program (after terminalLaunched).
    Q_SIGNAL void terminalStarted(const QUuid &taskID);

    // How long a flash stays up, and the confetti key lives.
    static constexpr int flashLifetimeMs = 4000;
    static constexpr int confettiLifetimeMs = 1600;

Q_SIGNALS:
    // Any change to the tasks: sent right after taskChanged or
    // taskListChanged, and the QML `tasks` property's signal.
    void tasksChanged();
    // One task's fields changed through update(); the list itself (which
    // tasks, in which order) did not.
    void taskChanged(const QUuid &taskID);
    // The list was replaced or edited as a whole (setTasks, editTasks):
    // tasks may have come, gone, moved or changed.
    void taskListChanged();
    // The selection moved, or the selected task itself changed.
    void selectedTaskChanged();

private:
    void reportSaveFailure(const QString &reason);
    void stateWritten(quint64 number, const QString &failure);
    // Copies the state file beside itself as "state-ilegivel-<seconds>.json";
    // the copy's path, or none when it could not be made.
    std::optional<QString> copyAside(const QString &path) const;
    void runStatusReactions(const QUuid &taskID, TaskStatus before);
    void followTaskRepository();
    void applyDefaultBrowseAnswer(const Decision &decision, bool approve, bool always);
    void selectedProjectIDAssigned(const std::optional<QUuid> &old);
    void decisionsAssigned(const QList<Decision> &old);
    void forwardPartSignals();

    TaskRepository *m_taskRepo = nullptr;
    // The selected task as it was before each whole-list change under way
    // (a listener may change the list again while it is told), to tell
    // whether the change reached it.
    QList<std::optional<TaskItem>> m_selectedBeforeList;
    StoreServices m_services;
    AppSettings *m_settings = nullptr;
    QMap<QUuid, quint64> m_offsets;
    int m_tickCount = 0;
    QMap<QUuid, std::function<void(bool)>> m_browseWaiters;
    std::unique_ptr<SerialQueue> m_gitQueue;
    std::unique_ptr<SerialQueue> m_fileQueue;
    QPointer<JobChain> m_chain;
    QPointer<JobChain> m_namingChain;
    QTimer *m_timer = nullptr;
    QTimer *m_bridgeTimer = nullptr;
    bool m_saveBlocked = false;
    struct SaveSlot;
    std::shared_ptr<SaveSlot> m_saveSlot;
    SaveSlot &saveSlot();
    quint64 m_saveNumber = 0;
    std::deque<std::pair<quint64, std::function<void(bool)>>> m_saveWaiters;
    QMap<QUuid, quint64> m_offsetsQueued;
    QMap<QUuid, QList<quint64>> m_eventHolds;
    bool m_started = false;
};
