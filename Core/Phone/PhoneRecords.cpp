/*
 * Turns the phone's records into JSON objects and back. Writers always set the required keys and
 * insert the optional ones only when there is something to say. Going back, each fromJson runs its
 * fields through one Reader, whose flag drops on a bad field and is never raised again, and tests
 * that flag once at the end. Lists and nested records go through the item's own toJson and
 * fromJson, so one bad item rejects the record that holds it.
 */
#include "Phone/PhoneRecords.h"

#include "Foundation/IdText.h"

#include <QJsonArray>

#include <cmath>

namespace PhoneJson {

double seconds(const QDateTime &time)
{
    // Dividing as a double keeps the milliseconds: 1500 ms becomes 1.5.
    return double(time.toMSecsSinceEpoch()) / 1000.0;
}

QDateTime fromSeconds(double seconds)
{
    // Rounding undoes the binary error of the fraction: 1.005 * 1000 gives 1004.9999999999999,
    // which a plain cast would cut to 1004 instead of 1005.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

} // namespace PhoneJson

namespace {

// Readers that fail on a missing key or a value of another type, so a
// record read back is whole or not at all.
struct Reader
{
    // Held by reference, so the object must outlive the reader; each fromJson keeps it in a local
    // declared first.
    const QJsonObject &o;
    bool ok = true;

    QString text(const char *key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        // A missing key reads as undefined, which is no string, so it fails here as well. An empty
        // string passes.
        if (!v.isString())
            ok = false;
        return v.toString();
    }
    std::optional<QString> optText(const char *key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        // Only an absent key means "no value". An explicit JSON null is not undefined, so it goes
        // on to the type check and fails.
        if (v.isUndefined())
            return std::nullopt;
        if (!v.isString())
            ok = false;
        return v.toString();
    }
    bool boolean(const char *key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isBool())
            ok = false;
        return v.toBool();
    }
    qint64 integer(const char *key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        // JSON has a single number type, so whole numbers are told by their value: 3.0 passes, 3.5
        // fails.
        if (!v.isDouble() || v.toDouble() != std::floor(v.toDouble()))
            ok = false;
        return v.toInteger();
    }
    QDateTime time(const char *key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isDouble())
            ok = false;
        // A value of another type yields 1970 here, but the flag is already down and the caller
        // drops the record.
        return PhoneJson::fromSeconds(v.toDouble());
    }
    std::optional<QDateTime> optTime(const char *key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return std::nullopt;
        // Once the key is known to be present, the required reader applies, so a runningSince
        // given as text fails the record.
        return time(key);
    }
    QUuid id(const char *key)
    {
        const QUuid u = IdText::from(text(key));
        // A string that yields a null id fails too; a missing key has already failed in text().
        if (u.isNull())
            ok = false;
        return u;
    }
    QJsonArray array(const char *key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isArray())
            ok = false;
        return v.toArray();
    }
};

template<typename T>
QJsonArray arrayOf(const QList<T> &items)
{
    QJsonArray a;
    for (const T &item : items)
        a.append(item.toJson());
    return a;
}

// Reads all items or none: the first bad one clears the flag and empties the result. The flag is
// never set to true here, so an earlier failure stays. An empty array is a valid empty list.
template<typename T>
QList<T> listOf(const QJsonArray &array, bool &ok)
{
    QList<T> items;
    items.reserve(array.size());
    for (const QJsonValue &v : array) {
        std::optional<T> item = T::fromJson(v);
        if (!item) {
            ok = false;
            return {};
        }
        items.append(std::move(*item));
    }
    return items;
}

} // namespace

QJsonObject PhoneStep::toJson() const
{
    return {{QStringLiteral("added"), added},
            {QStringLiteral("date"), PhoneJson::seconds(date)},
            {QStringLiteral("deleted"), deleted},
            {QStringLiteral("index"), index},
            {QStringLiteral("title"), title}};
}

std::optional<PhoneStep> PhoneStep::fromJson(const QJsonValue &value)
{
    // Anything but an object turns into an empty one, so the reads below run without harm and the
    // check at the end rejects it.
    const QJsonObject o = value.toObject();
    Reader r{o};
    PhoneStep s;
    s.added = r.integer("added");
    s.date = r.time("date");
    s.deleted = r.integer("deleted");
    s.index = r.integer("index");
    s.title = r.text("title");
    if (!value.isObject() || !r.ok)
        return std::nullopt;
    return s;
}

QJsonObject PhoneTaskRow::toJson() const
{
    QJsonObject o{{QStringLiteral("activity"), activity},
                  {QStringLiteral("agent"), agent},
                  {QStringLiteral("agentKind"), agentKind},
                  {QStringLiteral("id"), IdText::of(id)},
                  {QStringLiteral("maestro"), maestro},
                  {QStringLiteral("project"), project},
                  {QStringLiteral("projectID"), IdText::of(projectID)},
                  {QStringLiteral("status"), rawText(status)},
                  {QStringLiteral("statusLabel"), statusLabel},
                  {QStringLiteral("steps"), steps},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("updated"), PhoneJson::seconds(updated)}};
    if (lastMessage)
        o.insert(QStringLiteral("lastMessage"), *lastMessage);
    if (runningSince)
        o.insert(QStringLiteral("runningSince"), PhoneJson::seconds(*runningSince));
    return o;
}

