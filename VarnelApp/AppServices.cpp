#include "AppServices.h"

#include "App/AppAccounts.h"
#include "App/AppTerminals.h"
#include "App/AppTurnSteps.h"

#include "Attention/Attention.h"
#include "Attention/Inbox.h"
#include "Chat/CodexFollower.h"
#include "Delivery/Deliver.h"
#include "Delivery/PullRequestFollowUp.h"
#include "Delivery/PullRequestShots.h"
#include "Channels/AgentChannels.h"
#include "Channels/AppCommands.h"
#include "Channels/ClaudeHookSettings.h"
#include "Channels/RequestBridge.h"
#include "Foundation/Paths.h"
#include "Intake/RequestIntake.h"
#include "Lifecycle/LifecycleWiring.h"
#include "Lifecycle/TaskCreation.h"
#include "Steps/Transcript.h"
#include "Store/AppStore.h"
#include "Store/StatusChanges.h"
#include "Team/AccountChoice.h"
#include "Team/ProjectMemory.h"
#include "Team/TaskBudgets.h"
#include "Team/TeamCopyPreparation.h"
#include "Team/TeamTaskRequests.h"
#include "Team/TeamTurnEnds.h"

AppServices::AppServices(AppStore &store, TerminalManager &terminals, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    // Terminals and persistent sessions: the ones everyone reaches.
    m_terminals = std::make_unique<AppTerminals>(store, terminals, m_secrets);
    Terminals::install(m_terminals.get());

    // Agent accounts.
    store.services().accounts.install(&AppAccounts::shared());

    // Hooks, approvals and the command bridge.
    m_channels = std::make_unique<AgentChannels>(store, Paths::rpc(), Paths::approvals());
    m_channels->install();
    AppCommands::install([this](QString command, QJsonObject args) {
        return m_channels->handleCommand(std::move(command), std::move(args), std::nullopt);
    });
    CommandServices &cmd = m_channels->commands().services();
    cmd.makeTask = [store = &m_store](CommandServices::NewTask request) {
        return TaskCreation::makeTask(store, request.project, request.title, request.profile.kind, request.profile,
                                      request.prompt, request.parentID, std::nullopt, false);
    };
    // Requests from outside the window, and the status text.
    cmd.newRequest = [this](QJsonObject args, std::optional<QUuid> ownProject) {
        return RequestIntake::newRequest(&m_store, std::move(args), ownProject, [this](const QString &name) {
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
        return SecretsStore::redact(text, m_secrets.environment(project.toString(QUuid::WithoutBraces)));
    };

    // Task state from hook events, decisions, notifications, toasts, sounds.
    m_attention = new Attention(&store, &Inbox::shared(), this);
    ApprovalOwner::install(m_channels.get());
    connect(&StatusChanges::of(store), &StatusChanges::statusChanged, m_attention, &Attention::statusChanged);
    // Codex sends no hook events: its session log moves its tasks instead.
    CodexFollower::install(&store);

    // Pull requests: screenshots in their body, and their follow-up.
    Deliver::setShotSection(&PRShots::section);
    PullRequestFollowUp::install(store, [attention = QPointer<Attention>(m_attention)](
                                            const TaskItem &task, const QString &title, const QString &body) {
        if (attention)
            attention->notifier()->info(task, title, body);
    });

    // Tasks, projects and steps.
    Lifecycle::install(store);
    // Every new task copy is readied on the git queue, and its env file
    // written there too, ahead of any step the task saves.
    m_copies = std::make_unique<TeamCopyPreparation>(store);
    CopyPreparation::install(m_copies.get());
    m_agentSettings = std::make_unique<ClaudeHookSettings>();
    AgentSettings::install(m_agentSettings.get());

    // Accounts near their plan limit, task budgets and the project memory.
    m_requests = std::make_unique<TeamTaskRequests>(store);
    TaskRequests::install(m_requests.get());
    AccountChoice::install(store, cmd);
    TaskBudgets::install(store);
    m_budgets = std::make_unique<TaskBudgetAnswers>(store);
    BudgetOwner::install(m_budgets.get());
    ProjectMemory::install(store, cmd);

    // Races and pipelines at the end of every agent turn (after the wake).
    m_turnEnds = std::make_unique<TeamTurnEnds>(store, &m_channels->wake());
    TurnEnds::install(m_turnEnds.get());

    // Steps and transcripts at the end of every agent turn.
    m_turnSteps = std::make_unique<AppTurnSteps>(store);
    TurnSteps::install(m_turnSteps.get());
}

AppServices::~AppServices()
{
    // The handler reaches the channels that go with this object.
    AppCommands::install({});
    PullRequestFollowUp::setNotify({});
}
