/*
 * Carries the store's service calls to the functions a test sets on its FakeStoreServices. A
 * single Services object per fake implements eight of the store's interfaces, and three small
 * DueWork members cover the rest of the tick. Each looks its function up at call time, so a test
 * may set or replace one before or after installing. The install methods put pointers to these
 * objects into the store's slots, and the free accessors at the end find the store's fake, install
 * one group or all of them, and return it for setting up.
 */
#include "support/FakeStoreServices.h"

#include "Foundation/AttachedState.h"

// What the store calls, answered from the fake's functions (or the "none"
// default while a function is unset).
struct FakeStoreServices::Services final : StoreAlerts,
                                           TaskChecks,
                                           CodexPolling,
                                           AgentBridge,
                                           AgentAccounts,
                                           TaskBrowsers,
                                           StoreLooks,
                                           StoreDemo
{
    // Three slots take a DueWork, and its single run() could not tell them apart on Services
    // itself, so each gets its own object bound to its own function.
    class Due final : public DueWork
    {
    public:
        // The argument has to be a lasting std::function<void()> such as a field of the fake; a
        // callable of another type would convert to a temporary and leave the reference dangling.
        explicit Due(const std::function<void()> &work) : m_work(work) {}
        void run() override
        {
            if (m_work)
                m_work();
        }

    private:
        // A reference, not a copy: it is bound while the fake is being built and its functions are
        // still empty, so a copy would stay empty whatever the test sets later.
        const std::function<void()> &m_work;
    };

    explicit Services(FakeStoreServices &fake)
        : f(fake)
        , schedules(fake.runDueSchedules)
        , budgets(fake.checkBudgets)
        , pullRequests(fake.watchPullRequests)
    {
    }

    FakeStoreServices &f;
    Due schedules;
    Due budgets;
    Due pullRequests;

    void playChime(ChimeKind kind, bool enabled, QDateTime now) override
    {
        if (f.playChime)
            f.playChime(kind, enabled, now);
    }
    void notifyRequested(const Decision &d, const std::optional<TaskItem> &t, const QString &agent,
                         std::optional<QUuid> viewing) override
    {
        if (f.notifyRequested)
            f.notifyRequested(d, t, agent, viewing);
    }
    void notifyResolved(const QList<QUuid> &ids) override
    {
        if (f.notifyResolved)
            f.notifyResolved(ids);
    }
    void notifyFlashed(const IslandFlash &flash, const std::optional<TaskItem> &t, const QString &agent,
                       std::optional<QUuid> viewing) override
    {
        if (f.notifyFlashed)
            f.notifyFlashed(flash, t, agent, viewing);
    }
    // Keeps "no answer" apart from "no": a set function that returns false gives a filled optional
    // holding false, while an unset one gives nullopt.
    std::optional<bool> claimFirstMerge(QDateTime now) override
    {
        if (!f.claimFirstMerge)
            return std::nullopt;
        return f.claimFirstMerge(now);
    }

    void readEvents(const TaskItem &task) override
    {
        if (f.readEvents)
            f.readEvents(task);
    }
    void checkIdle(const TaskItem &task) override
    {
        if (f.checkIdle)
            f.checkIdle(task);
    }
    void checkTrustPrompt(const TaskItem &task) override
    {
        if (f.checkTrustPrompt)
            f.checkTrustPrompt(task);
    }
    // The check comes first because calling an empty std::function throws std::bad_function_call;
    // unset therefore means false.
    bool pollCodex(const TaskItem &task) override { return f.pollCodex && f.pollCodex(task); }
    void pollBridge() override
    {
        if (f.pollBridge)
            f.pollBridge();
    }
    void deliverWakes() override
    {
        if (f.deliverWakes)
            f.deliverWakes();
    }
    void writeHookScript() override
    {
        if (f.writeHookScript)
            f.writeHookScript();
    }

    AgentSearch detectAgents() override { return f.detectAgents ? f.detectAgents() : AgentSearch(); }
    PlanInfo detectPlan(const AgentProfile &profile) override
    {
        return f.detectPlan ? f.detectPlan(profile) : PlanInfo();
    }
    std::optional<UsageInfo> readUsage(const AgentProfile &profile) override
    {
        return f.readUsage ? f.readUsage(profile) : std::nullopt;
    }
    QString maestroBrief(const Project &project, const QList<AgentProfile> &profiles,
                         const std::optional<AgentProfile> &maestro) override
    {
        return f.maestroBrief ? f.maestroBrief(project, profiles, maestro) : QString();
    }
    void writeStatusLineScript() override
    {
        if (f.writeStatusLineScript)
            f.writeStatusLineScript();
    }

    void stopPreview(QUuid task) override
    {
        if (f.stopPreview)
            f.stopPreview(task);
    }
    void closeBrowserTask(QUuid task) override
    {
        if (f.closeBrowserTask)
            f.closeBrowserTask(task);
    }
    // The result says whether a browser took the answer, not what was decided: with a function set
    // it is true even when approve is false.
    bool answerBrowse(const Decision &decision, bool approve, bool always) override
    {
        if (!f.answerBrowse)
            return false;
        f.answerBrowse(decision, approve, always);
        return true;
    }

    void reloadWallpaper() override
    {
        if (f.reloadWallpaper)
            f.reloadWallpaper();
    }
    // Depends on startDemo alone; setting only stopDemo still reports no demonstration.
    bool hasDemo() const override { return static_cast<bool>(f.startDemo); }
    void startDemo() override
    {
        if (f.startDemo)
            f.startDemo();
    }
    void stopDemo() override
    {
        if (f.stopDemo)
            f.stopDemo();
    }
    bool generatesAvatars() const override { return static_cast<bool>(f.generateAvatar); }
    // Calls without a check, so it may only be reached once generatesAvatars() has answered true;
    // an empty function throws here.
    QByteArray generateAvatar(const QString &prompt, const QString &codexCommand) override
    {
        return f.generateAvatar(prompt, codexCommand);
    }
    QString avatarPrompt(const AgentProfile &profile) override
    {
        return f.avatarPrompt ? f.avatarPrompt(profile) : QString();
    }
    QString galleryAvatar(const QString &name) override { return f.galleryAvatar ? f.galleryAvatar(name) : QString(); }
    void dropAvatarCache(const QString &path) override
    {
        if (f.dropAvatarCache)
            f.dropAvatarCache(path);
    }
};

