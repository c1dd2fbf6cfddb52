#pragma once

#include "Channels/CommandServices.h"
#include "Model/CommandReply.h"

#include "Model/AgentProfile.h"
#include "Model/TaskItem.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class AppStore;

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

    // The services the commands reach (given by who builds the command set).
    // The account a spawned task starts on is chosen by TaskRequests, as for
    // any new task.
    CommandServices &services() { return m_services; }
    // Tasks being made by "spawn" and not yet in the list, per account: they
    // count against the account's parallel limit already.
    QMap<QUuid, int> &pendingSpawns() { return m_pendingSpawns; }

    // Never throws: every failure is a reply. `call` tells a request file's
    // key, and whether an app that ended before it answered had taken it:
    // such a request is answered with the task it made, run again when it
    // only reads, and otherwise answered with what is known, never done a
    // second time.
    QCoro::Task<CommandReply> handle(QString command, QJsonObject args, std::optional<QUuid> caller,
                                     Origin origin = Origin::Agent, BridgeCall call = {});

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
        BridgeCall call;
    };

    // Whether the task is one the command may show or act on: an agent
    // reaches only the tasks of its own project (without a calling task, of
    // the project selected in the window); the app itself reaches all.
    static bool visible(const TaskItem &task, const Context &context);
    std::optional<TaskItem> resolveTask(const std::optional<QString> &text, const Context &context) const;

    QCoro::Task<CommandReply> dispatch(QString command, QJsonObject args, Context context);
    // The answer to a request an ended app had taken, when running it again
    // could do it twice.
    std::optional<CommandReply> resumedAnswer(const QString &command, const QJsonObject &args,
                                              const Context &context) const;
    QString spawnedText(const TaskItem &task, const QString &agentName) const;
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

    // The services' harmless defaults when one is missing.
    void pulse(const QUuid &task, bool toMaestro);
    void wakeSeen(const QUuid &task);
    QString redact(const QString &text, const QUuid &project) const;
    std::optional<QString> usageText(const UsageInfo &usage) const;

    AppStore &m_store;
    CommandServices m_services;
    QMap<QUuid, int> m_pendingSpawns;
};
