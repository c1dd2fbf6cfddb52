/*
 * Works out a task's display values from its steps and converts the task to and from JSON.
 * toJson() and fromJson() must agree on each key and value form, or a saved field is lost on the
 * next load. Reading goes over the same object twice: a strict reader takes the three fields a
 * task cannot do without, then a lenient one takes the rest with defaults. The display values are
 * computed anew on each call, and the last entry of `turns` counts as the latest step.
 */
#include "Model/TaskItem.h"

#include "Model/JsonFields.h"
#include "Model/Lossy.h"

#include <algorithm>

const QList<Turn> TaskItem::ownTurns() const
{
    // Steps up to and including the fork's turnIndex are inherited: with turnIndex 3, steps 1 to 3
    // are left out and step 4 is the first own one. Without a fork the limit is 0, so each step
    // numbered from 1 up is own.
    const qint64 forkPoint = forkedFrom ? forkedFrom->turnIndex : 0;
    // Most tasks own every step: the list is then shared, not copied step
    // by step (the sidebar and the home screen ask for every task's).
    if (std::all_of(turns.cbegin(), turns.cend(), [&](const Turn &turn) { return turn.index > forkPoint; }))
        return turns;
    QList<Turn> own;
    for (const Turn &turn : turns)
        if (turn.index > forkPoint)
            own.append(turn);
    return own;
}

QString TaskItem::cardSummary() const
{
    // An empty message counts as no message, so the card falls through to the steps.
    if (lastMessage && !lastMessage->isEmpty())
        return *lastMessage;
    if (turns.isEmpty())
        return QStringLiteral("Esperando o primeiro passo.");
    const Turn &last = turns.last();
    // Only a missing summary leads to the step's title; one that is present is shown even if
    // empty.
    if (last.summary)
        return *last.summary;
    return last.title();
}

LineChange TaskItem::totalChange() const
{
    LineChange sum;
    for (const Turn &turn : turns) {
        sum.added += turn.added;
        sum.deleted += turn.deleted;
    }
    return sum;
}

QDateTime TaskItem::lastActivity() const
{
    // The last step's date is returned as it is, even when invalid or earlier than createdAt.
    // TaskGroups::lastActivity() is the function that falls back to createdAt in those cases, so
    // the two can differ for the same task.
    return turns.isEmpty() ? createdAt : turns.last().date;
}

QString TaskItem::idText() const
{
    return Json::uuidText(id);
}

QString TaskItem::projectIDText() const
{
    return Json::uuidText(projectID);
}

QJsonObject TaskItem::toJson() const
{
    // These fields are written whatever their value, among them `id`, `projectID` and `worktree`,
    // without which fromJson() rejects the object.
    QJsonObject o{
        {QStringLiteral("id"), Json::uuidText(id)},
        {QStringLiteral("projectID"), Json::uuidText(projectID)},
        {QStringLiteral("title"), title},
        {QStringLiteral("agent"), rawText(agent)},
        {QStringLiteral("branch"), branch},
        {QStringLiteral("worktree"), worktree},
        {QStringLiteral("baseCommit"), baseCommit},
        {QStringLiteral("status"), rawText(status)},
        {QStringLiteral("turns"), Json::arrayOf(turns, [](const Turn &t) { return t.toJson(); })},
        {QStringLiteral("x"), x},
        {QStringLiteral("y"), y},
        {QStringLiteral("launched"), launched},
        {QStringLiteral("archived"), archived},
        {QStringLiteral("createdAt"), Json::dateText(createdAt)},
    };
    // putOptional() is given a converter for each field. These three hand the value on unchanged,
    // as JSON can hold it directly; ids, dates and nested records need a real conversion.
    const auto text = [](const QString &s) { return s; };
    const auto integer = [](qint64 v) { return v; };
    const auto flag = [](bool b) { return b; };
    const auto uuid = [](const QUuid &u) { return Json::uuidText(u); };
    Json::putOptional(o, "forkedFrom", forkedFrom, [](const ForkInfo &f) { return f.toJson(); });
    Json::putOptional(o, "pendingPrompt", pendingPrompt, text);
    Json::putOptional(o, "lastMessage", lastMessage, text);
    Json::putOptional(o, "profileID", profileID, uuid);
    Json::putOptional(o, "parentID", parentID, uuid);
    Json::putOptional(o, "maestroFlag", maestroFlag, flag);
    Json::putOptional(o, "plan", plan, [](const QList<PlanNote> &notes) {
        return Json::arrayOf(notes, [](const PlanNote &n) { return n.toJson(); });
    });
    Json::putOptional(o, "transcriptPath", transcriptPath, text);
    Json::putOptional(o, "codexLog", codexLog, text);
    Json::putOptional(o, "initialPrompt", initialPrompt, text);
    Json::putOptional(o, "demo", demo, flag);
    Json::putOptional(o, "tokens", tokens, integer);
    Json::putOptional(o, "todos", todos, [](const TodoProgress &t) { return t.toJson(); });
    Json::putOptional(o, "issue", issue, [](const IssueRef &i) { return i.toJson(); });
    Json::putOptional(o, "raceID", raceID, uuid);
    Json::putOptional(o, "pipeline", pipeline, [](const Pipeline &p) { return p.toJson(); });
    Json::putOptional(o, "prURL", prURL, text);
    Json::putOptional(o, "prPushedTurn", prPushedTurn, integer);
    Json::putOptional(o, "prSeen", prSeen, Json::textArray);
    Json::putOptional(o, "deliveredAt", deliveredAt, Json::dateText);
    Json::putOptional(o, "port", port, integer);
    Json::putOptional(o, "planFirst", planFirst, flag);
    Json::putOptional(o, "requestKey", requestKey, text);
    return o;
}

