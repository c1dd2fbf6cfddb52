// The stored form of a delivery queue, kept in the state file so a queue
// outlives a restart.

#include "Delivery/DeliveryQueue.h"

#include "Model/JsonFields.h"

#include <QJsonArray>

using Kind = DeliveryQueue::StateKind;

namespace {

// One table serves both directions, through rawText and queueStateFromRaw. The names are written
// into saved state, so changing one makes queues saved with the old name unreadable. A new kind
// needs a row here, or it is saved without a usable name and its queue cannot be read back.
const QList<std::pair<Kind, QString>> &kindNames()
{
    static const QList<std::pair<Kind, QString>> names = {
        {Kind::merged, QStringLiteral("merged")},
        {Kind::pullRequest, QStringLiteral("pullRequest")},
        {Kind::conflict, QStringLiteral("conflict")},
        {Kind::failed, QStringLiteral("failed")},
        {Kind::handedOff, QStringLiteral("handedOff")},
        {Kind::waiting, QStringLiteral("waiting")},
        {Kind::running, QStringLiteral("running")},
        {Kind::skipped, QStringLiteral("skipped")},
        {Kind::waitingAgent, QStringLiteral("waitingAgent")},
    };
    return names;
}

// Gives none both for a value that is not text and for text that names no mode.
std::optional<DeliverMode> modeFrom(const QJsonValue &value)
{
    const std::optional<QString> text = Json::textFrom(value);
    return text ? deliverModeFromRaw(*text) : std::nullopt;
}

// Writes just the payload the kind uses. stateFrom requires these same keys for the same kinds, so
// the two switches must change together.
QJsonObject stateJson(const DeliveryQueue::State &state)
{
    QJsonObject out;
    out.insert(QLatin1String("kind"), rawText(state.kind));
    switch (state.kind) {
    case Kind::merged:
    case Kind::pullRequest:
    case Kind::failed:
        out.insert(QLatin1String("text"), state.text);
        break;
    case Kind::conflict:
        out.insert(QLatin1String("files"), QJsonArray::fromStringList(state.files));
        out.insert(QLatin1String("target"), state.target);
        break;
    case Kind::handedOff:
        out.insert(QLatin1String("agentTask"), Json::uuidText(state.agentTask));
        break;
    case Kind::waiting:
    case Kind::running:
    case Kind::skipped:
    case Kind::waitingAgent:
        break;
    }
    return out;
}

// Rebuilds the state through the factories, so a payload key that does not belong to the kind is
// ignored and the unused fields stay empty.
std::optional<DeliveryQueue::State> stateFrom(const QJsonValue &value)
{
    using State = DeliveryQueue::State;
    if (!value.isObject())
        return std::nullopt;
    Json::Strict read(value.toObject());
    const QString raw = read.required<QString>("kind", Json::textFrom);
    const std::optional<Kind> kind = queueStateFromRaw(raw);
    // The kind must be known before the switch, which dereferences it and picks the payload keys
    // to read.
    if (!read.ok() || !kind)
        return std::nullopt;
    State state;
    switch (*kind) {
    case Kind::merged:
        state = State::merged(read.required<QString>("text", Json::textFrom));
        break;
    case Kind::pullRequest:
        state = State::pullRequest(read.required<QString>("text", Json::textFrom));
        break;
    case Kind::failed:
        state = State::failed(read.required<QString>("text", Json::textFrom));
        break;
    case Kind::conflict: {
        const QStringList files = read.required<QStringList>("files", Json::textListFrom);
        state = State::conflict(files, read.required<QString>("target", Json::textFrom));
        break;
    }
    case Kind::handedOff:
        state = State::handedOff(read.required<QUuid>("agentTask", Json::uuidFrom));
        break;
    case Kind::waiting:
        state = State::waiting();
        break;
    case Kind::running:
        state = State::running();
        break;
    case Kind::skipped:
        state = State::skipped();
        break;
    case Kind::waitingAgent:
        state = State::waitingAgent();
        break;
    }
    // Asked a second time because the switch has made further reads: this is where a kind with an
    // unreadable payload, such as a conflict without its target, is turned away.
    if (!read.ok())
        return std::nullopt;
    return state;
}

std::optional<DeliveryQueue::Item> itemFrom(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    Json::Strict read(object);
    DeliveryQueue::Item item;
    item.id = read.required<QUuid>("id", Json::uuidFrom);
    item.replaces = read.optional<QUuid>("replaces", Json::uuidFrom);
    // The state has its own reader, so its failure does not show in read.ok() and is tested
    // separately. A missing "state" key yields an undefined value, which is not an object, and the
    // item is rejected.
    const std::optional<DeliveryQueue::State> state = stateFrom(object.value(QLatin1String("state")));
    if (!read.ok() || !state)
        return std::nullopt;
    item.state = *state;
    return item;
}

} // namespace

