/*
 * Hands the app's own commands to the installed runner, or to a fallback that answers every one
 * with a failed reply, so the caller gets a CommandReply either way.
 */
#include "Channels/AppCommands.h"

namespace {

// What runs while nothing is installed: sending is not available.
class NoAppCommands final : public AppCommandRunner
{
public:
    QCoro::Task<CommandReply> run(QString, QJsonObject) override
    {
        co_return CommandReply{false, QStringLiteral("O envio ao agente ainda não está disponível. Reinicie o Varnel e tente de novo.")};
    }
};

} // namespace

AppCommandRunner::~AppCommandRunner()
{
    uninstall(this);
}

AppCommandRunner &AppCommandRunner::fallback()
{
    // Built on first use and shared by all callers.
    static NoAppCommands none;
    return none;
}

QCoro::Task<CommandReply> AppCommands::run(QString command, QJsonObject args)
{
    return AppCommandRunner::current().run(std::move(command), std::move(args));
}
