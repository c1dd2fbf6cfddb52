/*
 * Names saved steps and converts them, with their test, review and flow results, to and from JSON.
 * Turn::toJson calls the toJson of the nested records, and Turn::fromJson hands their fromJson
 * functions to the strict reader, so each record's keys are handled beside its type. The readers
 * fill a local record first and return it only if the reader reports ok at the end. Keys and kind
 * words are the stored format: changing one on the writing side alone makes saved steps
 * unreadable.
 */
#include "Model/Turn.h"

#include "Model/JsonFields.h"
#include "Model/TextRules.h"

QString rawText(TurnKind kind)
{
    switch (kind) {
    case TurnKind::agent: return QStringLiteral("agent");
    case TurnKind::auto_: return QStringLiteral("auto");
    case TurnKind::manual: return QStringLiteral("manual");
    case TurnKind::restore: return QStringLiteral("restore");
    }
    // Reached only by a value outside the enum. Leaving out a default case lets compilers warn
    // when a new kind has no text.
    return QStringLiteral("agent");
}

std::optional<TurnKind> turnKindFromRaw(const QString &raw)
{
    // Searches with rawText itself, so reading and writing share one spelling. A kind left out of
    // allTurnKinds could be written but not read back.
    for (TurnKind kind : allTurnKinds())
        if (rawText(kind) == raw)
            return kind;
    return std::nullopt;
}

const QList<TurnKind> &allTurnKinds()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const QList<TurnKind> all{TurnKind::agent, TurnKind::auto_, TurnKind::manual,
                                     TurnKind::restore};
    return all;
}

// Gives turnKindFromRaw the shape the strict reader needs, from a JSON value to an optional. An
// unknown word yields nullopt, and since "kind" is a required field, the turn is not loaded under
// a guessed kind.
static std::optional<TurnKind> turnKindFrom(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return turnKindFromRaw(value.toString());
}

// TestResult

QJsonObject TestResult::toJson() const
{
    return QJsonObject{{QStringLiteral("passed"), passed},
                       {QStringLiteral("command"), command},
                       {QStringLiteral("seconds"), seconds},
                       {QStringLiteral("tail"), tail},
                       {QStringLiteral("date"), Json::dateText(date)}};
}

std::optional<TestResult> TestResult::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    Json::Strict in(value.toObject());
    TestResult r;
    r.passed = in.required<bool>("passed", Json::boolFrom);
    r.command = in.required<QString>("command", Json::textFrom);
    r.seconds = in.required<double>("seconds", Json::numberFrom);
    r.tail = in.required<QString>("tail", Json::textFrom);
    r.date = in.required<QDateTime>("date", Json::dateFrom);
    // Checked before r is returned, because a new TestResult starts with the current time as its
    // date: a failed read must not pass that default off as a stored one.
    if (!in.ok())
        return std::nullopt;
    return r;
}

// StepReview

QJsonObject StepReview::toJson() const
{
    return QJsonObject{{QStringLiteral("reviewer"), reviewer},
                       {QStringLiteral("text"), text},
                       {QStringLiteral("date"), Json::dateText(date)}};
}

std::optional<StepReview> StepReview::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    Json::Strict in(value.toObject());
    StepReview r;
    r.reviewer = in.required<QString>("reviewer", Json::textFrom);
    r.text = in.required<QString>("text", Json::textFrom);
    r.date = in.required<QDateTime>("date", Json::dateFrom);
    if (!in.ok())
        return std::nullopt;
    return r;
}

// FlowResult

QJsonObject FlowResult::toJson() const
{
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("passed"), passed},
                       {QStringLiteral("message"), message}};
}

std::optional<FlowResult> FlowResult::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    Json::Strict in(value.toObject());
    FlowResult r;
    r.name = in.required<QString>("name", Json::textFrom);
    r.passed = in.required<bool>("passed", Json::boolFrom);
    r.message = in.required<QString>("message", Json::textFrom);
    if (!in.ok())
        return std::nullopt;
    return r;
}

// Turn

QString Turn::idText() const
{
    return Json::uuidText(id);
}