// A kind without a row in the table gives a null string.
QString rawText(DeliveryQueue::StateKind kind)
{
    for (const auto &[k, name] : kindNames()) {
        if (k == kind)
            return name;
    }
    return {};
}

// The match is exact, including upper and lower case: "pullRequest" is found, "pullrequest" is
// not.
std::optional<DeliveryQueue::StateKind> queueStateFromRaw(const QString &raw)
{
    for (const auto &[k, name] : kindNames()) {
        if (name == raw)
            return k;
    }
    return std::nullopt;
}

// The items go into an array because their order is the delivery order. replaces, acknowledged and
// notice are written only when there is something to keep; the other keys are always there.
QJsonObject DeliveryQueue::toJson() const
{
    QJsonObject out;
    out.insert(QLatin1String("projectID"), Json::uuidText(projectID));
    QJsonArray itemArray;
    for (const Item &item : items) {
        QJsonObject o;
        o.insert(QLatin1String("id"), Json::uuidText(item.id));
        o.insert(QLatin1String("state"), stateJson(item.state));
        if (item.replaces)
            o.insert(QLatin1String("replaces"), Json::uuidText(*item.replaces));
        itemArray.append(o);
    }
    out.insert(QLatin1String("items"), itemArray);
    out.insert(QLatin1String("mode"), rawText(mode));
    out.insert(QLatin1String("archiveAfter"), archiveAfter);
    QJsonObject messageObject;
    for (auto it = messages.constBegin(); it != messages.constEnd(); ++it)
        messageObject.insert(Json::uuidText(it.key()), it.value());
    out.insert(QLatin1String("messages"), messageObject);
    if (!acknowledged.isEmpty()) {
        QJsonObject seen;
        for (auto it = acknowledged.constBegin(); it != acknowledged.constEnd(); ++it)
            seen.insert(Json::uuidText(it.key()), QJsonArray::fromStringList(it.value()));
        out.insert(QLatin1String("acknowledged"), seen);
    }
    // Saved as it stands, even in the middle of a drive. A queue read back with this flag set
    // makes drive return at once, so the flag has to be cleared before deliveries can resume.
    out.insert(QLatin1String("running"), running);
    if (notice)
        out.insert(QLatin1String("notice"), *notice);
    return out;
}

// Builds the whole queue or gives none; a partly read queue is never returned. A missing mode,
// archiveAfter or running gets the value a new DeliveryQueue starts with: merge, true and false.
std::optional<DeliveryQueue> DeliveryQueue::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    Json::Strict read(object);
    DeliveryQueue queue;
    queue.projectID = read.required<QUuid>("projectID", Json::uuidFrom);
    queue.mode = read.optional<DeliverMode>("mode", modeFrom).value_or(DeliverMode::merge);
    queue.archiveAfter = read.optional<bool>("archiveAfter", Json::boolFrom).value_or(true);
    queue.running = read.optional<bool>("running", Json::boolFrom).value_or(false);
    queue.notice = read.optional<QString>("notice", Json::textFrom);
    if (!read.ok())
        return std::nullopt;

    const QJsonValue itemValue = object.value(QLatin1String("items"));
    // A missing list gives a queue without items, while a value of another type rejects the queue.
    if (!Json::isAbsent(itemValue)) {
        if (!itemValue.isArray())
            return std::nullopt;
        for (const QJsonValue &element : itemValue.toArray()) {
            const std::optional<Item> item = itemFrom(element);
            // One unreadable item rejects the whole queue, so no task drops out of the order
            // unnoticed.
            if (!item)
                return std::nullopt;
            queue.items.append(*item);
        }
    }

    const QJsonValue messageValue = object.value(QLatin1String("messages"));
    if (!Json::isAbsent(messageValue)) {
        if (!messageValue.isObject())
            return std::nullopt;
        const QJsonObject messageObject = messageValue.toObject();
        for (auto it = messageObject.constBegin(); it != messageObject.constEnd(); ++it) {
            const std::optional<QUuid> id = Json::uuidFromText(it.key());
            const std::optional<QString> text = Json::textFrom(it.value());
            // An unreadable task id or message also rejects the queue, unlike the acknowledgements
            // below, where the task would merely stop on its warnings.
            if (!id || !text)
                return std::nullopt;
            queue.messages.insert(*id, *text);
        }
    }
    // Unreadable acknowledgements count as none: the deliveries then stop
    // on their warnings instead of going with them.
    const QJsonValue seenValue = object.value(QLatin1String("acknowledged"));
    if (seenValue.isObject()) {
        const QJsonObject seen = seenValue.toObject();
        for (auto it = seen.constBegin(); it != seen.constEnd(); ++it) {
            const std::optional<QUuid> id = Json::uuidFromText(it.key());
            const std::optional<QStringList> ids = Json::textListFrom(it.value());
            // Each entry is judged alone: with two tasks and one unreadable list, the other task
            // keeps its acknowledgements.
            if (id && ids)
                queue.acknowledged.insert(*id, *ids);
        }
    }
    return queue;
}
