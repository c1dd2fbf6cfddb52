#include "Store/StateWriter.h"

#include "Foundation/IdText.h"
#include "Foundation/PrivateFiles.h"
#include "Store/StepFiles.h"

#include <QJsonDocument>

#include <algorithm>

namespace {

// What QJsonDocument writes for a document whose last member is an empty
// "tasks" list; the task elements go in its place.
const QByteArray emptyTasks = QByteArrayLiteral("    \"tasks\": [\n    ]\n}\n");

// One task's element as it stands inside the document's task list, two
// levels deep.
QByteArray indentedElement(const TaskItem &task)
{
    TaskItem head = task;
    head.turns.clear();
    QByteArray bytes = QJsonDocument(head.toJson()).toJson(QJsonDocument::Indented);
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    bytes.replace("\n", "\n        ");
    return QByteArrayLiteral("        ") + bytes;
}

QByteArray quoted(const QUuid &id)
{
    return '"' + IdText::of(id).toLatin1() + '"';
}

} // namespace

StateWriter::StateWriter(QString statePath)
    : m_statePath(std::move(statePath))
    , m_folder(StepFiles::folder(m_statePath))
{
}

void StateWriter::knowOnDisk(const QList<TaskItem> &tasks, const QSet<QUuid> &withFiles, const QSet<QUuid> &orphans)
{
    m_written.clear();
    for (const TaskItem &task : tasks) {
        Written &w = m_written[task.id];
        w.task = task;
        w.hasFile = withFiles.contains(task.id);
        // Steps read from the state file itself still have to move to
        // their own file.
        w.stepsKnown = w.hasFile || task.turns.isEmpty();
    }
    m_orphans = orphans;
}

const QByteArray &StateWriter::elementOf(Written &written, const TaskItem &task)
{
    if (written.element.isEmpty() || !(written.task == task))
        written.element = indentedElement(task);
    return written.element;
}

QByteArray StateWriter::assemble(const PersistedState &doc, const QList<const QByteArray *> &elements,
                                 QList<const QByteArray *> named)
{
    PersistedState rest;
    rest.projects = doc.projects;
    rest.selectedProjectID = doc.selectedProjectID;
    rest.profiles = doc.profiles;
    rest.maestroProfileID = doc.maestroProfileID;
    rest.scheduled = doc.scheduled;
    rest.deliveryQueues = doc.deliveryQueues;
    QByteArray bytes = rest.encodeWithoutTasks();
    // "tasks" is the document's last member; were it not, the whole
    // document with the steps inside its tasks still reads the same.
    if (!bytes.endsWith(emptyTasks))
        return doc.encode();
    // "stepFiles" sorts right before "tasks": no member lies between them.
    std::sort(named.begin(), named.end(), [](const QByteArray *a, const QByteArray *b) { return *a < *b; });
    qsizetype size = bytes.size() + 64;
    for (const QByteArray *element : elements)
        size += element->size() + 2;
    size += named.size() * 50;
    // The member before keeps its comma: another member still follows.
    bytes.chop(emptyTasks.size());
    bytes.reserve(size);
    if (!named.isEmpty()) {
        bytes.append("    \"stepFiles\": [\n");
        for (qsizetype i = 0; i < named.size(); ++i) {
            bytes.append("        ").append(*named.at(i));
            bytes.append(i + 1 < named.size() ? ",\n" : "\n");
        }
        bytes.append("    ],\n");
    }
    if (elements.isEmpty()) {
        bytes.append(emptyTasks);
        return bytes;
    }
    bytes.append("    \"tasks\": [\n");
    for (qsizetype i = 0; i < elements.size(); ++i) {
        bytes.append(*elements.at(i));
        bytes.append(i + 1 < elements.size() ? ",\n" : "\n");
    }
    bytes.append("    ]\n}\n");
    return bytes;
}

QByteArray StateWriter::encode(const PersistedState &doc) const
{
    QList<QByteArray> made;
    made.reserve(doc.tasks.size());
    QList<QByteArray> ids;
    for (const TaskItem &task : doc.tasks) {
        made.append(indentedElement(task));
        const auto it = m_written.constFind(task.id);
        if (!task.turns.isEmpty() || (it != m_written.constEnd() && it->hasFile))
            ids.append(quoted(task.id));
    }
    QList<const QByteArray *> elements;
    for (const QByteArray &element : std::as_const(made))
        elements.append(&element);
    QList<const QByteArray *> named;
    for (const QByteArray &id : std::as_const(ids))
        named.append(&id);
    return assemble(doc, elements, named);
}

QString StateWriter::write(const PersistedState &doc)
{
    const quint64 write = ++m_writes;
    // Every entry first: an insertion can move the others, so the pointers
    // below are taken only once none is inserted any more.
    for (const TaskItem &task : doc.tasks)
        m_written[task.id];
    QList<Written *> entries;
    entries.reserve(doc.tasks.size());
    QList<const QByteArray *> named;
    // The steps first: a state file never names steps that are not on disk.
    for (const TaskItem &task : doc.tasks) {
        Written &w = *m_written.find(task.id);
        entries.append(&w);
        w.seenIn = write;
        if (w.quotedId.isEmpty())
            w.quotedId = quoted(task.id);
        if (task.turns.isEmpty() && !w.hasFile)
            continue;
        named.append(&w.quotedId);
        const bool onDisk = w.stepsKnown && w.hasFile && w.task.turns == task.turns;
        if (!onDisk) {
            const QString failure = StepFiles::write(m_folder, task.id, StepFiles::encode(task.turns));
            if (!failure.isEmpty())
                return failure;
            w.hasFile = true;
        }
    }

    QList<const QByteArray *> elements;
    elements.reserve(doc.tasks.size());
    for (qsizetype i = 0; i < doc.tasks.size(); ++i) {
        Written &w = *entries.at(i);
        const TaskItem &task = doc.tasks.at(i);
        elements.append(&elementOf(w, task));
        w.task = task;
        w.stepsKnown = true;
    }
    const QString failure = PrivateFiles::replace(m_statePath, assemble(doc, elements, named));
    if (!failure.isEmpty())
        return failure;

    // Only now that no state file names them: the files of tasks gone.
    for (auto it = m_written.begin(); it != m_written.end();) {
        if (it->seenIn == write) {
            ++it;
            continue;
        }
        if (it->hasFile)
            StepFiles::remove(m_folder, it.key());
        it = m_written.erase(it);
    }
    for (const QUuid &orphan : std::as_const(m_orphans)) {
        const auto it = m_written.constFind(orphan);
        if (it == m_written.constEnd())
            StepFiles::remove(m_folder, orphan);
    }
    m_orphans.clear();
    return QString();
}
