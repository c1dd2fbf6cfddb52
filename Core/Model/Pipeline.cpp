/*
 * Finds a run's stages by index and converts the run to and from JSON. Reading is all or nothing:
 * the fields are read one after another, and a single check at the end decides whether the object
 * is returned. The key names are repeated in the writing and reading methods and must stay the
 * same in both.
 */
#include "Model/Pipeline.h"

#include "Model/JsonFields.h"

QJsonObject PipelineStage::toJson() const
{
    return QJsonObject{{QStringLiteral("profileID"), Json::uuidText(profileID)},
                       {QStringLiteral("role"), role},
                       {QStringLiteral("instruction"), instruction}};
}

std::optional<PipelineStage> PipelineStage::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    Json::Strict in(value.toObject());
    PipelineStage s;
    s.profileID = in.required<QUuid>("profileID", Json::uuidFrom);
    s.role = in.required<QString>("role", Json::textFrom);
    s.instruction = in.required<QString>("instruction", Json::textFrom);
    if (!in.ok())
        return std::nullopt;
    return s;
}

// The one place that reads a stage by position. Reading from JSON does not compare the index with
// the stages, so any number can arrive here.
static std::optional<PipelineStage> stageAt(const QList<PipelineStage> &stages, qint64 index)
{
    if (index < 0 || index >= stages.size())
        return std::nullopt;
    return stages.at(index);
}

std::optional<PipelineStage> Pipeline::currentStage() const
{
    return stageAt(stages, index);
}

std::optional<PipelineStage> Pipeline::nextStage() const
{
    // The current index is checked before adding 1: otherwise -1 would give stage 0 as the next
    // one, and the largest index would overflow. With three stages, index 2 passes here and 3 then
    // gives none.
    if (index < 0 || index >= stages.size())
        return std::nullopt;
    return stageAt(stages, index + 1);
}

QJsonObject Pipeline::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), Json::uuidText(id)},
                  {QStringLiteral("stages"),
                   Json::arrayOf(stages, [](const PipelineStage &s) { return s.toJson(); })},
                  {QStringLiteral("index"), index},
                  {QStringLiteral("request"), request}};
    Json::putOptional(o, "advanced", advanced, [](bool b) { return b; });
    return o;
}

std::optional<Pipeline> Pipeline::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    Json::Strict in(value.toObject());
    Pipeline p;
    p.id = in.required<QUuid>("id", Json::uuidFrom);
    p.stages = in.required<QList<PipelineStage>>("stages", [](const QJsonValue &v) {
        return Json::listFrom<PipelineStage>(v, PipelineStage::fromJson);
    });
    p.index = in.required<qint64>("index", Json::integerFrom);
    p.request = in.required<QString>("request", Json::textFrom);
    // May be missing without failing the read, and unset stays distinct from false.
    p.advanced = in.optional<bool>("advanced", Json::boolFrom);
    if (!in.ok())
        return std::nullopt;
    return p;
}
