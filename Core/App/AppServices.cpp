/*
 * Fills in the tables of functions through which the store, the agent commands, the task lifecycle
 * and the attention code reach terminals, sessions and each other. The constructor does nearly all
 * of it in a fixed order: terminals first, then the channels, then attention, which is handed
 * those channels, and last the lifecycle and turn hooks. Afterwards control arrives through the
 * stored lambdas. Many of them capture `this` or the store by reference, so both must be alive
 * whenever one is called.
 */
#include "App/AppServices.h"

#include "Agents/AgentDetector.h"
#include "Agents/LaunchSpec.h"
#include "Agents/MaestroBrief.h"
#include "Agents/PlanDetector.h"
#include "Attention/Attention.h"
#include "Attention/AttentionHooks.h"
#include "Attention/Inbox.h"
#include "Channels/AgentChannels.h"
#include "Channels/HookInstaller.h"
#include "Channels/RequestBridge.h"
#include "Foundation/Paths.h"
#include "Intake/RequestIntake.h"
#include "Lifecycle/LifecycleServices.h"
#include "Lifecycle/LifecycleWiring.h"
#include "Lifecycle/TaskCreation.h"
#include "Sessions/PTYSessions.h"
#include "Steps/StepJobs.h"
#include "Steps/Transcript.h"
#include "Store/AppStore.h"
#include "Terminal/TerminalManager.h"
#include "Usage/UsageReader.h"

#include <QPointer>

#include <unistd.h>

