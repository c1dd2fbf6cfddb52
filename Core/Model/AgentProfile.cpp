/*
 * Creates, describes, saves and restores agent profiles. toJson and fromJson have to use the same
 * keys and raw words: a key renamed on one side only makes the field fall back to its default on
 * reading. Defaults for name and command come from the kind, both in ofKind and in fromJson.
 */
#include "Model/AgentProfile.h"

#include "Model/JsonFields.h"

AgentProfile AgentProfile::ofKind(AgentKind kind)
{
    // The member initializers supply a fresh id, so two profiles of one kind are still distinct,
    // and leave the limit at 2 and the autonomy at ask.
    AgentProfile p;
    p.kind = kind;
    p.name = label(kind);
    p.command = defaultProgram(kind);
    return p;
}

QString AgentProfile::briefSummary() const
{
    if (!plan.isEmpty())
        return label(kind) + QStringLiteral(" · plano ") + plan;
    return label(kind);
}

QString AgentProfile::idText() const
{
    return Json::uuidText(id);
}

QJsonObject AgentProfile::toJson() const
{
    // Kind and autonomy are saved as words, not enum numbers, so reordering the enums does not
    // change the meaning of saved profiles.
    return QJsonObject{{QStringLiteral("id"), Json::uuidText(id)},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("kind"), rawText(kind)},
                       {QStringLiteral("command"), command},
                       {QStringLiteral("account"), account},
                       {QStringLiteral("plan"), plan},
                       {QStringLiteral("strengths"), strengths},
                       {QStringLiteral("configDir"), configDir},
                       {QStringLiteral("extraEnv"), extraEnv},
                       {QStringLiteral("maxParallel"), maxParallel},
                       {QStringLiteral("autonomy"), rawText(autonomy)},
                       {QStringLiteral("enabled"), enabled},
                       {QStringLiteral("version"), version}};
}

std::optional<AgentProfile> AgentProfile::fromJson(const QJsonValue &value)
{
    // An empty object still passes and gives an enabled custom profile named "Outra CLI" with a
    // new id.
    if (!value.isObject())
        return std::nullopt;
    Json::Lenient in(value.toObject());
    AgentProfile p;
    // The kind is read before the fields whose defaults depend on it.
    p.id = in.get<QUuid>("id", Json::uuidFrom, QUuid::createUuid());
    // An unknown word counts as unreadable and becomes custom, which then decides the fallback
    // name and command below.
    p.kind = in.get<AgentKind>("kind", [](const QJsonValue &v) {
        return v.isString() ? agentKindFromRaw(v.toString()) : std::nullopt;
    }, AgentKind::custom);
    p.name = in.get<QString>("name", Json::textFrom, label(p.kind));
    p.command = in.get<QString>("command", Json::textFrom, defaultProgram(p.kind));
    p.account = in.get<QString>("account", Json::textFrom, QString());
    p.plan = in.get<QString>("plan", Json::textFrom, QString());
    p.strengths = in.get<QString>("strengths", Json::textFrom, QString());
    p.configDir = in.get<QString>("configDir", Json::textFrom, QString());
    p.extraEnv = in.get<QString>("extraEnv", Json::textFrom, QString());
    // The floor applies after reading: a missing value gives 2, a stored 0 or -3 gives 1. There is
    // no upper bound.
    p.maxParallel = qMax<qint64>(1, in.get<qint64>("maxParallel", Json::integerFrom, 2));
    // An unreadable level falls to ask, the one that does not edit without asking.
    p.autonomy = in.get<Autonomy>("autonomy", [](const QJsonValue &v) {
        return v.isString() ? autonomyFromRaw(v.toString()) : std::nullopt;
    }, Autonomy::ask);
    p.enabled = in.get<bool>("enabled", Json::boolFrom, true);
    p.version = in.get<QString>("version", Json::textFrom, QString());
    return p;
}
