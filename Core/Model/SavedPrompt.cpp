/*
 * Derives the short preview of a prompt and converts it to and from a JSON object with three text
 * keys.
 */
#include "Model/SavedPrompt.h"

#include "Model/JsonFields.h"
#include "Model/TextRules.h"

QString SavedPrompt::preview() const
{
    return TextRules::shortened(TextRules::firstLine(text), 90);
}

QString SavedPrompt::idText() const
{
    return Json::uuidText(id);
}

QJsonObject SavedPrompt::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), Json::uuidText(id)},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("text"), text}};
}

std::optional<SavedPrompt> SavedPrompt::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    Json::Strict in(value.toObject());
    SavedPrompt p;
    p.id = in.required<QUuid>("id", Json::uuidFrom);
    p.name = in.required<QString>("name", Json::textFrom);
    p.text = in.required<QString>("text", Json::textFrom);
    // Checked once after all three reads. A missing id must fail here, as the member's default
    // would otherwise give the prompt a fresh random id.
    if (!in.ok())
        return std::nullopt;
    return p;
}
