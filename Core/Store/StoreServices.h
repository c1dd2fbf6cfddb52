#pragma once

// What the store calls in the services around it: the notifier and chime,
// previews and browsers, the agent channels, usage and plan detection,
// avatars and the demo (the task terminals are reached through Terminals). Each entry starts as a harmless
// do-nothing (or "nothing found") default; the application entry and the
// subsystems that own these services install the real ones. The store only
// ever calls through this table, so it builds and tests on its own.

#include "Store/LiveRecords.h"

#include "Agents/AgentSearch.h"
#include "Model/AgentKind.h"
#include "Model/AgentProfile.h"
#include "Model/Project.h"
#include "Model/TaskItem.h"
#include "Model/UsageInfo.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <functional>
#include <optional>


enum class ChimeKind { done, attention, step };

struct StoreServices
{
    // Attention: sounds and notifications.
    std::function<void(ChimeKind, bool enabled, QDateTime now)> playChime =
        [](ChimeKind, bool, QDateTime) {};
    std::function<void(const Decision &, const std::optional<TaskItem> &, const QString &agent,
                       std::optional<QUuid> viewing)>
        notifyRequested = [](const Decision &, const std::optional<TaskItem> &, const QString &,
                             std::optional<QUuid>) {};
    std::function<void(const QList<QUuid> &)> notifyResolved = [](const QList<QUuid> &) {};
    std::function<void(const TaskItem &, const QString &agent, const QString &text)>
        notifyFinished = [](const TaskItem &, const QString &, const QString &) {};
    std::function<void(const IslandFlash &, const std::optional<TaskItem> &, const QString &agent,
                       std::optional<QUuid> viewing)>
        notifyFlashed = [](const IslandFlash &, const std::optional<TaskItem> &, const QString &,
                           std::optional<QUuid>) {};
    // True for the first merge of the calendar day (the real rule is the
    // store's default; tests may replace it).
    std::function<bool(QDateTime now)> claimFirstMerge;

    // Previews and browsers.
    std::function<void(QUuid)> stopPreview = [](QUuid) {};
    std::function<void(QUuid)> closeBrowserTask = [](QUuid) {};
    // Refuses or allows a pending browse question; the default only drops
    // the question (there is no waiting browse command without a browser).
    std::function<void(const Decision &, bool approve, bool always)> answerBrowse;

    // Files the agents need in the data folder.
    std::function<void()> writeHookScript = [] {};
    std::function<void()> writeStatusLineScript = [] {};

    // Work of the one-second tick, per task and overall.
    std::function<void(const TaskItem &)> readEvents = [](const TaskItem &) {};
    std::function<bool(const TaskItem &)> pollCodex = [](const TaskItem &) { return false; };
    std::function<void(const TaskItem &)> checkIdle = [](const TaskItem &) {};
    std::function<void(const TaskItem &)> checkTrustPrompt = [](const TaskItem &) {};
    std::function<void()> deliverWakes = [] {};
    std::function<void()> runDueSchedules = [] {};
    std::function<void()> checkBudgets = [] {};
    std::function<void()> watchPullRequests = [] {};
    // The 0.25-second poll of the request and approval folders.
    std::function<void()> pollBridge = [] {};

    // Agent accounts: detection, plan and usage reading. Detection and usage
    // reading run on a worker thread; plan detection is a quick file read.
    std::function<AgentSearch()> detectAgents = [] { return AgentSearch(); };
    struct PlanInfo
    {
        std::optional<QString> plan;
        std::optional<QString> account;
    };
    std::function<PlanInfo(const AgentProfile &)> detectPlan = [](const AgentProfile &) {
        return PlanInfo();
    };
    // The plan usage of one account, read from local files on a worker
    // thread; none when unknown.
    std::function<std::optional<UsageInfo>(const AgentProfile &)> readUsage =
        [](const AgentProfile &) { return std::optional<UsageInfo>(); };
    // The text of a Maestro's instruction files; empty writes nothing.
    std::function<QString(const Project &, const QList<AgentProfile> &,
                          const std::optional<AgentProfile> &)>
        maestroBrief = [](const Project &, const QList<AgentProfile> &,
                          const std::optional<AgentProfile> &) { return QString(); };

    // Appearance and demo.
    std::function<void()> reloadWallpaper = [] {};
    // Empty while this build has no demonstration (its controls then hide).
    std::function<void()> startDemo;
    // Avatar files: generation through the Codex command line (blocking,
    // run on a worker; throws GitError-like failures as std::exception),
    // gallery lookup and the cache.
    std::function<QByteArray(const QString &prompt, const QString &codexCommand)> generateAvatar;
    std::function<QString(const AgentProfile &)> avatarPrompt = [](const AgentProfile &) {
        return QString();
    };
    std::function<QString(const QString &name)> galleryAvatar = [](const QString &) {
        return QString();
    };
    std::function<void(const QString &path)> dropAvatarCache = [](const QString &) {};
};
