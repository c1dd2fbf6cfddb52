#pragma once

// A request to the agents sent later instead of now; with a repeat rule it
// is a routine that runs again and again.

#include "Model/RepeatRule.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

struct ScheduledRequest
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString projectID READ projectIDText)
    Q_PROPERTY(QString prompt MEMBER prompt)
    Q_PROPERTY(bool useMaestro MEMBER useMaestro)
    Q_PROPERTY(QDateTime runAt MEMBER runAt)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool isRoutine READ isRoutine)
    Q_PROPERTY(bool isPaused READ isPaused)
public:
    QUuid id = QUuid::createUuid();
    QUuid projectID;
    QString prompt;
    bool useMaestro = false;
    std::optional<QUuid> profileID;
    QDateTime runAt = QDateTime::currentDateTimeUtc();
    QString label;
    std::optional<RepeatRule> repeatRule;
    std::optional<QDateTime> lastRun;
    std::optional<bool> paused;

    bool isRoutine() const { return repeatRule.has_value(); }
    // Only a stored true pauses; absent and false behave the same.
    bool isPaused() const { return paused.value_or(false); }

    QString idText() const;
    QString projectIDText() const;

    QJsonObject toJson() const;
    // Requires `projectID`, `prompt` and `runAt`; a missing `id` gets a fresh
    // one, every other field its default.
    static std::optional<ScheduledRequest> fromJson(const QJsonValue &value);
    bool operator==(const ScheduledRequest &) const = default;
};

Q_DECLARE_METATYPE(ScheduledRequest)
