/*
 * Turns the bytes of the state document into a PersistedState and back. Decoding first tries
 * decodeSplit, which takes the tasks straight from the bytes and sends the rest through
 * decodeGeneral; when that gives nothing, decodeGeneral reads the whole document. read() does the
 * same on an open file, then attaches the steps kept in step files, which needs the tasks and the
 * set of ids decoded first. Parts that cannot be read do not fail the decode: they add up in
 * unreadParts as the helpers go. Encoding goes through rootOf, with the tasks inside or left out.
 */
#include "Store/PersistedState.h"

#include "Model/JsonFields.h"
#include "Model/ReadBack.h"
#include "Store/StepFiles.h"
#include "Store/TaskBytes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentMap>

#include <atomic>
#include <vector>

namespace {

// One element of a stored list, as read, and whether it was read as written.
template <typename T>
struct ReadElement
{
    std::optional<T> value;
    bool whole = false;
};

template <typename T>
ReadElement<T> readElement(const QJsonValue &stored)
{
    ReadElement<T> out;
    out.value = T::fromJson(stored);
    // The value is written out again and compared with what was stored, so a loss inside an
    // element shows even though fromJson succeeded. Such an element has a value but is not whole:
    // it is kept and counted.
    out.whole = out.value && ReadBack::keepsAll(stored, out.value->toJson());
    return out;
}

// A list member read element by element: the elements that cannot be read
// are dropped, the rest keep their order. `unread` counts the elements that
// were dropped or not read whole, and a member that is not an array at all.
// Tasks carry most of the document (every step of every task), so they are
// read on all cores.
template <typename T>
QList<T> readList(const QJsonValue &member, int &unread, bool parallel = false)
{
    if (Json::isAbsent(member))
        return {};
    if (!member.isArray()) {
        ++unread;
        return {};
    }
    const QJsonArray array = member.toArray();
    std::vector<QJsonValue> elements(array.begin(), array.end());
    std::vector<ReadElement<T>> read;
    if (parallel) {
        // blockingMapped returns the results in the order of its input, so the parallel path keeps
        // the list's order too. readElement runs on several threads at once here, so T's fromJson
        // and toJson must not change shared state.
        read = QtConcurrent::blockingMapped<std::vector<ReadElement<T>>>(elements, readElement<T>);
    } else {
        for (const QJsonValue &element : elements)
            read.push_back(readElement<T>(element));
    }
    QList<T> out;
    out.reserve(qsizetype(read.size()));
    for (const ReadElement<T> &element : read) {
        // The two tests are separate because an element can be counted and still kept. Of three
        // elements, one unreadable and one read in part, unread grows by 2 and the list gets 2.
        if (!element.whole)
            ++unread;
        if (element.value)
            out.append(*element.value);
    }
    return out;
}

// The delivery queues, each kept as written: only its project is read here.
QList<StoredQueue> readQueues(const QJsonValue &member, int &unread)
{
    if (Json::isAbsent(member))
        return {};
    if (!member.isArray()) {
        ++unread;
        return {};
    }
    QList<StoredQueue> out;
    for (const QJsonValue &element : member.toArray()) {
        const std::optional<QUuid> project =
            element.isObject() ? Json::uuidFrom(element.toObject().value(QLatin1String("projectID"))) : std::nullopt;
        if (!project) {
            ++unread;
            continue;
        }
        // The whole object goes into the queue, not just the project, so keys nobody looks at here
        // are still there when the document is written again.
        out.append(StoredQueue{*project, element.toObject(), true});
    }
    return out;
}

// An id stored twice ends up once in the set and is not counted as unread; an element that is no
// id is skipped and counted.
QSet<QUuid> readIdSet(const QJsonValue &member, int &unread)
{
    if (Json::isAbsent(member))
        return {};
    if (!member.isArray()) {
        ++unread;
        return {};
    }
    QSet<QUuid> out;
    for (const QJsonValue &element : member.toArray()) {
        if (const std::optional<QUuid> id = Json::uuidFrom(element))
            out.insert(*id);
        else
            ++unread;
    }
    return out;
}

std::optional<QUuid> readId(const QJsonValue &member, int &unread)
{
    const std::optional<QUuid> id = Json::uuidFrom(member);
    // A missing member is a normal "nothing chosen"; only one that is present but unreadable
    // counts.
    if (!id && !Json::isAbsent(member))
        ++unread;
    return id;
}

} // namespace

