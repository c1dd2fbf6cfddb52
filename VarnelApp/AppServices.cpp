#include "AppServices.h"

#include "Foundation/ProcessRunner.h"

#include "App/AppAccounts.h"
#include "App/AppLooks.h"
#include "App/AppBrowsers.h"
#include "App/AppCommandServices.h"
#include "App/AppUsageTexts.h"
#include "App/AppTerminals.h"
#include "Terminal/TerminalManager.h"
#include "App/AppTurnSteps.h"

#include "Attention/Attention.h"
#include "Browser/BrowserTab.h"
#include "Browser/Browsers.h"
#include "Attention/Inbox.h"
#include "BrowserTools/A11yAudit.h"
#include "Chat/CodexFollower.h"
#include "Delivery/PullRequestFollowUp.h"
#include "Demo/DemoMode.h"
#include "Channels/AgentChannels.h"
#include "Channels/ClaudeHookSettings.h"
#include "Channels/RequestBridge.h"
#include "Foundation/Paths.h"
#include "Intake/LinkIntake.h"
#include "Lifecycle/LifecycleWiring.h"
#include "Palette/PaletteSearchHits.h"
#include "Phone/PhoneRoutes.h"
#include "Phone/StorePhoneSource.h"
#include "Preview/PreviewManager.h"
#include "Preview/StepPictures.h"
#include "Store/AppStore.h"
#include "Store/StatusChanges.h"
#include "Team/ProjectMemory.h"
#include "Team/TaskBudgets.h"
#include "Team/TeamCopyPreparation.h"
#include "Team/TeamTaskRequests.h"
#include "Team/TeamTurnEnds.h"
#include "Phone/PhoneServer.h"
#include "Wallpaper/WallpaperLoader.h"

#include <QCoreApplication>
#include <QTimer>

