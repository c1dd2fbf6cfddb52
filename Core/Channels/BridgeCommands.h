#pragma once

#include "Model/CommandReply.h"

#include "Model/AgentProfile.h"
#include "Model/Project.h"
#include "Model/TaskItem.h"
#include "Model/UsageInfo.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>

class AppStore;

// What the command set needs of subsystems that are built elsewhere. Each
// entry starts as a harmless default: a command whose service is missing
// answers that it is not available yet, never that it worked.
struct CommandServices
{
    // Pause before typing into a terminal that was just reopened (the
    // terminals themselves are reached through Terminals).
    int reopenPauseMs = 4000;

    // Task lifecycle: creates and starts a task; throws with a Portuguese
    // message on failure.
    struct NewTask
    {
        Project project;
        QString title;
        AgentProfile profile;
        QString prompt;
        std::optional<QUuid> parentID;
    };
    std::function<QCoro::Task<TaskItem>(NewTask)> makeTask;
    std::function<std::optional<QString>(const QString &transcript, int maxChars)> lastAssistantText =
        [](const QString &, int) { return std::optional<QString>(); };

    // Team orchestration.
    struct AccountChoice
    {
        std::optional<AgentProfile> profile;
        std::optional<QString> note;
    };
    std::function<AccountChoice(const AgentProfile &)> resolveAccount = [](const AgentProfile &profile) {
        return AccountChoice{profile, std::nullopt};
    };
    std::function<void(const QUuid &task, bool toMaestro)> pulse = [](const QUuid &, bool) {};
    std::function<void(const QUuid &task)> wakeSeen = [](const QUuid &) {};
    // Adds an entry to a project's memory; the reply to the agent when the
    // entry was refused (too long, memory full), none when it was kept.
    std::function<std::optional<QString>(const QUuid &project, const QString &text)> addMemory;
    std::function<QCoro::Task<CommandReply>(std::optional<TaskItem> asking, QString question)> askMaestro;
    std::function<CommandReply(const QString &verb, const std::optional<QString> &code,
                               const std::optional<QString> &reason, const QUuid &maestro)>
        answerMaestroAsk;

    // Usage figures of an account (plan windows).
    std::function<std::optional<QString>(const UsageInfo &, const QDateTime &now)> usageText =
        [](const UsageInfo &, const QDateTime &) { return std::optional<QString>(); };
    std::function<std::optional<double>(const UsageInfo &)> usageWorst = [](const UsageInfo &) {
        return std::optional<double>();
    };

    // Secrets of a project hidden from a text.
    std::function<QString(const QString &text, const QUuid &project)> redact =
        [](const QString &text, const QUuid &) { return text; };

    // Request intake and the task browser. A request that a task made names
    // that task's project as `ownProject` and stays there; none for the
    // person's own terminal.
    std::function<QCoro::Task<CommandReply>(QJsonObject args, std::optional<QUuid> ownProject)> newRequest;
    // The status text of the live tasks; with a project, of that project's
    // tasks only (a null id shows none).
    std::function<QString(std::optional<QUuid> project)> statusSummary;
    std::function<QCoro::Task<CommandReply>(QJsonObject args, std::optional<TaskItem> caller)> browserCommand;
};

// The commands of the command-line tool, served inside the app: each takes
// a command word, its arguments and the calling task, and answers a success
// flag with the Portuguese text the agent reads.
class BridgeCommands
{
public:
    // Where a command comes from: the app itself (the composer, the review,
    // the phone) or an agent through a request file.
    enum class Origin { App, Agent };

    BridgeCommands(AppStore &store, CommandServices services = {});

    CommandServices &services() { return m_services; }
    // Tasks being made by "spawn" and not yet in the list, per account: they
    // count against the account's parallel limit already.
    QMap<QUuid, int> &pendingSpawns() { return m_pendingSpawns; }

    // Never throws: every failure is a reply.
    QCoro::Task<CommandReply> handle(QString command, QJsonObject args, std::optional<QUuid> caller,
                                     Origin origin = Origin::Agent);

    // Finds a task by its id or an id prefix among all tasks; the commands
    // themselves look only among the tasks the caller may see.
    std::optional<TaskItem> resolveTask(const std::optional<QString> &text) const;
    std::optional<AgentProfile> resolveProfile(const QString &name) const;
    static QString notFound(const QJsonValue &id);
    QString taskLine(const TaskItem &task) const;
    QString rosterText() const;

private:
    struct Context
    {
        // The task whose folder the request came from.
        std::optional<TaskItem> callerTask;
        std::optional<QUuid> maestro;
        std::optional<QUuid> project;
        Origin origin = Origin::Agent;
    };

    // Whether the task is one the command may show or act on: an agent
    // reaches only the tasks of its own project (without a calling task, of
    // the project selected in the window); the app itself reaches all.
    static bool visible(const TaskItem &task, const Context &context);
    std::optional<TaskItem> resolveTask(const std::optional<QString> &text, const Context &context) const;

    QCoro::Task<CommandReply> dispatch(QString command, QJsonObject args, Context context);
    CommandReply tasks(const Context &context) const;
    QCoro::Task<CommandReply> spawn(QJsonObject args, Context context);
    QCoro::Task<CommandReply> send(QJsonObject args, Context context);
    CommandReply read(const QJsonObject &args, const Context &context);
    QCoro::Task<CommandReply> diff(QJsonObject args, Context context);
    CommandReply status(const QJsonObject &args, const Context &context);
    QCoro::Task<CommandReply> note(QJsonObject args, Context context);
    CommandReply answerAsk(const QString &verb, const QJsonObject &args, const Context &context);
    QCoro::Task<CommandReply> ask(QJsonObject args, Context context);
    QCoro::Task<CommandReply> memory(QJsonObject args, Context context);
    void markSeen(const TaskItem &task, const Context &context);

    AppStore &m_store;
    CommandServices m_services;
    QMap<QUuid, int> m_pendingSpawns;
};
