/*
 * Converts a scheduled request to and from JSON. Both directions must use the same keys and the
 * same Json text forms, or a stored request does not read back equal. Reading goes in two passes
 * over one object: the required fields first, which can reject the whole value, then the others,
 * which fall back to defaults.
 */
#include "Model/ScheduledRequest.h"

#include "Model/JsonFields.h"

QString ScheduledRequest::idText() const
{
    return Json::uuidText(id);
}

QString ScheduledRequest::projectIDText() const
{
    return Json::uuidText(projectID);
}

QJsonObject ScheduledRequest::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), Json::uuidText(id)},
                  {QStringLiteral("projectID"), Json::uuidText(projectID)},
                  {QStringLiteral("prompt"), prompt},
                  {QStringLiteral("useMaestro"), useMaestro},
                  {QStringLiteral("runAt"), Json::dateText(runAt)},
                  {QStringLiteral("label"), label}};
    // These four stay optional in the struct, so an absent paused and a stored false remain
    // different values to operator==, although isPaused() treats them alike.
    Json::putOptional(o, "profileID", profileID, [](const QUuid &u) { return Json::uuidText(u); });
    Json::putOptional(o, "repeatRule", repeatRule, [](const RepeatRule &r) { return r.toJson(); });
    Json::putOptional(o, "lastRun", lastRun, Json::dateText);
    Json::putOptional(o, "paused", paused, [](bool b) { return b; });
    return o;
}

std::optional<ScheduledRequest> ScheduledRequest::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    Json::Strict required(object);
    ScheduledRequest r;
    r.projectID = required.required<QUuid>("projectID", Json::uuidFrom);
    r.prompt = required.required<QString>("prompt", Json::textFrom);
    r.runAt = required.required<QDateTime>("runAt", Json::dateFrom);
    // One check covers the three reads above; r must not be used before it passes.
    if (!required.ok())
        return std::nullopt;

    Json::Lenient in(object);
    // The new id is made on each read, so reading the same object without an id twice gives two
    // requests that compare unequal.
    r.id = in.get<QUuid>("id", Json::uuidFrom, QUuid::createUuid());
    r.useMaestro = in.get<bool>("useMaestro", Json::boolFrom, false);
    r.profileID = in.optional<QUuid>("profileID", Json::uuidFrom);
    r.label = in.get<QString>("label", Json::textFrom, QString());
    r.repeatRule = in.optional<RepeatRule>("repeatRule", RepeatRule::fromJson);
    r.lastRun = in.optional<QDateTime>("lastRun", Json::dateFrom);
    r.paused = in.optional<bool>("paused", Json::boolFrom);
    return r;
}