static std::optional<AgentKind> agentKindFrom(const QJsonValue &value)
{
    // The type is checked first because toString() turns a non-string into an empty string. A
    // wrong type and an unknown word thus end the same way, and the caller's get() supplies
    // AgentKind::custom.
    return value.isString() ? agentKindFromRaw(value.toString()) : std::nullopt;
}

static std::optional<TaskStatus> taskStatusFrom(const QJsonValue &value)
{
    // A status word this build does not know gives nothing here, so the task loads as idle instead
    // of failing.
    return value.isString() ? taskStatusFromRaw(value.toString()) : std::nullopt;
}

std::optional<TaskItem> TaskItem::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();

    // The strict reader is asked for all three fields before ok() is checked once. The random id
    // that a new TaskItem starts with therefore never stands in for a missing one: such an object
    // is rejected.
    Json::Strict required(object);
    TaskItem t;
    t.id = required.required<QUuid>("id", Json::uuidFrom);
    t.projectID = required.required<QUuid>("projectID", Json::uuidFrom);
    t.worktree = required.required<QString>("worktree", Json::textFrom);
    if (!required.ok())
        return std::nullopt;

    // The defaults passed below repeat the member initialisers in the header. Change both
    // together, or a task read from JSON without a field will differ from a newly made one.
    Json::Lenient in(object);
    t.title = in.get<QString>("title", Json::textFrom, QStringLiteral("Tarefa"));
    t.agent = in.get<AgentKind>("agent", agentKindFrom, AgentKind::custom);
    t.branch = in.get<QString>("branch", Json::textFrom, QString());
    t.baseCommit = in.get<QString>("baseCommit", Json::textFrom, QString());
    t.status = in.get<TaskStatus>("status", taskStatusFrom, TaskStatus::idle);
    t.turns = Lossy<Turn>::list(in.raw("turns"));
    t.x = in.get<double>("x", Json::numberFrom, 40);
    t.y = in.get<double>("y", Json::numberFrom, 40);
    // If the fork record cannot be read, the task loads without it, and ownTurns() then counts the
    // inherited steps as the task's own.
    t.forkedFrom = in.optional<ForkInfo>("forkedFrom", ForkInfo::fromJson);
    t.pendingPrompt = in.optional<QString>("pendingPrompt", Json::textFrom);
    t.lastMessage = in.optional<QString>("lastMessage", Json::textFrom);
    t.launched = in.get<bool>("launched", Json::boolFrom, false);
    t.archived = in.get<bool>("archived", Json::boolFrom, false);
    // The fallback is the moment of reading, so an object without a usable date gets a different
    // creation time on each load until it is saved with one.
    t.createdAt = in.get<QDateTime>("createdAt", Json::dateFrom, QDateTime::currentDateTimeUtc());
    t.profileID = in.optional<QUuid>("profileID", Json::uuidFrom);
    t.parentID = in.optional<QUuid>("parentID", Json::uuidFrom);
    // Kept as an optional so that "not stated" stays distinct from false; isMaestro() reads both
    // as false.
    t.maestroFlag = in.optional<bool>("maestroFlag", Json::boolFrom);
    t.plan = in.optional<QList<PlanNote>>("plan", [](const QJsonValue &v) {
        return Json::listFrom<PlanNote>(v, PlanNote::fromJson);
    });
    t.transcriptPath = in.optional<QString>("transcriptPath", Json::textFrom);
    t.codexLog = in.optional<QString>("codexLog", Json::textFrom);
    t.initialPrompt = in.optional<QString>("initialPrompt", Json::textFrom);
    t.demo = in.optional<bool>("demo", Json::boolFrom);
    t.tokens = in.optional<qint64>("tokens", Json::integerFrom);
    t.todos = in.optional<TodoProgress>("todos", TodoProgress::fromJson);
    t.issue = in.optional<IssueRef>("issue", IssueRef::fromJson);
    t.raceID = in.optional<QUuid>("raceID", Json::uuidFrom);
    t.pipeline = in.optional<Pipeline>("pipeline", Pipeline::fromJson);
    t.prURL = in.optional<QString>("prURL", Json::textFrom);
    t.prPushedTurn = in.optional<qint64>("prPushedTurn", Json::integerFrom);
    t.prSeen = in.optional<QStringList>("prSeen", Json::textListFrom);
    t.deliveredAt = in.optional<QDateTime>("deliveredAt", Json::dateFrom);
    t.port = in.optional<qint64>("port", Json::integerFrom);
    t.planFirst = in.optional<bool>("planFirst", Json::boolFrom);
    t.requestKey = in.optional<QString>("requestKey", Json::textFrom);
    return t;
}
