#pragma once

// The services the store calls, faked for a test: every entry is a function
// the test may set, starting as the same harmless default as the store's
// "none" services (an unset claimFirstMerge leaves the answer to the store's
// own rule; an unset answerBrowse, startDemo or generateAvatar means there
// is no browser, demonstration or avatar generation). One fake per store,
// made on first use; each accessor installs the fake for its group of
// services only, over what was installed before, so a test fakes what it
// sets and keeps the real services it installed for the rest.

#include "Store/AppStore.h"
#include "Store/StoreServices.h"

#include <functional>
#include <memory>

class FakeStoreServices final
{
public:
    FakeStoreServices();
    ~FakeStoreServices();

    // Chimes and notifications.
    std::function<void(ChimeKind, bool enabled, QDateTime now)> playChime;
    std::function<void(const Decision &, const std::optional<TaskItem> &, const QString &agent,
                       std::optional<QUuid> viewing)>
        notifyRequested;
    std::function<void(const QList<QUuid> &)> notifyResolved;
    std::function<void(const IslandFlash &, const std::optional<TaskItem> &, const QString &agent,
                       std::optional<QUuid> viewing)>
        notifyFlashed;
    std::function<bool(QDateTime now)> claimFirstMerge;

    // The tick's work.
    std::function<void(const TaskItem &)> readEvents;
    std::function<bool(const TaskItem &)> pollCodex;
    std::function<void(const TaskItem &)> checkIdle;
    std::function<void(const TaskItem &)> checkTrustPrompt;
    std::function<void()> pollBridge;
    std::function<void()> deliverWakes;
    std::function<void()> writeHookScript;
    std::function<void()> runDueSchedules;
    std::function<void()> checkBudgets;
    std::function<void()> watchPullRequests;

    // Agent accounts.
    std::function<AgentSearch()> detectAgents;
    std::function<AgentAccounts::PlanInfo(const AgentProfile &)> detectPlan;
    std::function<std::optional<UsageInfo>(const AgentProfile &)> readUsage;
    std::function<QString(const Project &, const QList<AgentProfile> &, const std::optional<AgentProfile> &)>
        maestroBrief;
    std::function<void()> writeStatusLineScript;

    // Browsers.
    std::function<void(QUuid)> stopPreview;
    std::function<void(QUuid)> closeBrowserTask;
    std::function<void(const Decision &, bool approve, bool always)> answerBrowse;

    // Looks, and the demonstration (installed with them).
    std::function<void()> reloadWallpaper;
    std::function<void()> startDemo;
    std::function<void()> stopDemo;
    std::function<QByteArray(const QString &prompt, const QString &codexCommand)> generateAvatar;
    std::function<QString(const AgentProfile &)> avatarPrompt;
    std::function<QString(const QString &name)> galleryAvatar;
    std::function<void(const QString &path)> dropAvatarCache;

    // Installs the groups on the store.
    void installAlerts(AppStore &store);
    void installTick(AppStore &store);
    void installAccounts(AppStore &store);
    void installBrowsers(AppStore &store);
    void installLooks(AppStore &store);

private:
    struct Services;
    std::unique_ptr<Services> m_services;
};

// The store's fake, its groups installed as named.
FakeStoreServices &fakeServices(AppStore &store); // every group
FakeStoreServices &fakeAlerts(AppStore &store);
FakeStoreServices &fakeTick(AppStore &store);
FakeStoreServices &fakeAccounts(AppStore &store);
FakeStoreServices &fakeBrowsers(AppStore &store);
FakeStoreServices &fakeLooks(AppStore &store);
