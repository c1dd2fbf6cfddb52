#pragma once

// What the store calls in the services around it, one interface per service:
// the chimes and notifications, the tick's checks, the agents' bridge, the
// agent accounts, the browsers and the looks (the task terminals are reached
// through Terminals). The store holds one slot per service; until the area
// that owns a service installs its implementation, the slot answers with a
// harmless "none" (nothing happens, nothing is found). The store only ever
// calls through these slots, so it builds and tests on its own.

#include "Store/LiveRecords.h"

#include "Agents/AgentSearch.h"
#include "Model/AgentKind.h"
#include "Model/AgentProfile.h"
#include "Model/Project.h"
#include "Model/TaskItem.h"
#include "Model/UsageInfo.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <functional>

#include <optional>

enum class ChimeKind { done, attention, step };

// Sounds and desktop notifications.
class StoreAlerts
{
public:
    virtual ~StoreAlerts() = default;
    virtual void playChime(ChimeKind kind, bool enabled, QDateTime now) = 0;
    virtual void notifyRequested(const Decision &decision, const std::optional<TaskItem> &task,
                                 const QString &agent, std::optional<QUuid> viewing) = 0;
    virtual void notifyResolved(const QList<QUuid> &decisions) = 0;
    virtual void notifyFlashed(const IslandFlash &flash, const std::optional<TaskItem> &task, const QString &agent,
                               std::optional<QUuid> viewing) = 0;
    // True for the first merge of the calendar day; none leaves the answer
    // to the store's own rule.
    virtual std::optional<bool> claimFirstMerge(QDateTime now) = 0;
};

// What the one-second tick looks at on each task: hook events, an idle or
// busy screen, a folder-trust question.
class TaskChecks
{
public:
    virtual ~TaskChecks() = default;
    virtual void readEvents(const TaskItem &task) = 0;
    virtual void checkIdle(const TaskItem &task) = 0;
    virtual void checkTrustPrompt(const TaskItem &task) = 0;
};

// The tick's reading of a task's Codex session log: true while the log is
// followed (the screen is then not watched for idleness).
class CodexPolling
{
public:
    virtual ~CodexPolling() = default;
    virtual bool pollCodex(const TaskItem &task) = 0;
};

// The agents' side of the app: the request and approval folders (polled
// every quarter second, and at once when a watched one changes), the
// Maestro's queued reports (every tick) and the hook script the agents run.
class AgentBridge
{
public:
    virtual ~AgentBridge() = default;
    virtual void pollBridge() = 0;
    virtual void deliverWakes() = 0;
    virtual void writeHookScript() = 0;
};

// Work the tick runs when it is due: the schedules, the budgets, the pull
// requests (each its own slot).
class DueWork
{
public:
    virtual ~DueWork() = default;
    virtual void run() = 0;
};

// Agent accounts: detection, plan and usage reading, the Maestro's brief.
class AgentAccounts
{
public:
    struct PlanInfo
    {
        std::optional<QString> plan;
        std::optional<QString> account;
    };

    virtual ~AgentAccounts() = default;
    // On a worker thread (detection runs login shells).
    virtual AgentSearch detectAgents() = 0;
    // A quick file read.
    virtual PlanInfo detectPlan(const AgentProfile &profile) = 0;
    // The plan usage of one account, read from local files on a worker
    // thread; none when unknown.
    virtual std::optional<UsageInfo> readUsage(const AgentProfile &profile) = 0;
    // The text of a Maestro's instruction files; empty writes nothing.
    virtual QString maestroBrief(const Project &project, const QList<AgentProfile> &profiles,
                                 const std::optional<AgentProfile> &maestro) = 0;
    // The status-line script that keeps each account's plan limits.
    virtual void writeStatusLineScript() = 0;
};

// Previews and browsers of the tasks.
class TaskBrowsers
{
public:
    virtual ~TaskBrowsers() = default;
    virtual void stopPreview(QUuid task) = 0;
    virtual void closeBrowserTask(QUuid task) = 0;
    // Refuses or allows a pending browse question; false when no browser
    // takes it (the store then only drops the question).
    virtual bool answerBrowse(const Decision &decision, bool approve, bool always) = 0;
};

// The demonstration: sample records played on this store.
class StoreDemo
{
public:
    virtual ~StoreDemo() = default;
    // False while this build has no demonstration (its controls then hide).
    virtual bool hasDemo() const = 0;
    // Stops any demonstration and plays the story from its start.
    virtual void startDemo() = 0;
    // Stops the story and removes every sample record; harmless when none runs.
    virtual void stopDemo() = 0;
};

// Wallpaper and avatars.
class StoreLooks
{
public:
    virtual ~StoreLooks() = default;
    virtual void reloadWallpaper() = 0;
    // False while avatars cannot be generated in this build.
    virtual bool generatesAvatars() const = 0;
    // Generation through the Codex command line: blocking, run on a worker;
    // failures are thrown as std::exception.
    virtual QByteArray generateAvatar(const QString &prompt, const QString &codexCommand) = 0;
    virtual QString avatarPrompt(const AgentProfile &profile) = 0;
    // A gallery avatar's file; empty when there is none by that name.
    virtual QString galleryAvatar(const QString &name) = 0;
    virtual void dropAvatarCache(const QString &path) = 0;
};

// One service as the store holds it: the installed implementation while the
// object it lives in (when given) is alive, otherwise the "none" one.
template<class Service>
class ServiceSlot
{
public:
    explicit ServiceSlot(Service &none)
        : m_none(&none)
    {
    }

    // Installs `service`; with `lifetime`, only while that object lives.
    // Null installs "none" again.
    void install(Service *service, QObject *lifetime = nullptr)
    {
        m_service = service;
        m_guarded = lifetime != nullptr;
        m_lifetime = lifetime;
    }

    Service &get() const
    {
        if (!m_service || (m_guarded && !m_lifetime))
            return *m_none;
        return *m_service;
    }
    Service *operator->() const { return &get(); }

private:
    Service *m_none;
    Service *m_service = nullptr;
    bool m_guarded = false;
    QPointer<QObject> m_lifetime;
};

struct StoreServices
{
    StoreServices();

    ServiceSlot<StoreAlerts> alerts;
    ServiceSlot<TaskChecks> checks;
    ServiceSlot<CodexPolling> codex;
    ServiceSlot<AgentBridge> bridge;
    ServiceSlot<DueWork> schedules;
    ServiceSlot<DueWork> budgets;
    ServiceSlot<DueWork> pullRequests;
    ServiceSlot<AgentAccounts> accounts;
    ServiceSlot<TaskBrowsers> browsers;
    ServiceSlot<StoreLooks> looks;
    ServiceSlot<StoreDemo> demo;
};
