/*
 * One object stands in for six service interfaces of BridgeCommands, each call forwarding to a
 * std::function the test assigns. The test sets handlers first and then calls serve(), which
 * stores pointers to this object in the command set, so it must stay alive as long as those
 * commands may use them.
 */
#pragma once

// The services of a command set in a test. Each call goes to its handler;
// serve() gives the command set the services whose handlers are set, and
// leaves the others missing, as in a build without them. A service with
// two calls answers the one without a handler harmlessly (nothing done,
// nothing hidden, a failure reply).

#include "Channels/BridgeCommands.h"

#include <functional>
#include <utility>

class FakeCommandServices final : public CommandTaskMaker,
                                  public CommandTeamSignals,
                                  public CommandMaestroAsks,
                                  public ProjectMemoryEntries,
                                  public CommandRequests,
                                  public CommandSecrets
{
public:
    // Its only fallback is the service being left out by serve(), since makeTask() calls it
    // unchecked; onAddMemory is under the same rule.
    std::function<QCoro::Task<TaskItem>(NewTask order)> onMakeTask;
    std::function<void(const QUuid &task, bool toMaestro)> onPulse;
    std::function<void(const QUuid &task)> onWakeSeen;
    std::function<QCoro::Task<CommandReply>(std::optional<TaskItem> asking, QString question)> onAsk;
    std::function<CommandReply(const QString &verb, const std::optional<QString> &code,
                               const std::optional<QString> &reason, const QUuid &maestro)>
        onAnswer;
    std::function<std::optional<QString>(const QUuid &project, const QString &text)> onAddMemory;
    std::function<QCoro::Task<CommandReply>(QJsonObject args, std::optional<QUuid> ownProject)> onNewRequest;
    std::function<QString(std::optional<QUuid> project)> onStatusSummary;
    std::function<QString(const QString &text, const QUuid &project)> onRedact;

    // Gives `commands` the services whose handlers are set now.
    void serve(BridgeCommands &commands)
    {
        // A reference, so the assignments below change the command set itself. The choice is made
        // once: a first handler for a missing service needs another serve(), while replacing the
        // handler of a served one takes effect on the next call.
        CommandServices &services = commands.services();
        services.tasks = onMakeTask ? this : nullptr;
        // One handler of the pair is enough to offer the service. With only onPulse set,
        // wakeSeen() can still be called, hence the checks in the paired methods.
        services.team = onPulse || onWakeSeen ? this : nullptr;
        services.asks = onAsk || onAnswer ? this : nullptr;
        services.memory = onAddMemory ? this : nullptr;
        services.requests = onNewRequest || onStatusSummary ? this : nullptr;
        services.secrets = onRedact ? this : nullptr;
    }

    // Calling an empty std::function throws std::bad_function_call, so clear this handler only
    // together with a new serve().
    QCoro::Task<TaskItem> makeTask(NewTask order) override { return onMakeTask(std::move(order)); }
    void pulse(const QUuid &task, bool toMaestro) override
    {
        if (onPulse)
            onPulse(task, toMaestro);
    }
    void wakeSeen(const QUuid &task) override
    {
        if (onWakeSeen)
            onWakeSeen(task);
    }
    QCoro::Task<CommandReply> ask(std::optional<TaskItem> asking, QString question) override
    {
        // Reached when only onAnswer is set: the reply is a failure with an empty text, and the
        // question is dropped.
        if (!onAsk)
            co_return CommandReply{false, QString()};
        co_return co_await onAsk(std::move(asking), std::move(question));
    }
    CommandReply answer(const QString &verb, const std::optional<QString> &code, const std::optional<QString> &reason,
                        const QUuid &maestro) override
    {
        return onAnswer ? onAnswer(verb, code, reason, maestro) : CommandReply{false, QString()};
    }
    std::optional<QString> add(const QUuid &project, const QString &text) override
    {
        return onAddMemory(project, text);
    }
    // The third argument is ignored and does not reach the handler, so a test cannot check it
    // here.
    QCoro::Task<CommandReply> newRequest(QJsonObject args, std::optional<QUuid> ownProject,
                                         std::optional<QString>) override
    {
        if (!onNewRequest)
            co_return CommandReply{false, QString()};
        co_return co_await onNewRequest(std::move(args), ownProject);
    }
    QString statusSummary(std::optional<QUuid> project) const override
    {
        // An empty string stands for no summary when only onNewRequest is set.
        return onStatusSummary ? onStatusSummary(project) : QString();
    }
    QString redact(const QString &text, const QUuid &project) const override
    {
        // serve() already leaves the service out without a handler; called directly, the text
        // comes back unchanged.
        return onRedact ? onRedact(text, project) : text;
    }
};
