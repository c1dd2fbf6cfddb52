#include "Store/PersistedState.h"

#include "Model/JsonFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentMap>

#include <vector>

namespace {

// Tasks carry most of the document (every step of every task); they are
// decoded on all cores, element by element, dropping those that fail and
// keeping the order of the rest.
QList<TaskItem> decodeTasks(const QJsonValue &value)
{
    if (!value.isArray())
        return {};
    const QJsonArray array = value.toArray();
    std::vector<QJsonValue> elements(array.begin(), array.end());
    const std::vector<std::optional<TaskItem>> decoded = QtConcurrent::blockingMapped<
        std::vector<std::optional<TaskItem>>>(elements, [](const QJsonValue &v) {
        return TaskItem::fromJson(v);
    });
    QList<TaskItem> out;
    out.reserve(qsizetype(decoded.size()));
    for (const std::optional<TaskItem> &t : decoded) {
        if (t)
            out.append(*t);
    }
    return out;
}

} // namespace

std::optional<PersistedState> PersistedState::decode(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();

    PersistedState state;
    state.projects = Json::lossyList<Project>(root.value(QLatin1String("projects")),
                                              [](const QJsonValue &v) { return Project::fromJson(v); });
    state.tasks = decodeTasks(root.value(QLatin1String("tasks")));
    state.profiles = Json::lossyList<AgentProfile>(
        root.value(QLatin1String("profiles")), [](const QJsonValue &v) { return AgentProfile::fromJson(v); });
    state.scheduled = Json::lossyList<ScheduledRequest>(
        root.value(QLatin1String("scheduled")),
        [](const QJsonValue &v) { return ScheduledRequest::fromJson(v); });
    auto arraySize = [&root](const char *key) {
        const QJsonValue v = root.value(QLatin1String(key));
        return v.isArray() ? int(v.toArray().size()) : 0;
    };
    state.droppedElements = arraySize("projects") - int(state.projects.size())
        + arraySize("tasks") - int(state.tasks.size()) + arraySize("profiles")
        - int(state.profiles.size()) + arraySize("scheduled") - int(state.scheduled.size());
    state.selectedProjectID = Json::uuidFrom(root.value(QLatin1String("selectedProjectID")));
    state.maestroProfileID = Json::uuidFrom(root.value(QLatin1String("maestroProfileID")));
    return state;
}

QByteArray PersistedState::encode() const
{
    QJsonObject root;
    QJsonArray projectArray;
    for (const Project &p : projects)
        projectArray.append(p.toJson());
    QJsonArray taskArray;
    for (const TaskItem &t : tasks)
        taskArray.append(t.toJson());
    QJsonArray profileArray;
    for (const AgentProfile &p : profiles)
        profileArray.append(p.toJson());
    QJsonArray scheduledArray;
    for (const ScheduledRequest &s : scheduled)
        scheduledArray.append(s.toJson());
    root.insert(QLatin1String("projects"), projectArray);
    root.insert(QLatin1String("tasks"), taskArray);
    root.insert(QLatin1String("profiles"), profileArray);
    root.insert(QLatin1String("scheduled"), scheduledArray);
    if (selectedProjectID)
        root.insert(QLatin1String("selectedProjectID"), Json::uuidText(*selectedProjectID));
    if (maestroProfileID)
        root.insert(QLatin1String("maestroProfileID"), Json::uuidText(*maestroProfileID));
    // QJsonObject keeps its keys sorted, at every level.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}