QString Turn::title() const
{
    // A generated title replaces the text only for agent and automatic steps. Manual and restore
    // steps keep their own wording even when aiTitle is set.
    if (aiTitle && (kind == TurnKind::agent || kind == TurnKind::auto_))
        return *aiTitle;
    switch (kind) {
    case TurnKind::auto_:
        // No files gives "Sem mudanças", 1 gives "Mudou 1 arquivo" and 3 gives "Mudou 3 arquivos".
        if (files == 0)
            return QStringLiteral("Sem mudanças");
        return QStringLiteral("Mudou %1 arquivo%2").arg(files).arg(files == 1 ? QString() : QStringLiteral("s"));
    case TurnKind::manual:
        return summary ? *summary : QStringLiteral("Passo salvo à mão");
    case TurnKind::restore:
        // Without a recorded origin the text names step 0.
        return QStringLiteral("Voltou pro passo %1").arg(restoredFrom.value_or(0));
    case TurnKind::agent: {
        // The first line of the prompt becomes the name. Past 80 graphemes it is cut to 79 and an
        // ellipsis. A missing or blank prompt gives an empty line, and the file count then picks
        // between the two fixed texts.
        const QString line = prompt ? TextRules::firstLine(*prompt) : QString();
        if (!line.isEmpty())
            return TextRules::shortened(line, 80);
        return files != 0 ? QStringLiteral("Resposta do agente")
                          : QStringLiteral("Resposta sem mudanças");
    }
    }
    return QString();
}

QJsonObject Turn::toJson() const
{
    // These nine fields have a value in every turn and are read back as required. The ones added
    // below may be unset and are read back as optional.
    QJsonObject o{{QStringLiteral("id"), Json::uuidText(id)},
                  {QStringLiteral("index"), index},
                  {QStringLiteral("commit"), commit},
                  {QStringLiteral("parent"), parent},
                  {QStringLiteral("date"), Json::dateText(date)},
                  {QStringLiteral("kind"), rawText(kind)},
                  {QStringLiteral("added"), added},
                  {QStringLiteral("deleted"), deleted},
                  {QStringLiteral("files"), files}};
    // putOptional takes a converter for the value; texts need no conversion, so this one hands
    // them back as they are.
    const auto same = [](const QString &s) { return s; };
    Json::putOptional(o, "prompt", prompt, same);
    Json::putOptional(o, "summary", summary, same);
    Json::putOptional(o, "restoredFrom", restoredFrom, [](qint64 v) { return v; });
    Json::putOptional(o, "aiTitle", aiTitle, same);
    Json::putOptional(o, "tests", tests, [](const TestResult &t) { return t.toJson(); });
    Json::putOptional(o, "review", review, [](const StepReview &r) { return r.toJson(); });
    // The optional wraps the whole list, so in memory "no flows recorded" and "an empty list of
    // flows" are different states.
    Json::putOptional(o, "flows", flows, [](const QList<FlowResult> &list) {
        return Json::arrayOf(list, [](const FlowResult &f) { return f.toJson(); });
    });
    return o;
}

std::optional<Turn> Turn::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    Json::Strict in(value.toObject());
    Turn t;
    // A new Turn already carries a random id and the current time. Both are required here, so a
    // stored turn without them is refused and does not get a fresh identity.
    t.id = in.required<QUuid>("id", Json::uuidFrom);
    t.index = in.required<qint64>("index", Json::integerFrom);
    t.commit = in.required<QString>("commit", Json::textFrom);
    t.parent = in.required<QString>("parent", Json::textFrom);
    t.date = in.required<QDateTime>("date", Json::dateFrom);
    t.kind = in.required<TurnKind>("kind", turnKindFrom);
    t.prompt = in.optional<QString>("prompt", Json::textFrom);
    t.summary = in.optional<QString>("summary", Json::textFrom);
    t.restoredFrom = in.optional<qint64>("restoredFrom", Json::integerFrom);
    t.added = in.required<qint64>("added", Json::integerFrom);
    t.deleted = in.required<qint64>("deleted", Json::integerFrom);
    t.files = in.required<qint64>("files", Json::integerFrom);
    t.aiTitle = in.optional<QString>("aiTitle", Json::textFrom);
    t.tests = in.optional<TestResult>("tests", TestResult::fromJson);
    t.review = in.optional<StepReview>("review", StepReview::fromJson);
    // The lambda supplies the item reader, because listFrom takes two arguments and the strict
    // reader passes only the value.
    t.flows = in.optional<QList<FlowResult>>("flows", [](const QJsonValue &v) {
        return Json::listFrom<FlowResult>(v, FlowResult::fromJson);
    });
    if (!in.ok())
        return std::nullopt;
    return t;
}