std::optional<PersistedState> PersistedState::decodeGeneral(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();

    PersistedState state;
    // A reference into the state itself: each helper below adds to the same counter, so the total
    // is complete when the state is returned.
    int &unread = state.unreadParts;
    state.projects = readList<Project>(root.value(QLatin1String("projects")), unread);
    state.tasks = readList<TaskItem>(root.value(QLatin1String("tasks")), unread, true);
    state.profiles = readList<AgentProfile>(root.value(QLatin1String("profiles")), unread);
    state.scheduled = readList<ScheduledRequest>(root.value(QLatin1String("scheduled")), unread);
    state.deliveryQueues = readQueues(root.value(QLatin1String("deliveryQueues")), unread);
    state.stepFiles = readIdSet(root.value(QLatin1String("stepFiles")), unread);
    state.selectedProjectID = readId(root.value(QLatin1String("selectedProjectID")), unread);
    state.maestroProfileID = readId(root.value(QLatin1String("maestroProfileID")), unread);
    // Has to name each key rootOf can write. A member added there but not here would count as
    // unread on every load, although it was read.
    static const QStringList members = {
        QStringLiteral("deliveryQueues"),   QStringLiteral("maestroProfileID"), QStringLiteral("profiles"), QStringLiteral("projects"),
        QStringLiteral("scheduled"),        QStringLiteral("selectedProjectID"), QStringLiteral("stepFiles"),
        QStringLiteral("tasks")};
    for (auto it = root.constBegin(); it != root.constEnd(); ++it) {
        if (!members.contains(it.key()) && !Json::isAbsent(it.value()))
            ++unread;
    }
    return state;
}

namespace {

// The same reading with the task list taken straight from the bytes: the
// rest of the document goes through decodeGeneral with an empty task list,
// and any task not in the app's own form through the same element reader
// decodeGeneral uses. None when the document is not in a shape the split
// reader walks, or an element it handed back is not JSON.
std::optional<PersistedState> decodeSplit(std::optional<TaskBytes::Split> split, qsizetype textLimit = 0)
{
    // None passes straight through, so callers can hand over the split reader's result unchecked
    // and fall back on a single test.
    if (!split)
        return std::nullopt;
    std::optional<PersistedState> state = PersistedState::decodeGeneral(split->rest);
    if (!state)
        return std::nullopt;
    state->cutTexts = split->cutTexts;
    state->tasks.reserve(split->tasks.size());
    for (TaskBytes::Element &element : split->tasks) {
        // A task the split reader already built is moved over as it is and adds nothing to
        // unreadParts. Both kinds are appended in one loop, which keeps the document's order.
        if (element.task) {
            state->tasks.append(std::move(*element.task));
            continue;
        }
        // The brackets make the element a document of its own, whatever kind of JSON value it is.
        // They also let the size test below catch a piece that is not exactly one value: "1,2"
        // becomes "[1,2]", which has two, and the split reading is given up.
        QByteArray wrapped;
        wrapped.reserve(element.bytes.size() + 2);
        wrapped.append('[').append(element.bytes).append(']');
        // Each element's bytes go as soon as they are read.
        element.bytes = QByteArray();
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
            return std::nullopt;
        const ReadElement<TaskItem> read = readElement<TaskItem>(doc.array().at(0));
        if (!read.whole)
            ++state->unreadParts;
        if (read.value) {
            state->tasks.append(*read.value);
            // Only the elements read here are bound at this point; the cuts made by the split
            // reader came in with split->cutTexts.
            if (textLimit > 0)
                state->cutTexts += TaskBytes::boundTexts(state->tasks.last(), textLimit);
        }
    }
    return state;
}

} // namespace

std::optional<PersistedState> PersistedState::decode(const QByteArray &bytes)
{
    if (std::optional<PersistedState> state = decodeSplit(TaskBytes::split(bytes)))
        return state;
    return decodeGeneral(bytes);
}

namespace {

std::optional<PersistedState> readDocument(QFile &file, qsizetype textLimit)
{
    // Tells a failed read from a document the split reader does not walk. Both give no state, but
    // only the second is worth reading again in full.
    bool readFailed = false;
    if (std::optional<PersistedState> state =
            decodeSplit(TaskBytes::split(file, readFailed, TaskBytes::piece, textLimit), textLimit))
        return state;
    // The split reader has already moved through the file, so the second reading must start from
    // the beginning again.
    if (readFailed || !file.seek(0))
        return std::nullopt;
    std::optional<PersistedState> state;
    {
        // The block ends the life of the raw bytes before the texts are cut, so the file's content
        // and the decoded state are not both held longer than needed.
        const QByteArray bytes = file.readAll();
        // readAll returns whatever it got even after an error, so the error has to be asked for
        // before the bytes are decoded.
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
        state = PersistedState::decodeGeneral(bytes);
    }
    // On this path the texts were read at full length and are cut only now, so the limit bounds
    // what is kept, not the peak while decoding.
    if (state && textLimit > 0) {
        for (TaskItem &task : state->tasks)
            state->cutTexts += TaskBytes::boundTexts(task, textLimit);
    }
    return state;
}

// Zero stands for "not replaced". Atomic, so it can be set and read from different threads.
std::atomic<qint64> largeBound{0};

} // namespace

