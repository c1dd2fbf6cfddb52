/*
 * Converts a project's settings to and from JSON and works out the values that need more than a
 * default. Settings stay optional in memory, so one never chosen remains distinct from one set to
 * false or to empty text, and defaults are applied only when a setting is asked for. A new field
 * needs a line in both toJson() and fromJson(), or it is lost when the project is saved and loaded
 * again.
 */
#include "Model/Project.h"

#include "Model/JsonFields.h"
#include "Model/TextRules.h"

QString Project::environmentFileName() const
{
    // A blank name counts as unset. Any other is returned as stored, without trimming.
    if (envFile && TextRules::nonEmpty(*envFile))
        return *envFile;
    return QStringLiteral(".env.local");
}

QStringList Project::filesToCopy() const
{
    QStringList out;
    if (!copyFiles)
        return out;
    for (const QString &line : copyFiles->split(QLatin1Char('\n'))) {
        // Trimming comes before both tests, so an indented "#" line is still a comment. "
        // config/a.json ", an empty line and "  # note" together give just "config/a.json".
        const QString path = TextRules::trimmed(line);
        if (path.isEmpty() || path.startsWith(QLatin1Char('#')))
            continue;
        out.append(path);
    }
    return out;
}

QString Project::idText() const
{
    // The same text form that toJson() writes under "id", so the two can be compared directly.
    return Json::uuidText(id);
}

QJsonObject Project::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), Json::uuidText(id)},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("path"), path}};
    // putOptional takes a function that turns the value into JSON. These three hand over values
    // that JSON can hold as they are; ids and prompts need a real conversion.
    const auto text = [](const QString &s) { return s; };
    const auto flag = [](bool b) { return b; };
    const auto integer = [](qint64 v) { return v; };
    Json::putOptional(o, "demo", demo, flag);
    Json::putOptional(o, "runTests", runTests, flag);
    Json::putOptional(o, "testCommand", testCommand, text);
    Json::putOptional(o, "previewCommand", previewCommand, text);
    Json::putOptional(o, "shareDeps", shareDeps, flag);
    Json::putOptional(o, "denyRules", denyRules, Json::textArray);
    Json::putOptional(o, "allowRules", allowRules, Json::textArray);
    Json::putOptional(o, "autoReviewer", autoReviewer, [](const QUuid &u) { return Json::uuidText(u); });
    Json::putOptional(o, "memory", memory, text);
    Json::putOptional(o, "budgetMinutes", budgetMinutes, integer);
    Json::putOptional(o, "budgetTokens", budgetTokens, integer);
    Json::putOptional(o, "envLines", envLines, text);
    Json::putOptional(o, "envFile", envFile, text);
    Json::putOptional(o, "copyFiles", copyFiles, text);
    Json::putOptional(o, "runFlows", runFlows, flag);
    // Two conversions are nested here: the outer one takes the whole list when it is set, the
    // inner one each prompt.
    Json::putOptional(o, "savedPrompts", savedPrompts, [](const QList<SavedPrompt> &list) {
        return Json::arrayOf(list, [](const SavedPrompt &p) { return p.toJson(); });
    });
    Json::putOptional(o, "closed", closed, flag);
    return o;
}

std::optional<Project> Project::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    Json::Strict in(value.toObject());
    Project p;
    // Replaces the random id that a new Project starts with, so a loaded project keeps its
    // identity.
    p.id = in.required<QUuid>("id", Json::uuidFrom);
    p.name = in.required<QString>("name", Json::textFrom);
    p.path = in.required<QString>("path", Json::textFrom);
    // From here on a missing key leaves the setting unset, and the accessors supply its default
    // later. Files without the newer keys therefore still load.
    p.demo = in.optional<bool>("demo", Json::boolFrom);
    p.runTests = in.optional<bool>("runTests", Json::boolFrom);
    p.testCommand = in.optional<QString>("testCommand", Json::textFrom);
    p.previewCommand = in.optional<QString>("previewCommand", Json::textFrom);
    p.shareDeps = in.optional<bool>("shareDeps", Json::boolFrom);
    p.denyRules = in.optional<QStringList>("denyRules", Json::textListFrom);
    p.allowRules = in.optional<QStringList>("allowRules", Json::textListFrom);
    p.autoReviewer = in.optional<QUuid>("autoReviewer", Json::uuidFrom);
    p.memory = in.optional<QString>("memory", Json::textFrom);
    p.budgetMinutes = in.optional<qint64>("budgetMinutes", Json::integerFrom);
    p.budgetTokens = in.optional<qint64>("budgetTokens", Json::integerFrom);
    p.envLines = in.optional<QString>("envLines", Json::textFrom);
    p.envFile = in.optional<QString>("envFile", Json::textFrom);
    p.copyFiles = in.optional<QString>("copyFiles", Json::textFrom);
    p.runFlows = in.optional<bool>("runFlows", Json::boolFrom);
    p.savedPrompts = in.optional<QList<SavedPrompt>>("savedPrompts", [](const QJsonValue &v) {
        return Json::listFrom<SavedPrompt>(v, SavedPrompt::fromJson);
    });
    p.closed = in.optional<bool>("closed", Json::boolFrom);
    // The reads above do not stop at a failure, so `p` may be partly filled here. It must not be
    // returned before this check.
    if (!in.ok())
        return std::nullopt;
    return p;
}
