#pragma once

#include "Secrets/SecretsStore.h"

#include <QObject>

#include <memory>

class AgentChannels;
class AppBrowsers;
class AppCommandServices;
class AgentSettings;
class AppTerminals;
class AppTurnSteps;
class Attention;
class AttentionNotices;
class AppStore;
class BudgetOwner;
class CopyPreparation;
class DemoMode;
class PageAudits;
class PhoneRoutes;
class PreviewManager;
class StepPictures;
class StorePhoneSource;
class StoreProjectMemory;
class TaskRequests;
class TerminalManager;
class TurnEnds;
class WallpaperLoader;

// Plugs the services the store calls (terminals and persistent sessions,
// agent detection, plans, the Maestro brief, the agent channels) into the
// store before it starts. The app creates one; tests may too, with their own
// data folder.
class AppServices : public QObject
{
    Q_OBJECT
public:
    AppServices(AppStore &store, TerminalManager &terminals, QObject *parent = nullptr);
    ~AppServices() override;

    AgentChannels &channels() { return *m_channels; }
    Attention &attention() { return *m_attention; }

    // The task terminals, installed for everyone while these services live.
    AppTerminals &terminals() { return *m_terminals; }

private:
    AppStore &m_store;
    SecretsStore m_secrets;
    std::unique_ptr<AppTerminals> m_terminals;
    std::unique_ptr<AgentChannels> m_channels;
    // Reaches the channels, so it goes first.
    std::unique_ptr<AppCommandServices> m_commandServices;
    Attention *m_attention = nullptr;
    std::unique_ptr<AttentionNotices> m_notices;
    // Installed for everyone while these services live; the turn ends reach
    // the channels' wake, so they go first.
    std::unique_ptr<CopyPreparation> m_copies;
    std::unique_ptr<AgentSettings> m_agentSettings;
    std::unique_ptr<TaskRequests> m_requests;
    std::unique_ptr<TurnEnds> m_turnEnds;
    std::unique_ptr<BudgetOwner> m_budgets;
    std::unique_ptr<StoreProjectMemory> m_memory;
    std::unique_ptr<AppTurnSteps> m_turnSteps;
    // The browsers reach the previews and their pictures, so they go last.
    std::unique_ptr<PreviewManager> m_previews;
    std::unique_ptr<StepPictures> m_pictures;
    std::unique_ptr<AppBrowsers> m_browsers;
    // The pages' accessibility check, as the browser's commands reach it.
    std::unique_ptr<PageAudits> m_audits;
    // The demonstration, the store's to start and stop.
    std::unique_ptr<DemoMode> m_demo;
    // The phone API's data source and routes, which the phone server uses.
    std::unique_ptr<StorePhoneSource> m_phoneSource;
    std::unique_ptr<PhoneRoutes> m_phoneRoutes;
    // The main panel's backdrop, following the wallpaper settings.
    std::unique_ptr<WallpaperLoader> m_wallpaper;
};