qint64 PersistedState::largeFileBound()
{
    // Loaded once, so the value tested is also the value returned.
    const qint64 set = largeBound.load();
    return set > 0 ? set : largeFileBytes;
}

void PersistedState::setLargeFileBound(qint64 bytes)
{
    largeBound.store(bytes > 0 ? bytes : 0);
}

std::optional<PersistedState> PersistedState::read(QFile &file, qsizetype textLimit)
{
    std::optional<PersistedState> state = readDocument(file, textLimit);
    if (!state)
        return std::nullopt;
    QSet<QUuid> fromFiles;
    // The ids named by the document go in, and those whose steps came from a file are gathered in
    // a set of their own, which takes the place of the first afterwards. The folder is derived
    // from the file's name, so the QFile must carry its real path.
    state->unreadParts += StepFiles::attach(state->tasks, state->stepFiles, StepFiles::folder(file.fileName()),
                                            fromFiles, &state->damagedSteps);
    state->stepFiles = std::move(fromFiles);
    return state;
}

namespace {

QJsonObject rootOf(const PersistedState &state, bool withTasks)
{
    // Names all members in the order they are declared, so a field added to PersistedState stops
    // this from compiling until someone decides whether it is written. Swapping two members of the
    // same type in the struct would still compile and exchange their values here.
    const auto &[projects, tasks, selectedProjectID, profiles, maestroProfileID, scheduled, deliveryQueues, stepFiles,
                 unread, damagedSteps, cutTexts] = state;
    Q_UNUSED(unread);
    Q_UNUSED(damagedSteps);
    Q_UNUSED(cutTexts);
    QJsonObject root;
    QJsonArray projectArray;
    for (const Project &p : projects)
        projectArray.append(p.toJson());
    QJsonArray taskArray;
    if (withTasks) {
        for (const TaskItem &t : tasks)
            taskArray.append(t.toJson());
    } else if (!stepFiles.isEmpty()) {
        // A QSet has no fixed order and may iterate differently from run to run; sorting the texts
        // keeps equal states giving equal bytes. With the tasks written in full the member is left
        // out, since the steps are then inside them.
        QStringList named;
        named.reserve(stepFiles.size());
        for (const QUuid &id : stepFiles)
            named.append(Json::uuidText(id));
        named.sort();
        root.insert(QLatin1String("stepFiles"), QJsonArray::fromStringList(named));
    }
    QJsonArray profileArray;
    for (const AgentProfile &p : profiles)
        profileArray.append(p.toJson());
    QJsonArray scheduledArray;
    for (const ScheduledRequest &s : scheduled)
        scheduledArray.append(s.toJson());
    root.insert(QLatin1String("projects"), projectArray);
    // Written even when empty, unlike the queues and the two ids below, which are left out when
    // there is nothing to say.
    root.insert(QLatin1String("tasks"), taskArray);
    root.insert(QLatin1String("profiles"), profileArray);
    root.insert(QLatin1String("scheduled"), scheduledArray);
    if (!deliveryQueues.isEmpty()) {
        QJsonArray queueArray;
        for (const StoredQueue &q : deliveryQueues)
            queueArray.append(q.form);
        root.insert(QLatin1String("deliveryQueues"), queueArray);
    }
    if (selectedProjectID)
        root.insert(QLatin1String("selectedProjectID"), Json::uuidText(*selectedProjectID));
    if (maestroProfileID)
        root.insert(QLatin1String("maestroProfileID"), Json::uuidText(*maestroProfileID));
    return root;
}

} // namespace

// QJsonObject keeps its keys sorted, at every level.
QByteArray PersistedState::encode() const
{
    return QJsonDocument(rootOf(*this, true)).toJson(QJsonDocument::Indented);
}

QByteArray PersistedState::encodeWithoutTasks() const
{
    return QJsonDocument(rootOf(*this, false)).toJson(QJsonDocument::Indented);
}
