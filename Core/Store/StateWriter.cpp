#include "Store/StateWriter.h"

#include "Foundation/PrivateFiles.h"
#include "Store/StepFiles.h"

#include <QJsonDocument>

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
                                 const QSet<QUuid> &named) const
{
    PersistedState rest;
    rest.projects = doc.projects;
    rest.selectedProjectID = doc.selectedProjectID;
    rest.profiles = doc.profiles;
    rest.maestroProfileID = doc.maestroProfileID;
    rest.scheduled = doc.scheduled;
    rest.deliveryQueues = doc.deliveryQueues;
    rest.stepFiles = named;
    QByteArray bytes = rest.encodeWithoutTasks();
    if (elements.isEmpty() || !bytes.endsWith(emptyTasks))
        return bytes;
    qsizetype size = bytes.size() - emptyTasks.size() + 32;
    for (const QByteArray *element : elements)
        size += element->size() + 2;
    bytes.chop(emptyTasks.size());
    bytes.reserve(size);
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
    QList<const QByteArray *> elements;
    QSet<QUuid> named;
    for (const TaskItem &task : doc.tasks) {
        made.append(indentedElement(task));
        const auto it = m_written.constFind(task.id);
        if (!task.turns.isEmpty() || (it != m_written.constEnd() && it->hasFile))
            named.insert(task.id);
    }
    for (const QByteArray &element : std::as_const(made))
        elements.append(&element);
    return assemble(doc, elements, named);
}

QString StateWriter::write(const PersistedState &doc)
{
    // The steps first: a state file never names steps that are not on disk.
    QSet<QUuid> named;
    for (const TaskItem &task : doc.tasks) {
        Written &w = m_written[task.id];
        const bool needsFile = !task.turns.isEmpty() || w.hasFile;
        if (needsFile) {
            named.insert(task.id);
            const bool onDisk = w.stepsKnown && w.hasFile && w.task.turns == task.turns;
            if (!onDisk) {
                const QString failure = StepFiles::write(m_folder, task.id, StepFiles::encode(task.turns));
                if (!failure.isEmpty())
                    return failure;
                w.hasFile = true;
            }
        }
    }

    QList<const QByteArray *> elements;
    elements.reserve(doc.tasks.size());
    QSet<QUuid> kept;
    for (const TaskItem &task : doc.tasks) {
        Written &w = m_written[task.id];
        elements.append(&elementOf(w, task));
        w.task = task;
        w.stepsKnown = true;
        kept.insert(task.id);
    }
    const QString failure = PrivateFiles::replace(m_statePath, assemble(doc, elements, named));
    if (!failure.isEmpty())
        return failure;

    // Only now that no state file names them: the files of tasks gone.
    for (auto it = m_written.begin(); it != m_written.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        if (it->hasFile)
            StepFiles::remove(m_folder, it.key());
        it = m_written.erase(it);
    }
    for (const QUuid &orphan : std::as_const(m_orphans)) {
        if (!kept.contains(orphan))
            StepFiles::remove(m_folder, orphan);
    }
    m_orphans.clear();
    return QString();
}