AppServices::AppServices(AppStore &store, TerminalManager &terminals, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_terminals(terminals)
{
    // A reference, so the assignments below land in the store's own table; a copy would leave the
    // store without them.
    StoreServices &s = store.services();

    // Terminals and persistent sessions.
    m_terminals.setDataRoot(Paths::root());
    m_terminals.setToolFolder(Paths::bin());
    TerminalManager::Sessions sessions;
    // Asked again on each call instead of being stored once, so a change in the session setting or
    // folder is noticed.
    sessions.usable = [this] { return sessionsUsable(); };
    sessions.binary = [] { return PTYSessions::binary().value_or(QString()); };
    sessions.socket = [](const QUuid &id) { return PTYSessions::socket(id, Paths::root()); };
    sessions.answers = [](const QString &path) {
        // Being able to connect is the whole test. The descriptor belongs to this code, so it is
        // closed at once; otherwise each probe would leak one.
        const std::optional<int> fd = PTYSessions::connect(path);
        if (!fd)
            return false;
        ::close(*fd);
        return true;
    };
    sessions.end = [](const QString &path) { PTYSessions::endSession(path); };
    sessions.liveIds = [] { return PTYSessions::liveIDs(Paths::root()); };
    m_terminals.setSessions(std::move(sessions));

    s.closeTerminal = [this](QUuid id) { m_terminals.close(id); };
    s.applyTerminalAppearance = [this] { m_terminals.applyAppearance(); };
    s.setTerminalFontSize = [this](double size) { m_terminals.setFontSize(size); };
    s.markTerminalDead = [this](QUuid id) { m_terminals.markDead(id); };
    s.liveSessionIDs = [this] {
        // With sessions unusable the answer is an empty set, and the session folder is not read.
        if (!sessionsUsable())
            return QSet<QUuid>();
        const QList<QUuid> ids = PTYSessions::liveIDs(Paths::root());
        return QSet<QUuid>(ids.begin(), ids.end());
    };
    s.reattachSessions = [this](const QList<TaskItem> &tasks) { return reattachSessions(tasks); };
    s.installTerminalCallbacks = [this] { installTerminalCallbacks(); };

    // Agent accounts.
    s.detectAgents = [] {
        QList<StoreServices::FoundAgent> found;
        for (const AgentDetector::Found &f : AgentDetector::detect())
            found.append({f.kind, f.version});
        return found;
    };
    s.detectPlan = [](const AgentProfile &profile) {
        const PlanDetector::Info info = PlanDetector::detect(profile.kind, profile.configDir);
        return StoreServices::PlanInfo{info.plan, info.account};
    };
    // The status-line script keeps each Claude account's last plan limits
    // in the data folder; usage is read back from there.
    s.writeStatusLineScript = [] { UsageReader::writeScript(); };
    s.readUsage = [](const AgentProfile &profile) { return UsageReader::read(profile.kind, profile.configDir); };
    s.maestroBrief = [](const Project &project, const QList<AgentProfile> &profiles,
                        const std::optional<AgentProfile> &maestro) {
        return MaestroBrief::markdown(project, profiles, maestro);
    };

    // Hooks, approvals and the command bridge.
    m_channels = std::make_unique<AgentChannels>(store, Paths::rpc(), Paths::approvals());
    // The channels must exist before this point: the command services filled in below live inside
    // them, and attention receives their pointer later.
    m_channels->install();
    CommandServices &cmd = m_channels->commands().services();
    cmd.isRunning = [this](const QUuid &id) { return m_terminals.isRunning(id); };
    cmd.reopen = [this](const QUuid &id) {
        // The task is looked up at call time, so an id the store no longer knows does nothing. The
        // terminal needs only the id and the worktree.
        if (const std::optional<TaskItem> task = m_store.task(id))
            m_terminals.reopen(TerminalTask{task->id, task->worktree});
    };
    cmd.submit = [this](QString text, QUuid id) { return m_terminals.submit(std::move(text), id); };
    cmd.tail = [this](const QUuid &id, int lines) { return m_terminals.tail(id, lines); };
    cmd.makeTask = [store = &m_store](CommandServices::NewTask request) {
        return TaskCreation::makeTask(store, request.project, request.title, request.profile.kind, request.profile,
                                      request.prompt, request.parentID, std::nullopt, false);
    };
    // Requests from outside the window, and the status text.
    cmd.newRequest = [this](QJsonObject args) {
        return RequestIntake::newRequest(&m_store, std::move(args), [this](const QString &name) {
            // Profile names are resolved by the channels' own commands, so a request from outside
            // the window and an agent's command read a name alike.
            return m_channels->commands().resolveProfile(name);
        });
    };
    cmd.statusSummary = [this](std::optional<QUuid> project) {
        return RequestIntake::statusSummary(m_store, project);
    };
    cmd.lastAssistantText = [](const QString &path, int maxChars) {
        return Transcript::lastAssistantText(path, maxChars);
    };
    // What agents read back never shows a project's secret values.
    cmd.redact = [this](const QString &text, const QUuid &project) {
        // The secrets are keyed by the project id without braces, so "{1234...}" is looked up as
        // "1234...".
        return SecretsStore::redact(text, m_secrets.environment(project.toString(QUuid::WithoutBraces)));
    };

    // Task state from hook events, decisions, notifications, toasts, sounds.
    m_attention = new Attention(&store, &terminals, &Inbox::shared(), this);
    m_attention->useChannels(m_channels.get());

    // Tasks, projects and steps.
    Lifecycle::install(store, terminals);
    // Fetched after `install`, so the two assignments below replace or wrap what is in the table
    // once it has run.
    LifecycleServices &life = Lifecycle::services();
    life.installHooks = [](const QString &folder, bool allowVarnelCLI, bool team,
                           const std::optional<QString> &claudeConfigDir) {
        HookInstaller::install(folder, allowVarnelCLI, team, claudeConfigDir);
    };
    // A new copy also gets its own request folder for the varnel tool.
    life.prepareCopy = [shareOnly = life.prepareCopy](const Project &project, const QString &worktree) {
        // `shareOnly` is a copy of the earlier `prepareCopy`, taken before the assignment replaces
        // it. Calling `life.prepareCopy` here instead would make the function call itself without
        // end. The earlier step may be unset, hence the test.
        if (shareOnly)
            shareOnly(project, worktree);
        RequestBridge::prepareAgentFolder(worktree);
    };

    AttentionHooks &hooks = attentionHooks();
    // Capturing the `store` parameter by reference binds to the store object itself, so the hook
    // stays valid after the constructor returns, for as long as the store lives.
    hooks.finishAgentTurn = [&store](const QUuid &task, std::optional<QString> prompt,
                                     std::function<std::optional<QString>()> summary) {
        // `summary` is passed on as a function and not called here, so the step code decides if
        // and when to work it out.
        Steps::finishAgentTurn(store, task, prompt, std::move(summary));
    };
    hooks.snapshot = [&store](const QUuid &task, std::optional<QString> prompt, std::optional<QString> summary,
                              std::function<void()> then) {
        Steps::snapshot(store, task, TurnKind::auto_, prompt, summary, false,
                        [then = std::move(then)](std::optional<Turn>) {
                            // The saved turn is dropped because the hook's callback takes no
                            // argument. An empty `std::function` throws when called, so it is
                            // tested first.
                            if (then)
                                then();
                        });
    };
    hooks.lastAssistantText = [](const QString &path, int maxChars) {
        return Transcript::lastAssistantText(path, maxChars);
    };
}

// Defined here, where `AgentChannels` is a complete type; the header only declares it, and
// `unique_ptr` cannot delete an incomplete type.
AppServices::~AppServices() = default;

bool AppServices::sessionsUsable() const
{
    // All three must hold, and they are checked left to right: with sessions turned off, neither
    // the binary nor the folder is looked up.
    return PTYSessions::enabled() && PTYSessions::binary() && PTYSessions::directory();
}

void AppServices::installTerminalCallbacks()
{
    // A guarded pointer, copied into each callback: it turns null when the store is destroyed, and
    // a late terminal event is then ignored.
    QPointer<AppStore> store(&m_store);
    m_terminals.onLaunched = [store](const QUuid &id) {
        if (store)
            store->terminalLaunched(id);
    };
    m_terminals.onTerminated = [store](const QUuid &id) {
        if (store)
            store->terminalTerminated(id);
    };
    m_terminals.resolveLaunch = [store, this](const TerminalTask &t, const std::optional<QString> &prompt) {
        TerminalManager::Launch launch;
        // An unknown task or a vanished store yields a default `Launch` with no command line or
        // environment set here.
        if (!store)
            return launch;
        const std::optional<TaskItem> task = store->task(t.id);
        if (!task)
            return launch;
        // Built at each launch, so the command line and variables follow the task and secrets as
        // they are at that moment.
        const LaunchSpec spec = LaunchSpec::forTask(*store, *task, prompt, m_secrets);
        launch.commandLine = spec.command;
        launch.environment = spec.env;
        return launch;
    };
}

QList<QUuid> AppServices::reattachSessions(const QList<TaskItem> &tasks)
{
    QList<QUuid> attached;
    if (!sessionsUsable())
        return attached;
    QList<TaskItem> wanted;
    // Filled completely before the sweep below. With A live, B archived and C without a session,
    // it holds A and C, and the result is just A.
    QSet<QUuid> keep;
    for (const TaskItem &t : tasks) {
        if (t.archived || t.isDemo())
            continue;
        wanted.append(t);
        keep.insert(t.id);
    }
    const QString root = Paths::root();
    // The sweep comes before any attaching and needs the full set: a wanted task missing from
    // `keep` would have its session treated as unowned.
    PTYSessions::sweep(keep, root);
    for (const TaskItem &t : wanted) {
        const QString path = PTYSessions::socket(t.id, root);
        // The limit is in bytes, not characters: "é" is one `QString` character but two bytes in
        // UTF-8. A path of exactly the limit still passes.
        if (path.toUtf8().size() > PTYSessions::kMaxSocketPathBytes)
            continue;
        const std::optional<int> fd = PTYSessions::connect(path);
        if (!fd)
            continue;
        ::close(*fd);
        // Reached only when the socket answered, so a task whose session is gone gets no terminal
        // from this loop.
        m_terminals.view(TerminalTask{t.id, t.worktree});
        attached.append(t.id);
    }
    return attached;
}
