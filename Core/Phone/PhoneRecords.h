#pragma once

// What the phone page reads and gets back: the status of every task and
// pending decision, one task's detail, and the answers of the two actions.
// Plain values; their JSON is compact with sorted keys (the object's own
// order), optional fields left out when absent, points in time as seconds
// since 1970 with their fraction and ids as upper-case UUID texts.

#include "Model/TaskStatus.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace PhoneJson {
// A point in time as the phone reads it: seconds since 1970, with the fraction.
double seconds(const QDateTime &time);
QDateTime fromSeconds(double seconds);
} // namespace PhoneJson

struct PhoneStep
{
    qint64 index = 0;
    QString title;
    qint64 added = 0;
    qint64 deleted = 0;
    QDateTime date;

    QJsonObject toJson() const;
    static std::optional<PhoneStep> fromJson(const QJsonValue &value);
    bool operator==(const PhoneStep &) const = default;
};

struct PhoneTaskRow
{
    QUuid id;
    QString title;
    QString project;
    QUuid projectID;
    QString agent;
    QString agentKind;
    bool maestro = false;
    TaskStatus status = TaskStatus::idle;
    QString statusLabel;
    QString activity;
    std::optional<QString> lastMessage;
    qint64 steps = 0;
    QDateTime updated;
    std::optional<QDateTime> runningSince;

    QJsonObject toJson() const;
    static std::optional<PhoneTaskRow> fromJson(const QJsonValue &value);
    bool operator==(const PhoneTaskRow &) const = default;
};

struct PhoneDecision
{
    QUuid id;
    QUuid taskID;
    QString kind;
    QString task;
    QString agent;
    QString project;
    QString text;
    std::optional<QString> detail;
    // The detail was too long to show whole: the phone shows its start and
    // its end and may only refuse it; approving needs the whole text, on
    // the desktop. Written only when true.
    bool detailCut = false;
    QString approveLabel;
    QString denyLabel;
    QDateTime since;

    QJsonObject toJson() const;
    static std::optional<PhoneDecision> fromJson(const QJsonValue &value);
    bool operator==(const PhoneDecision &) const = default;
};

struct PhoneStatus
{
    QDateTime now;
    QList<PhoneDecision> decisions;
    QList<PhoneTaskRow> tasks;

    QJsonObject toJson() const;
    static std::optional<PhoneStatus> fromJson(const QJsonValue &value);
    bool operator==(const PhoneStatus &) const = default;
};

struct PhoneTaskDetail
{
    PhoneTaskRow task;
    std::optional<QString> lastReply;
    QList<PhoneStep> steps;
    bool canMessage = true;

    QJsonObject toJson() const;
    static std::optional<PhoneTaskDetail> fromJson(const QJsonValue &value);
    bool operator==(const PhoneTaskDetail &) const = default;
};

struct PhoneOK
{
    bool ok = true;
    std::optional<QString> text;

    QJsonObject toJson() const;
    static std::optional<PhoneOK> fromJson(const QJsonValue &value);
    bool operator==(const PhoneOK &) const = default;
};

// The result of answering a decision from the phone. `answered` only when
// the app's own answer path took the answer (the decision left the pending
// list); `gone` when no pending decision has the id; `refused` when the
// answer was not given or did not reach the agent, with the reason for the
// phone's user.
struct PhoneAnswer
{
    enum class Kind { answered, gone, refused };
    Kind kind = Kind::gone;
    QString reason;

    static PhoneAnswer answered() { return {Kind::answered, {}}; }
    static PhoneAnswer gone() { return {Kind::gone, {}}; }
    static PhoneAnswer refused(const QString &why) { return {Kind::refused, why}; }
    bool operator==(const PhoneAnswer &) const = default;
};

// The result of a message sent from the phone: whether it was typed, and
// the text to show (the confirmation or the reason of the refusal).
struct PhoneMessageResult
{
    bool ok = false;
    QString text;
    bool operator==(const PhoneMessageResult &) const = default;
};
