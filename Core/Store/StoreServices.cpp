/*
 * Supplies a do-nothing implementation for each service interface and binds every slot to one when
 * StoreServices is built. A call through a slot therefore has an object to land on before anything
 * is installed, and again after an installed service's lifetime object is gone. The instances hold
 * no state, so all StoreServices objects share them.
 */
#include "Store/StoreServices.h"

#include <functional>

namespace {

// The services before anything is installed: nothing happens, nothing is
// found.

class NoAlerts final : public StoreAlerts
{
public:
    void playChime(ChimeKind, bool, QDateTime) override {}
    void notifyRequested(const Decision &, const std::optional<TaskItem> &, const QString &,
                         std::optional<QUuid>) override
    {
    }
    void notifyResolved(const QList<QUuid> &) override {}
    void notifyFlashed(const IslandFlash &, const std::optional<TaskItem> &, const QString &,
                       std::optional<QUuid>) override
    {
    }
    // None, not false: false would claim that the day's first merge had already happened.
    std::optional<bool> claimFirstMerge(QDateTime) override { return std::nullopt; }
};

class NoChecks final : public TaskChecks
{
public:
    void readEvents(const TaskItem &) override {}
    void checkIdle(const TaskItem &) override {}
    void checkTrustPrompt(const TaskItem &) override {}
};

class NoCodex final : public CodexPolling
{
public:
    // False keeps the tick watching the screen for idleness, since no log is followed.
    bool pollCodex(const TaskItem &) override { return false; }
};

class NoBridge final : public AgentBridge
{
public:
    void pollBridge() override {}
    void deliverWakes() override {}
    void writeHookScript() override {}
};

class NoWork final : public DueWork
{
public:
    void run() override {}
};

class NoAccounts final : public AgentAccounts
{
public:
    AgentSearch detectAgents() override { return AgentSearch(); }
    PlanInfo detectPlan(const AgentProfile &) override { return PlanInfo(); }
    std::optional<UsageInfo> readUsage(const AgentProfile &) override { return std::nullopt; }
    QString maestroBrief(const Project &, const QList<AgentProfile> &, const std::optional<AgentProfile> &) override
    {
        return QString();
    }
    void writeStatusLineScript() override {}
};

class NoBrowsers final : public TaskBrowsers
{
public:
    void stopPreview(QUuid) override {}
    void closeBrowserTask(QUuid) override {}
    // False tells the store that no browser took the answer, so it drops the question itself.
    bool answerBrowse(const Decision &, bool, bool) override { return false; }
};

class NoLooks final : public StoreLooks
{
public:
    void reloadWallpaper() override {}
    bool generatesAvatars() const override { return false; }
    // Throws because the interface reports failure by exception; empty bytes would pass for a
    // generated picture. std::bad_function_call derives from std::exception, so a handler for that
    // type catches it.
    QByteArray generateAvatar(const QString &, const QString &) override { throw std::bad_function_call(); }
    QString avatarPrompt(const AgentProfile &) override { return QString(); }
    QString galleryAvatar(const QString &) override { return QString(); }
    void dropAvatarCache(const QString &) override {}
};

// Slots keep plain pointers to these objects, so they have static storage and outlive any one
// store.
NoAlerts noAlerts;
NoChecks noChecks;
NoCodex noCodex;
NoBridge noBridge;
NoWork noWork;
NoAccounts noAccounts;
NoBrowsers noBrowsers;
NoLooks noLooks;

class NoDemo final : public StoreDemo
{
public:
    bool hasDemo() const override { return false; }
    void startDemo() override {}
    void stopDemo() override {}
};

NoDemo noDemo;

} // namespace

// The three due-work slots share one instance but stay separate slots, so installing a service in
// one leaves the other two doing nothing.
StoreServices::StoreServices()
    : alerts(noAlerts)
    , checks(noChecks)
    , codex(noCodex)
    , bridge(noBridge)
    , schedules(noWork)
    , budgets(noWork)
    , pullRequests(noWork)
    , accounts(noAccounts)
    , browsers(noBrowsers)
    , looks(noLooks)
    , demo(noDemo)
{
}