// Services binds references to the fake's functions, which already exist at this point because
// m_services is declared after them. That order also destroys Services before the functions it
// refers to.
FakeStoreServices::FakeStoreServices()
    : m_services(std::make_unique<Services>(*this))
{
}

// Defaulted here rather than in the header, where Services is only declared: unique_ptr needs the
// complete type to delete it.
FakeStoreServices::~FakeStoreServices() = default;

// The slot receives a plain pointer while the fake keeps ownership, so the fake has to live as
// long as the store may call through it. The same holds for the other install methods.
void FakeStoreServices::installAlerts(AppStore &store)
{
    store.services().alerts.install(m_services.get());
}

void FakeStoreServices::installTick(AppStore &store)
{
    StoreServices &s = store.services();
    s.checks.install(m_services.get());
    s.codex.install(m_services.get());
    s.bridge.install(m_services.get());
    s.schedules.install(&m_services->schedules);
    s.budgets.install(&m_services->budgets);
    s.pullRequests.install(&m_services->pullRequests);
}

void FakeStoreServices::installAccounts(AppStore &store)
{
    store.services().accounts.install(m_services.get());
}

void FakeStoreServices::installBrowsers(AppStore &store)
{
    store.services().browsers.install(m_services.get());
}

// Faking the looks also takes over the demonstration slot, so hasDemo() answers false until
// startDemo is set, even if another demonstration was installed earlier.
void FakeStoreServices::installLooks(AppStore &store)
{
    store.services().looks.install(m_services.get());
    store.services().demo.install(m_services.get());
}

namespace {

// Later calls for the same store reach the same object, so functions set through fakeAlerts() are
// still set after a call to fakeTick().
FakeStoreServices &fakeOf(AppStore &store)
{
    return attachedState<FakeStoreServices>(store);
}

} // namespace

// Calling this or a narrower accessor again only reinstalls the pointers; it does not reset
// functions the test has already set.
FakeStoreServices &fakeServices(AppStore &store)
{
    FakeStoreServices &fake = fakeOf(store);
    fake.installAlerts(store);
    fake.installTick(store);
    fake.installAccounts(store);
    fake.installBrowsers(store);
    fake.installLooks(store);
    return fake;
}

FakeStoreServices &fakeAlerts(AppStore &store)
{
    FakeStoreServices &fake = fakeOf(store);
    fake.installAlerts(store);
    return fake;
}

FakeStoreServices &fakeTick(AppStore &store)
{
    FakeStoreServices &fake = fakeOf(store);
    fake.installTick(store);
    return fake;
}

FakeStoreServices &fakeAccounts(AppStore &store)
{
    FakeStoreServices &fake = fakeOf(store);
    fake.installAccounts(store);
    return fake;
}

FakeStoreServices &fakeBrowsers(AppStore &store)
{
    FakeStoreServices &fake = fakeOf(store);
    fake.installBrowsers(store);
    return fake;
}

FakeStoreServices &fakeLooks(AppStore &store)
{
    FakeStoreServices &fake = fakeOf(store);
    fake.installLooks(store);
    return fake;
}