AppServices::AppServices(AppStore &store, TerminalManager &terminals, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    // Terminals and persistent sessions: the ones everyone reaches.
    m_terminals = std::make_unique<AppTerminals>(store, terminals, m_secrets);
    Terminals::install(m_terminals.get());
    // A terminal outside a persistent session ends with the app: with every
    // process its agent left behind.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, &terminals, [&terminals] { terminals.endDirectTerminals(); });
    // An avatar still being generated has no one to show it to after quit.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, app, [] { ProcessRunner::endThrowawayGroups(); });

    // Agent accounts.
    store.services().accounts.install(&AppAccounts::shared());
    // Avatar pictures and their generation.
    store.services().looks.install(&AppLooks::shared());

    // The main panel's backdrop and the appearance popover's import.
    m_wallpaper = std::make_unique<WallpaperLoader>(store);
    WallpaperLoader::setShared(m_wallpaper.get());

    // Hooks, approvals and the command bridge.
    m_channels = std::make_unique<AgentChannels>(store, Paths::rpc(), Paths::approvals());
    m_channels->install();
    // What the command set reaches of the app, and the app's own commands.
    m_commandServices = std::make_unique<AppCommandServices>(store, *m_channels, m_secrets);
    CommandServices &cmd = m_channels->commands().services();
    cmd.tasks = m_commandServices.get();
    cmd.requests = m_commandServices.get();
    // What agents read back never shows a project's secret values.
    cmd.secrets = m_commandServices.get();
    // The agents' `varnel browser`, on the task's own page.
    cmd.browser = m_commandServices.get();
    // The plan usage the agents' list and the spawn warning show.
    cmd.usage = &AppUsageTexts::shared();
    AppCommandRunner::install(m_commandServices.get());

    // Task state from hook events, decisions, notifications, toasts, sounds.
    m_attention = new Attention(&store, &Inbox::shared(), this);
    ApprovalOwner::install(m_channels.get());
    connect(&StatusChanges::of(store), &StatusChanges::statusChanged, m_attention, &Attention::statusChanged);
    // Codex sends no hook events: its session log moves its tasks instead.
    CodexFollower::install(&store);

    // Pull requests followed, a merged or closed one told through the notifier.
    m_notices = std::make_unique<AttentionNotices>(m_attention);
    PullRequestNotices::install(m_notices.get());
    PullRequestFollowUp::install(store);

    // Tasks, projects and steps.
    Lifecycle::install(store);
    // Every new task copy is readied on the git queue, and its env file
    // written there too, ahead of any step the task saves.
    m_copies = std::make_unique<TeamCopyPreparation>(store);
    CopyPreparation::install(m_copies.get());
    m_agentSettings = std::make_unique<ClaudeHookSettings>(&store, &m_channels->hookGuard());
    AgentSettings::install(m_agentSettings.get());

    // Accounts near their plan limit, task budgets and the project memory.
    m_requests = std::make_unique<TeamTaskRequests>(store);
    TaskRequests::install(m_requests.get());
    TaskBudgets::install(store);
    m_budgets = std::make_unique<TaskBudgetAnswers>(store);
    BudgetOwner::install(m_budgets.get());
    m_memory = std::make_unique<StoreProjectMemory>(store);
    cmd.memory = m_memory.get();

    // Races and pipelines at the end of every agent turn (after the wake).
    m_turnEnds = std::make_unique<TeamTurnEnds>(store, &m_channels->wake());
    TurnEnds::install(m_turnEnds.get());

    // Steps and transcripts at the end of every agent turn.
    m_turnSteps = std::make_unique<AppTurnSteps>(store);
    TurnSteps::install(m_turnSteps.get());

    // The task copies' sites, stopped on archive and at quit, and the
    // pictures of them after each saved step.
    m_previews = std::make_unique<PreviewManager>(store, m_secrets);
    // The sites an app killed before it could stop them still run.
    m_previews->endOrphans();
    connect(m_previews.get(), &PreviewManager::changed, &store, &AppStore::notePreviewChanged);
    m_pictures = std::make_unique<StepPictures>(*m_previews, [&store] { store.notePreviewChanged(); });
    m_browsers = std::make_unique<AppBrowsers>(store, *m_previews, *m_pictures, m_commandServices->browsers());
    TaskPreviews::install(m_previews.get());
    BrowserPreviews::install(m_browsers.get());
    store.services().browsers.install(m_browsers.get());
    StepFollowUps::install(m_browsers.get());
    // What the screens send to an agent (a page's context, its console
    // errors) goes the page notes' one road.
    BrowserNotes::install(&m_commandServices->browsers().notes());
    m_audits = std::make_unique<A11yAudits>();
    PageAudits::install(m_audits.get());
    BrowserFlows::install(&m_browsers->flows());
    // The browser screens reach the tab manager and the tabs by id.
    BrowserTabs::install(&m_commandServices->browsers());
    // The palette's searches of the conversations and of the code.
    PaletteSearchHits::install();
    m_demo = std::make_unique<DemoMode>(store);
    // The phone API answers from this store, through the app's own answer
    // and send paths.
    m_phoneSource = std::make_unique<StorePhoneSource>(store);
    m_phoneRoutes = std::make_unique<PhoneRoutes>(*m_phoneSource);
    PhoneServer::shared().setResponder(m_phoneRoutes.get());
    // A varnel://navegador link shows the general browser, with the link's
    // address in a new tab.
    LinkIntake::of(store).showBrowser = [&browsers = m_commandServices->browsers()](const std::optional<QUrl> &url) {
        BrowserManager &manager = browsers.manager();
        manager.showBrowser();
        if (!url)
            return;
        // A blank tab shown for the link takes its address.
        BrowserTab *shown = manager.selectedGeneralTab();
        if (shown && !shown->url() && !shown->pendingURL() && !shown->isLoading())
            shown->load(*url);
        else
            manager.newGeneralTab(url, true);
    };
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, m_previews.get(), [previews = m_previews.get()] {
            previews->stopAll();
            previews->waitForStops();
        });
    // The phone remote comes back on once launching is done when it was left
    // on, and closes its port and connections at quit.
    PhoneServer &phone = PhoneServer::shared();
    QTimer::singleShot(0, &phone, [&phone] { phone.startIfEnabled(); });
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, &phone, [&phone] { phone.finish(); });
}

AppServices::~AppServices()
{
    // A request still on its way gets the server's own refusal, never a
    // source that is gone.
    PhoneServer::shared().setResponder(nullptr);
    LinkIntake::of(m_store).showBrowser = nullptr;
    m_store.services().browsers.install(nullptr);
}
