#pragma once

// The services around task creation and steps that other parts of the
// application provide: the agent settings installer,
// task-copy preparation, previews, team orchestration, dialogs and the
// on-device language model. Each starts as a harmless default (do nothing,
// nothing found, the text unchanged); the application entry and the
// subsystems that own these services install the real ones. Everything here
// is called on the main thread, except where a comment says otherwise.

#include "Model/AgentKind.h"
#include "Model/AgentProfile.h"
#include "Model/Project.h"
#include "Model/TaskItem.h"
#include "Model/Turn.h"

#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <utility>

struct LifecycleServices
{
    // ---- Agent channels ----
    // Writes the Claude hook settings into a folder. Throws on a file error.
    std::function<void(const QString &folder, bool allowVarnelCLI, bool team,
                       const std::optional<QString> &claudeConfigDir)>
        installHooks = [](const QString &, bool, bool, const std::optional<QString> &) {};

    // ---- Task copies (run on the git queue; may throw) ----
    // Shares dependencies, makes the agent request folder and copies the
    // project's listed files into a new task copy. The default shares the
    // dependency folders only.
    std::function<void(const Project &, const QString &worktree)> prepareCopy;
    // Writes the copy's environment file for a task with a port.
    std::function<void(const Project &, const TaskItem &)> writeCopyEnvironment = [](const Project &,
                                                                                     const TaskItem &) {};
    // A free local TCP port (any thread).
    std::function<qint64()> freePort;

    // ---- Team orchestration ----
    std::function<QString(const QString &request, AgentKind)> planFirstPrompt =
        [](const QString &request, AgentKind) { return request; };
    std::function<QString(const QString &request, const Project &, AgentKind)> withMemory =
        [](const QString &request, const Project &, AgentKind) { return request; };
    // The account to use for a profile and a note when it is another one;
    // no profile when every account of that agent is over its limit.
    std::function<std::pair<std::optional<AgentProfile>, std::optional<QString>>(const AgentProfile &)>
        resolveAccount = [](const AgentProfile &p) {
            return std::make_pair(std::optional<AgentProfile>(p), std::optional<QString>());
        };
    std::function<void(const QString &request, const QUuid &projectID, const AgentProfile &)> queueUntilReset =
        [](const QString &, const QUuid &, const AgentProfile &) {};
    std::function<void(const QUuid &)> childFinished = [](const QUuid &) {};
    std::function<void(const QUuid &)> raceCheck = [](const QUuid &) {};
    std::function<void(const QUuid &)> advancePipeline = [](const QUuid &) {};

    // ---- Previews, browsers and flows after a step ----
    std::function<void(const QUuid &, const Turn &)> previewAfter = [](const QUuid &, const Turn &) {};
    std::function<void(const QUuid &, const Turn &)> browserAfterTurn = [](const QUuid &, const Turn &) {};
    std::function<void(const QUuid &, const Turn &)> flowsAfter = [](const QUuid &, const Turn &) {};

    // ---- Dialogs ----
    // Asks whether a folder may be prepared as a project (first button).
    // The default refuses, so nothing changes without the user's yes.
    std::function<QCoro::Task<bool>(QString folder, bool alreadyRepo, int files)> confirmPrepare;
    // Asks for a project folder (the desktop's folder chooser); none when
    // the person closed it without choosing. The default chooses nothing.
    std::function<QCoro::Task<std::optional<QString>>()> chooseFolder;

    // ---- Keychain ----
    std::function<void(const QUuid &projectID)> removeSecrets;

    // ---- On-device language model for step names (none on Linux) ----
    std::function<bool()> languageModelAvailable = [] { return false; };
    // Answers the instructions and input with one text; nothing on failure.
    std::function<QCoro::Task<std::optional<QString>>(QString instructions, QString input)> askLanguageModel;
};

namespace Lifecycle {

// The one table of services (main thread).
LifecycleServices &services();

// Restores every default (for tests).
void resetServices();

} // namespace Lifecycle