std::optional<PhoneTaskRow> PhoneTaskRow::fromJson(const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    Reader r{o};
    PhoneTaskRow t;
    t.activity = r.text("activity");
    t.agent = r.text("agent");
    t.agentKind = r.text("agentKind");
    t.id = r.id("id");
    t.lastMessage = r.optText("lastMessage");
    t.maestro = r.boolean("maestro");
    t.project = r.text("project");
    t.projectID = r.id("projectID");
    t.runningSince = r.optTime("runningSince");
    // The status must be one taskStatusFromRaw knows. The idle on the next line only fills the
    // field until the final check, which refuses the row when there was no match. The label is
    // plain text and is not compared with the status.
    const std::optional<TaskStatus> status = taskStatusFromRaw(r.text("status"));
    t.status = status.value_or(TaskStatus::idle);
    t.statusLabel = r.text("statusLabel");
    t.steps = r.integer("steps");
    t.title = r.text("title");
    t.updated = r.time("updated");
    if (!value.isObject() || !r.ok || !status)
        return std::nullopt;
    return t;
}

QJsonObject PhoneDecision::toJson() const
{
    QJsonObject o{{QStringLiteral("agent"), agent},
                  {QStringLiteral("approveLabel"), approveLabel},
                  {QStringLiteral("denyLabel"), denyLabel},
                  {QStringLiteral("id"), IdText::of(id)},
                  {QStringLiteral("kind"), kind},
                  {QStringLiteral("project"), project},
                  {QStringLiteral("since"), PhoneJson::seconds(since)},
                  {QStringLiteral("task"), task},
                  {QStringLiteral("taskID"), IdText::of(taskID)},
                  {QStringLiteral("text"), text}};
    if (detail)
        o.insert(QStringLiteral("detail"), *detail);
    if (detailCut)
        o.insert(QStringLiteral("detailCut"), true);
    return o;
}

std::optional<PhoneDecision> PhoneDecision::fromJson(const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    Reader r{o};
    PhoneDecision d;
    d.agent = r.text("agent");
    d.approveLabel = r.text("approveLabel");
    d.denyLabel = r.text("denyLabel");
    d.detail = r.optText("detail");
    // The writer leaves this key out when false, so absence keeps the default. When present it
    // must be a boolean, and a written false is accepted.
    if (o.contains(QLatin1String("detailCut")))
        d.detailCut = r.boolean("detailCut");
    d.id = r.id("id");
    d.kind = r.text("kind");
    d.project = r.text("project");
    d.since = r.time("since");
    d.task = r.text("task");
    d.taskID = r.id("taskID");
    d.text = r.text("text");
    if (!value.isObject() || !r.ok)
        return std::nullopt;
    return d;
}

QJsonObject PhoneStatus::toJson() const
{
    return {{QStringLiteral("decisions"), arrayOf(decisions)},
            {QStringLiteral("now"), PhoneJson::seconds(now)},
            {QStringLiteral("tasks"), arrayOf(tasks)}};
}

std::optional<PhoneStatus> PhoneStatus::fromJson(const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    Reader r{o};
    PhoneStatus s;
    s.now = r.time("now");
    // The flag goes in by reference, so one decision without its "kind" among five makes the whole
    // status unreadable rather than a list of four.
    s.decisions = listOf<PhoneDecision>(r.array("decisions"), r.ok);
    s.tasks = listOf<PhoneTaskRow>(r.array("tasks"), r.ok);
    if (!value.isObject() || !r.ok)
        return std::nullopt;
    return s;
}

QJsonObject PhoneTaskDetail::toJson() const
{
    QJsonObject o{{QStringLiteral("canMessage"), canMessage},
                  {QStringLiteral("steps"), arrayOf(steps)},
                  {QStringLiteral("task"), task.toJson()}};
    if (lastReply)
        o.insert(QStringLiteral("lastReply"), *lastReply);
    return o;
}

std::optional<PhoneTaskDetail> PhoneTaskDetail::fromJson(const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    Reader r{o};
    PhoneTaskDetail d;
    d.canMessage = r.boolean("canMessage");
    d.lastReply = r.optText("lastReply");
    d.steps = listOf<PhoneStep>(r.array("steps"), r.ok);
    // The row is read with a Reader of its own, so its failure does not show in r.ok and has to be
    // tested through the optional. A missing "task" arrives as undefined and fails the same way.
    const std::optional<PhoneTaskRow> row = PhoneTaskRow::fromJson(o.value(QLatin1String("task")));
    if (!value.isObject() || !r.ok || !row)
        return std::nullopt;
    // Must stay below the check: an empty row may not be dereferenced.
    d.task = *row;
    return d;
}

QJsonObject PhoneOK::toJson() const
{
    QJsonObject o{{QStringLiteral("ok"), ok}};
    if (text)
        o.insert(QStringLiteral("text"), *text);
    return o;
}

std::optional<PhoneOK> PhoneOK::fromJson(const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    Reader r{o};
    PhoneOK k;
    // Two different flags: k.ok is the answer carried in the JSON and may well be false, r.ok says
    // whether the reading worked. {"ok": false} is a valid record.
    k.ok = r.boolean("ok");
    k.text = r.optText("text");
    if (!value.isObject() || !r.ok)
        return std::nullopt;
    return k;
}
