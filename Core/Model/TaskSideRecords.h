#pragma once

// The small records a task carries: where a fork came from, the notes of the
// agent's plan and the GitHub issue it works on. All three are read strictly.

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

struct ForkInfo
{
    Q_GADGET
    Q_PROPERTY(qint64 turnIndex MEMBER turnIndex)
public:
    QUuid taskID;
    qint64 turnIndex = 0;

    QJsonObject toJson() const;
    static std::optional<ForkInfo> fromJson(const QJsonValue &value);
    bool operator==(const ForkInfo &) const = default;
};

struct PlanNote
{
    Q_GADGET
    Q_PROPERTY(QDateTime date MEMBER date)
    Q_PROPERTY(QString text MEMBER text)
public:
    QUuid id = QUuid::createUuid();
    QDateTime date = QDateTime::currentDateTimeUtc();
    QString text;

    QJsonObject toJson() const;
    static std::optional<PlanNote> fromJson(const QJsonValue &value);
    bool operator==(const PlanNote &) const = default;
};

struct IssueRef
{
    Q_GADGET
    Q_PROPERTY(qint64 number MEMBER number)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString url MEMBER url)
public:
    qint64 number = 0;
    QString title;
    QString url;

    QJsonObject toJson() const;
    static std::optional<IssueRef> fromJson(const QJsonValue &value);
    bool operator==(const IssueRef &) const = default;
};

Q_DECLARE_METATYPE(ForkInfo)
Q_DECLARE_METATYPE(PlanNote)
Q_DECLARE_METATYPE(IssueRef)
