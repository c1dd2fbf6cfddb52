#pragma once

// The agent channels as a Maestro's team reaches them: lines typed through
// the channels' "send", answers written next to the waiting hook requests,
// and the sandbox the members' commands run in.

#include "Team/TeamChannels.h"

#include <QPointer>

class AgentChannels;

class AgentTeamChannels final : public TeamChannels
{
public:
    explicit AgentTeamChannels(AgentChannels &channels);

    QCoro::Task<bool> submit(QUuid task, QString text) override;
    void type(const QUuid &maestro, const QString &text) override;
    bool writeAnswer(const std::optional<QJsonObject> &answer, const QString &request) override;
    TeamGate::Commands commands(const TaskItem &task) const override;

private:
    QPointer<AgentChannels> m_channels;
};
