#include "Channels/AppCommands.h"

namespace {
AppCommands::Handler &installed()
{
    static AppCommands::Handler handler;
    return handler;
}
} // namespace

void AppCommands::install(Handler handler)
{
    installed() = std::move(handler);
}

QCoro::Task<CommandReply> AppCommands::run(QString command, QJsonObject args)
{
    // A copy: the handler may be replaced while the command runs.
    const Handler handler = installed();
    if (!handler)
        co_return CommandReply{false, QStringLiteral("O envio ao agente ainda não está disponível. Reinicie o Varnel e tente de novo.")};
    co_return co_await handler(std::move(command), std::move(args));
}
