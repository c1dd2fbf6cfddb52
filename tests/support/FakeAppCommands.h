#pragma once

// The app's own command runner in a test: installed for everyone while it
// lives. Records every command run; each is answered by `onRun` when set,
// otherwise "Mensagem enviada.".

#include "Channels/AppCommands.h"
#include "Channels/BridgeCommands.h"

#include <QList>

#include <functional>
#include <utility>

class FakeAppCommands final : public AppCommandRunner
{
public:
    using Handler = std::function<QCoro::Task<CommandReply>(QString command, QJsonObject args)>;

    FakeAppCommands() { install(this); }

    Handler onRun;
    // Every command run, in order.
    QList<std::pair<QString, QJsonObject>> ran;

    // Runs the commands through `commands` as the app does: no calling
    // task, and not limited like an agent.
    void runThrough(BridgeCommands &commands)
    {
        BridgeCommands *target = &commands;
        onRun = [target](QString command, QJsonObject args) {
            return target->handle(std::move(command), std::move(args), std::nullopt, BridgeCommands::Origin::App);
        };
    }

    QCoro::Task<CommandReply> run(QString command, QJsonObject args) override
    {
        ran.append({command, args});
        if (!onRun)
            co_return CommandReply{true, QStringLiteral("Mensagem enviada.")};
        // A copy: the test may set another handler while this one runs.
        const Handler handler = onRun;
        co_return co_await handler(std::move(command), std::move(args));
    }
};
