#pragma once

#include "Browser/Browsers.h"
#include "Channels/AppCommands.h"
#include "Channels/CommandServices.h"
#include "Delivery/PullRequestFollowUp.h"

#include <QPointer>

#include <memory>

class AgentChannels;
class AppStore;
class Attention;
class SecretsStore;

// The app's side of the agents' command set: tasks made for "spawn",
// requests from outside the window and the status text, a project's secrets
// hidden from what agents read back, the app's own commands ("send"
// from the composer and the like) run through the channels with no caller,
// and the task browser the agents drive with "browser" (its page notes go
// out through those same own commands).
class AppCommandServices final : public CommandTaskMaker,
                                 public CommandRequests,
                                 public CommandSecrets,
                                 public CommandBrowser,
                                 public AppCommandRunner
{
public:
    AppCommandServices(AppStore &store, AgentChannels &channels, const SecretsStore &secrets);

    QCoro::Task<TaskItem> makeTask(NewTask order) override;
    QCoro::Task<CommandReply> newRequest(QJsonObject args, std::optional<QUuid> ownProject,
                                         std::optional<QString> requestKey) override;
    QString statusSummary(std::optional<QUuid> project) const override;
    QString redact(const QString &text, const QUuid &project) const override;
    QCoro::Task<CommandReply> run(QString command, QJsonObject args) override;
    QCoro::Task<CommandReply> run(QJsonObject args, std::optional<TaskItem> caller) override;

    // The task browser: its tabs, consent questions and page notes, which
    // the app's browsers, step follow-ups and screens reach.
    Browsers &browsers() { return *m_browsers; }

private:
    AppStore &m_store;
    AgentChannels &m_channels;
    const SecretsStore &m_secrets;
    std::unique_ptr<Browsers> m_browsers;
};

// A merged or closed pull request told through the attention's notifier.
class AttentionNotices final : public PullRequestNotices
{
public:
    explicit AttentionNotices(Attention *attention);
    void info(const TaskItem &task, const QString &title, const QString &body) override;

private:
    QPointer<Attention> m_attention;
};
