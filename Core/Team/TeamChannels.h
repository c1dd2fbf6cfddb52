#pragma once

// What a Maestro's team needs of the agents' channels: a line typed into a
// task's terminal through the channels' own send path, the answer written
// back to a waiting permission hook, and whether a member's commands run in
// its agent's sandbox. The channels implement it for the team they own;
// tests swap in their own.

#include "Team/TeamGate.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

struct TaskItem;

class TeamChannels
{
public:
    TeamChannels() = default;
    TeamChannels(const TeamChannels &) = delete;
    TeamChannels &operator=(const TeamChannels &) = delete;
    virtual ~TeamChannels() = default;

    // Types one line into the task's terminal and presses return; false when
    // it did not reach the terminal.
    virtual QCoro::Task<bool> submit(QUuid task, QString text) = 0;
    // Types one line into the Maestro's terminal without waiting for it.
    virtual void type(const QUuid &maestro, const QString &text) = 0;
    // Writes the hook's answer next to the request; false when it could not.
    virtual bool writeAnswer(const std::optional<QJsonObject> &answer, const QString &request) = 0;
    // Whether the member's shell commands run in its agent's sandbox.
    virtual TeamGate::Commands commands(const TaskItem &task) const = 0;
};
