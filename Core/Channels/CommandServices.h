#pragma once

// What the agents' command set needs of the services built around it, one
// small interface per owner. A command set is given the ones that exist
// (CommandServices); a service left out is missing, and a command that needs
// it answers that it is not available yet, never that it worked. What is
// missing otherwise is harmless: no pulse, no wake, no usage text, nothing
// hidden from a text.

#include "Model/CommandReply.h"

#include "Model/AgentProfile.h"
#include "Model/Project.h"
#include "Model/TaskItem.h"
#include "Model/UsageInfo.h"
#include "Team/ProjectMemory.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <optional>

// Makes and starts a task for "spawn".
class CommandTaskMaker
{
public:
    struct NewTask
    {
        Project project;
        QString title;
        AgentProfile profile;
        QString prompt;
        std::optional<QUuid> parentID;
        // The request file it is made for (BridgeCall::key), saved with it.
        std::optional<QString> requestKey;
    };

    virtual ~CommandTaskMaker() = default;
    // Throws with a Portuguese message on failure.
    virtual QCoro::Task<TaskItem> makeTask(NewTask order) = 0;
};

// The team's signs of a command: the line between a Maestro and its
// subagent lit, and a subagent's finished turn seen by its Maestro.
class CommandTeamSignals
{
public:
    virtual ~CommandTeamSignals() = default;
    virtual void pulse(const QUuid &task, bool toMaestro) = 0;
    virtual void wakeSeen(const QUuid &task) = 0;
};

// The questions and permission requests a team puts to its Maestro.
class CommandMaestroAsks
{
public:
    virtual ~CommandMaestroAsks() = default;
    virtual QCoro::Task<CommandReply> ask(std::optional<TaskItem> asking, QString question) = 0;
    // The Maestro's answer ("allow", "deny", "escalate") to a request.
    virtual CommandReply answer(const QString &verb, const std::optional<QString> &code,
                                const std::optional<QString> &reason, const QUuid &maestro) = 0;
};

// The usage figures of an account (plan windows) as the commands show them.
class CommandUsageTexts
{
public:
    virtual ~CommandUsageTexts() = default;
    virtual std::optional<QString> text(const UsageInfo &usage, const QDateTime &now) const = 0;
    // The highest used share, in percent.
    virtual std::optional<double> worst(const UsageInfo &usage) const = 0;
};

// Request intake and the status text.
class CommandRequests
{
public:
    virtual ~CommandRequests() = default;
    // A request that a task made names that task's project as `ownProject`
    // and stays there; none for the person's own terminal. A task it makes
    // for a request file carries `requestKey`.
    virtual QCoro::Task<CommandReply> newRequest(QJsonObject args, std::optional<QUuid> ownProject,
                                                 std::optional<QString> requestKey) = 0;
    // The status text of the live tasks; with a project, of that project's
    // tasks only (a null id shows none).
    virtual QString statusSummary(std::optional<QUuid> project) const = 0;
};

// The task browser's command.
class CommandBrowser
{
public:
    virtual ~CommandBrowser() = default;
    virtual QCoro::Task<CommandReply> run(QJsonObject args, std::optional<TaskItem> caller) = 0;
};

// A project's secrets hidden from a text an agent reads back.
class CommandSecrets
{
public:
    virtual ~CommandSecrets() = default;
    virtual QString redact(const QString &text, const QUuid &project) const = 0;
};

// The services one command set uses; null is missing. Each must outlive the
// command set it is given to.
struct CommandServices
{
    // Pause before typing into a terminal that was just reopened (the
    // terminals themselves are reached through Terminals).
    int reopenPauseMs = 4000;

    CommandTaskMaker *tasks = nullptr;
    CommandTeamSignals *team = nullptr;
    CommandMaestroAsks *asks = nullptr;
    ProjectMemoryEntries *memory = nullptr;
    CommandUsageTexts *usage = nullptr;
    CommandRequests *requests = nullptr;
    CommandBrowser *browser = nullptr;
    CommandSecrets *secrets = nullptr;
};
