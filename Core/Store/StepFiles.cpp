/*
 * Keeps each task's turns as a JSON array in a file named after the task's id, and puts them back
 * into the tasks on load. Loading tries three readers in turn: TaskBytes::readTurns, then a
 * general JSON parse, then a salvage that cuts the text into elements by hand. The files are read
 * in parallel, each worker touching only its own task and slots besides one atomic counter, and
 * the caller's set and damage list are filled afterwards. Saving takes bytes already encoded, so a
 * caller runs encode before write.
 */
#include "Store/StepFiles.h"

#include "Foundation/IdText.h"
#include "Foundation/PrivateFiles.h"
#include "Model/ReadBack.h"
#include "Store/TaskBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtConcurrent/QtConcurrentMap>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

enum class Found { absent, read, unreadable };

// The file's bytes, never through a symbolic link: a link planted in its
// place reads as unreadable.
Found readBytes(const QString &path, QByteArray &out)
{
    // O_NOFOLLOW makes the open fail when the last path component is a link; that error is not
    // ENOENT, so it is reported as unreadable, not absent.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Found::absent : Found::unreadable;
    QByteArray bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal can interrupt the read before any byte arrives; that is no failure of the file,
        // so the read is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return Found::unreadable;
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    out = std::move(bytes);
    return Found::read;
}

// The steps of a file in any JSON form: the steps that cannot be read are
// dropped and counted, as in the state file's own lists.
std::optional<QList<Turn>> readGeneral(const QByteArray &bytes, int &unread)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QList<Turn> turns;
    for (const QJsonValue &element : doc.array()) {
        const std::optional<Turn> turn = Turn::fromJson(element);
        // A step that parses but fails keepsAll against its own toJson is counted and still kept,
        // so the count can be higher than the number of steps dropped.
        if (!turn || !ReadBack::keepsAll(element, turn->toJson()))
            ++unread;
        if (turn)
            turns.append(*turn);
    }
    return turns;
}

// The steps of a file whose JSON is broken: each element of the top-level
// array is read on its own, so a step cut short or damaged costs only
// itself (and, when its brackets no longer pair, what follows it).
std::optional<QList<Turn>> salvage(const QByteArray &bytes, int &unread)
{
    qsizetype at = bytes.indexOf('[');
    if (at < 0)
        return std::nullopt;
    ++at;
    const qsizetype size = bytes.size();
    QList<Turn> turns;
    int elements = 0;
    while (at < size) {
        // Separators are skipped in any number, so a doubled comma adds no element.
        while (at < size && (bytes.at(at) == ',' || std::isspace(static_cast<unsigned char>(bytes.at(at)))))
            ++at;
        if (at >= size || bytes.at(at) == ']')
            break;
        const qsizetype start = at;
        int depth = 0;
        bool inString = false;
        bool escaped = false;
        bool ended = false;
        // Finds the end of one element by counting brackets. In [{"a":[1]},{"b": the first element
        // goes through depths 1, 2, 1, 0 and ends just past its brace; the second reaches the end
        // of the bytes at depth 1, so ended stays false, it counts as unread and the outer loop
        // stops.
        for (; at < size; ++at) {
            const char c = bytes.at(at);
            // Brackets, braces and commas inside a string are plain text, and the escaped flag
            // keeps a \" from closing the string too early.
            if (inString) {
                if (escaped)
                    escaped = false;
                else if (c == '\\')
                    escaped = true;
                else if (c == '"')
                    inString = false;
                continue;
            }
            if (c == '"') {
                inString = true;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (depth == 0) {
                    ended = true;
                    break;
                }
                if (--depth == 0) {
                    ++at;
                    ended = true;
                    break;
                }
            } else if (c == ',' && depth == 0) {
                ended = true;
                break;
            }
        }
        ++elements;
        QJsonParseError error{};
        // The brackets turn any element, even a bare number, into a document QJsonDocument
        // accepts, and the size test below makes sure it held exactly one value.
        const QJsonDocument one = QJsonDocument::fromJson("[" + bytes.mid(start, at - start) + "]", &error);
        const std::optional<Turn> turn = error.error == QJsonParseError::NoError && one.isArray() && one.array().size() == 1
            ? Turn::fromJson(one.array().at(0))
            : std::nullopt;
        if (!turn || !ReadBack::keepsAll(one.array().at(0), turn->toJson()))
            ++unread;
        if (turn)
            turns.append(*turn);
        if (!ended)
            break;
    }
    // No element at all means nothing was found to read, which the caller must tell apart from an
    // empty list whose elements were all counted as unread.
    if (elements == 0)
        return std::nullopt;
    return turns;
}

} // namespace

