/*
 * Converts the three small records to JSON objects and back. Each fromJson() refuses a non-object,
 * reads every field through one strict reader and checks ok() after the last, so a single bad
 * field discards the whole record. The keys in each pair of functions must match, or records
 * already saved stop loading.
 */
#include "Model/TaskSideRecords.h"

#include "Model/JsonFields.h"

QJsonObject ForkInfo::toJson() const
{
    return QJsonObject{{QStringLiteral("taskID"), Json::uuidText(taskID)},
                       {QStringLiteral("turnIndex"), turnIndex}};
}

std::optional<ForkInfo> ForkInfo::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    Json::Strict in(value.toObject());
    ForkInfo f;
    f.taskID = in.required<QUuid>("taskID", Json::uuidFrom);
    // Required although the member defaults to 0: a record with only a taskID is rejected, not
    // read as a fork at step 0.
    f.turnIndex = in.required<qint64>("turnIndex", Json::integerFrom);
    if (!in.ok())
        return std::nullopt;
    return f;
}

QJsonObject PlanNote::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), Json::uuidText(id)},
                       {QStringLiteral("date"), Json::dateText(date)},
                       {QStringLiteral("text"), text}};
}

std::optional<PlanNote> PlanNote::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    Json::Strict in(value.toObject());
    // Starts with a random id and the current time, but a note lacking either in the JSON is
    // rejected, so these never reach the caller.
    PlanNote n;
    n.id = in.required<QUuid>("id", Json::uuidFrom);
    n.date = in.required<QDateTime>("date", Json::dateFrom);
    n.text = in.required<QString>("text", Json::textFrom);
    if (!in.ok())
        return std::nullopt;
    return n;
}

QJsonObject IssueRef::toJson() const
{
    return QJsonObject{{QStringLiteral("number"), number},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("url"), url}};
}

std::optional<IssueRef> IssueRef::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    Json::Strict in(value.toObject());
    IssueRef i;
    i.number = in.required<qint64>("number", Json::integerFrom);
    i.title = in.required<QString>("title", Json::textFrom);
    i.url = in.required<QString>("url", Json::textFrom);
    // TaskItem::fromJson() reads the issue as optional, so a failure here costs the task its
    // issue, not its loading.
    if (!in.ok())
        return std::nullopt;
    return i;
}
