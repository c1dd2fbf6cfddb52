#pragma once

// The channels a Maestro's team reaches, in a test: each call goes to its
// handler when set, and to the real channels it stands in front of
// otherwise. Hand it to AgentChannels::useTeamChannels.

#include "Model/TaskItem.h"
#include "Team/TeamChannels.h"

#include <functional>

class FakeTeamChannels final : public TeamChannels
{
public:
    using Type = std::function<void(const QUuid &maestro, const QString &text)>;
    using Commands = std::function<TeamGate::Commands(const TaskItem &task)>;

    explicit FakeTeamChannels(TeamChannels &real) : m_real(real) {}

    Type onType;
    Commands onCommands;

    QCoro::Task<bool> submit(QUuid task, QString text) override { return m_real.submit(task, std::move(text)); }
    void type(const QUuid &maestro, const QString &text) override
    {
        if (onType)
            onType(maestro, text);
        else
            m_real.type(maestro, text);
    }
    bool writeAnswer(const std::optional<QJsonObject> &answer, const QString &request) override
    {
        return m_real.writeAnswer(answer, request);
    }
    TeamGate::Commands commands(const TaskItem &task) const override
    {
        return onCommands ? onCommands(task) : m_real.commands(task);
    }

private:
    TeamChannels &m_real;
};