namespace StepFiles {

QString folder(const QString &statePath)
{
    return QFileInfo(statePath).dir().filePath(QStringLiteral("steps"));
}

QString path(const QString &folder, const QUuid &task)
{
    return QDir(folder).filePath(IdText::of(task) + QStringLiteral(".json"));
}

QByteArray encode(const QList<Turn> &turns)
{
    QJsonArray array;
    for (const Turn &turn : turns)
        array.append(turn.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

int attach(QList<TaskItem> &tasks, const QSet<QUuid> &named, const QString &folder, QSet<QUuid> &fromFiles,
           QList<Damage> *damaged)
{
    std::atomic<int> unread{0};
    // One char per task, not vector<bool>: packed bits share a byte, and workers setting
    // neighbouring ones would race.
    std::vector<char> read(size_t(tasks.size()), 0);
    // Per task: the steps that could not be read (-1: none could), or 0.
    std::vector<int> lost(size_t(tasks.size()), 0);
    std::vector<qsizetype> indices(size_t(tasks.size()));
    for (qsizetype i = 0; i < tasks.size(); ++i)
        indices[size_t(i)] = i;
    // Detaching before the parallel part gives the workers a raw pointer into unshared storage, so
    // QList's own detaching never runs on several threads at once.
    tasks.detach();
    TaskItem *data = tasks.data();
    QtConcurrent::blockingMap(indices, [&](qsizetype i) {
        TaskItem &task = data[i];
        const bool isNamed = named.contains(task.id);
        if (!isNamed && !task.turns.isEmpty())
            return;
        QByteArray bytes;
        const Found found = readBytes(path(folder, task.id), bytes);
        if (found == Found::absent) {
            // A task that is not named and has no file is the ordinary case of a task without
            // steps, so it counts as no loss.
            if (isNamed) {
                ++unread;
                lost[size_t(i)] = -1;
            }
            return;
        }
        if (found == Found::unreadable) {
            ++unread;
            lost[size_t(i)] = -1;
            return;
        }
        if (std::optional<QList<Turn>> turns = TaskBytes::readTurns(bytes, task.baseCommit)) {
            task.turns = std::move(*turns);
            read[size_t(i)] = 1;
            return;
        }
        int dropped = 0;
        std::optional<QList<Turn>> turns = readGeneral(bytes, dropped);
        if (!turns) {
            dropped = 0;
            turns = salvage(bytes, dropped);
        }
        // A file that yields no step but lost some must not wipe out the steps the state file
        // gave. With 3 unreadable elements and 2 steps already in the task, the 2 stay, lost
        // becomes -1 and unread grows by 1, not 3; with no steps in the task, lost becomes 3 and
        // the file counts as read.
        if (!turns || (turns->isEmpty() && dropped > 0 && !task.turns.isEmpty())) {
            ++unread;
            lost[size_t(i)] = -1;
            return;
        }
        unread += dropped;
        lost[size_t(i)] = dropped;
        task.turns = std::move(*turns);
        read[size_t(i)] = 1;
    });
    // blockingMap has returned, so every worker is done and the results can be gathered without a
    // lock, in task order.
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        if (read[size_t(i)])
            fromFiles.insert(tasks.at(i).id);
        if (damaged && lost[size_t(i)] != 0) {
            const TaskItem &task = tasks.at(i);
            damaged->append({task.id, path(folder, task.id), read[size_t(i)] ? int(task.turns.size()) : 0,
                             lost[size_t(i)]});
        }
    }
    return unread.load();
}

QSet<QUuid> present(const QString &folder)
{
    QSet<QUuid> out;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files | QDir::System);
    for (const QString &name : names) {
        // Chops the five characters of ".json"; a name that is not an id gives a null QUuid and is
        // left out.
        const QUuid id = QUuid::fromString(QStringView(name).chopped(5));
        if (!id.isNull())
            out.insert(id);
    }
    return out;
}

QString write(const QString &folder, const QUuid &task, const QByteArray &bytes)
{
    // The folder is ensured on every write, so the first save needs no separate set-up.
    if (!PrivateFiles::makeFolder(folder))
        return QStringLiteral("a pasta %1 não pôde ser criada").arg(QDir::toNativeSeparators(folder));
    return PrivateFiles::replace(path(folder, task), bytes);
}

void remove(const QString &folder, const QUuid &task)
{
    ::unlink(QFile::encodeName(path(folder, task)).constData());
}

} // namespace StepFiles
