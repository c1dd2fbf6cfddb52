/*
 * Passes the agents' commands on to the code that does the work, keeping only references to the
 * store, channels and secrets, which must all outlive it. The constructor builds the task browser
 * around a callback into the channels, so a command the browser raises takes the same path as one
 * the app runs itself: both enter the channels with no caller attached.
 */
#include "App/AppCommandServices.h"

#include "Attention/Attention.h"
#include "Attention/Notifier.h"
#include "Channels/AgentChannels.h"
#include "Intake/RequestIntake.h"
#include "Lifecycle/TaskCreation.h"
#include "Secrets/SecretsStore.h"
#include "Store/AppStore.h"

AppCommandServices::AppCommandServices(AppStore &store, AgentChannels &channels, const SecretsStore &secrets)
    : m_store(store), m_channels(channels), m_secrets(secrets)
{
    AgentChannels *own = &m_channels;
    // The callback holds the channels' pointer instead of `this`, so it needs only the channels to
    // stay alive.
    m_browsers = std::make_unique<Browsers>(m_store, [own](QString command, QJsonObject args) {
        return own->handleCommand(std::move(command), std::move(args), std::nullopt);
    });
}

QCoro::Task<TaskItem> AppCommandServices::makeTask(NewTask order)
{
    return TaskCreation::makeTask(&m_store, order.project, order.title, order.profile.kind, order.profile, order.prompt,
                                  order.parentID, std::nullopt, false, false, order.requestKey);
}

QCoro::Task<CommandReply> AppCommandServices::newRequest(QJsonObject args, std::optional<QUuid> ownProject,
                                                         std::optional<QString> requestKey)
{
    AgentChannels *channels = &m_channels;
    return RequestIntake::newRequest(
        &m_store, std::move(args), ownProject,
        [channels](const QString &name) { return channels->commands().resolveProfile(name); }, std::move(requestKey));
}

QString AppCommandServices::statusSummary(std::optional<QUuid> project) const
{
    return RequestIntake::statusSummary(m_store, project);
}

QString AppCommandServices::redact(const QString &text, const QUuid &project) const
{
    // Secrets are looked up by the bare 36-character id; a plain `toString()` would add braces,
    // giving 38 characters and a different key.
    return SecretsStore::redact(text, m_secrets.environment(project.toString(QUuid::WithoutBraces)));
}

QCoro::Task<CommandReply> AppCommandServices::run(QString command, QJsonObject args)
{
    return m_channels.handleCommand(std::move(command), std::move(args), std::nullopt);
}

// Overload resolution picks this one when the JSON arguments come first. It goes to the browser's
// commands and, unlike the overload above, passes the caller along.
QCoro::Task<CommandReply> AppCommandServices::run(QJsonObject args, std::optional<TaskItem> caller)
{
    return m_browsers->commands().run(std::move(args), std::move(caller));
}

AttentionNotices::AttentionNotices(Attention *attention)
    : m_attention(attention)
{
}

void AttentionNotices::info(const TaskItem &task, const QString &title, const QString &body)
{
    if (m_attention)
        m_attention->notifier()->info(task, title, body);
}
