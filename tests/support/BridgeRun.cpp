/*
 * Turns a command that answers through a coroutine into a plain blocking call, by running the
 * event loop until the reply arrives or the wait ends.
 */
#include "BridgeRun.h"

#include <QCoro/QCoroTask>
#include <QTest>

CommandReply runCommand(BridgeCommands &commands, const QString &command, const QJsonObject &args,
                        std::optional<QUuid> caller, BridgeCommands::Origin origin)
{
    std::optional<CommandReply> reply;
    auto job = [&]() -> QCoro::Task<> { reply = co_await commands.handle(command, args, caller, origin); };
    job();
    (void)QTest::qWaitFor([&] { return reply.has_value(); }, 20000);
    return reply.value_or(CommandReply{false, "<no reply>"});
}
