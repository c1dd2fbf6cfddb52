#include "Channels/AgentTeamChannels.h"

#include "Channels/AgentChannels.h"
#include "Channels/AppCommands.h"
#include "Model/ApprovalAnswers.h"
#include "Channels/CommandSandbox.h"
#include "Model/TaskItem.h"
#include "Terminal/Terminals.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// What the app types into a Maestro's terminal goes the way of every
// message: the channels' send, as text. A terminal that is not there is a
// failure here, not a reason to open one. Only locals: the channels may be
// gone when the typing ends.
QCoro::Task<bool> sendToTerminal(QPointer<AgentChannels> channels, QUuid task, QString text)
{
    if (!channels || !Terminals::current().isRunning(task))
        co_return false;
    const QJsonObject args{{QStringLiteral("id"), task.toString(QUuid::WithoutBraces)},
                           {QStringLiteral("text"), text}};
    QCoro::Task<CommandReply> sending = channels->handleCommand(QStringLiteral("send"), args, std::nullopt);
    const CommandReply reply = co_await std::move(sending);
    co_return reply.ok;
}

// The app's own send path: it drops control characters, types the text as
// a paste and presses return.
void typeThroughChannels(const QUuid &maestro, const QString &text)
{
    QCoro::connect(AppCommands::run(QStringLiteral("send"),
                                    QJsonObject{{QStringLiteral("id"), maestro.toString(QUuid::WithoutBraces)},
                                                {QStringLiteral("text"), text}}),
                   QCoreApplication::instance(), [](const CommandReply &) {});
}

} // namespace

AgentTeamChannels::AgentTeamChannels(AgentChannels &channels)
    : m_channels(&channels)
{
}

QCoro::Task<bool> AgentTeamChannels::submit(QUuid task, QString text)
{
    return sendToTerminal(m_channels, task, std::move(text));
}

void AgentTeamChannels::type(const QUuid &maestro, const QString &text)
{
    // After the ask is stored and the current request is done, so a very
    // fast answer always finds it.
    QTimer::singleShot(0, QCoreApplication::instance(), [maestro, text] { typeThroughChannels(maestro, text); });
}

bool AgentTeamChannels::writeAnswer(const std::optional<QJsonObject> &answer, const QString &request)
{
    return ApprovalAnswers::write(answer, request);
}

TeamGate::Commands AgentTeamChannels::commands(const TaskItem &task) const
{
    // The app turns Claude Code's sandbox on for the team; it holds only
    // where bubblewrap runs, which is learnt before the agent starts.
    const bool sandboxed = task.agent == AgentKind::claude && CommandSandbox::known().value_or(false);
    return sandboxed ? TeamGate::Commands::sandboxed : TeamGate::Commands::unconfined;
}
