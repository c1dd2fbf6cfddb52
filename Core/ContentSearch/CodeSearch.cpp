/*
 * Picks the task copies worth searching, builds git's argument list and turns the NUL-separated
 * output into lines. search() walks the targets as a coroutine and hands each to searchOne() on
 * the lane, where the blocking git call runs. parse() reads the shape that arguments() asks for,
 * so the two must change together. The lane is the only state shared between calls.
 */
#include "ContentSearch/CodeSearch.h"

#include "Git/Git.h"
#include "Model/TextRules.h"

namespace CodeSearch {

// The limit counts accepted tasks, so skipped ones take no place. A task whose latest step has a
// blank commit is skipped, without falling back to its base commit.
QList<Target> targets(const QList<TaskItem> &tasks, int limit)
{
    QList<Target> out;
    for (const TaskItem &task : tasks) {
        if (out.size() >= limit)
            break;
        if (task.archived || task.isMaestro() || task.isDemo())
            continue;
        const QString revision = task.turns.isEmpty() ? task.baseCommit : task.turns.last().commit;
        if (TextRules::trimmed(revision).isEmpty())
            continue;
        out.append({task, revision});
    }
    return out;
}

QStringList arguments(const QString &query, const QString &revision)
{
    // -n and -z give the record shape parse() splits on, -I leaves out binary files, and the 3
    // caps the matches of each file, so one file cannot fill a task's lines by itself.
    return {QStringLiteral("grep"),
            QStringLiteral("-n"),
            QStringLiteral("-I"),
            QStringLiteral("-i"),
            QStringLiteral("--fixed-strings"),
            QStringLiteral("-z"),
            QStringLiteral("--max-count"),
            QStringLiteral("3"),
            QStringLiteral("-e"),
            query,
            revision,
            // The revision is never taken for a path, nor a path for it.
            QStringLiteral("--")};
}

QList<Line> parse(const QByteArray &output, const QString &revision, const QUuid &taskID, int maxLines)
{
    QList<Line> out;
    const QByteArray prefix = revision.toUtf8() + ':';
    qsizetype at = 0;
    int records = 0;
    while (at < output.size() && records < maxLines) {
        // An empty line is no record.
        if (output.at(at) == '\n') {
            ++at;
            continue;
        }
        const qsizetype nameEnd = output.indexOf('\0', at);
        const qsizetype lineEnd = nameEnd < 0 ? -1 : output.indexOf('\0', nameEnd + 1);
        // Looked for after the second NUL, so a line feed inside a file name does not end the
        // record.
        qsizetype textEnd = output.indexOf('\n', lineEnd < 0 ? at : lineEnd + 1);
        if (textEnd < 0)
            textEnd = output.size();
        // Counted before the checks, so maxLines bounds the records read, and passed-over ones use
        // it up too.
        ++records;
        if (nameEnd < 0 || lineEnd < 0 || lineEnd > textEnd) {
            // Not the shape git prints: the record is passed over.
            at = textEnd + 1;
            continue;
        }
        QByteArray name = output.mid(at, nameEnd - at);
        at = textEnd + 1;
        if (!name.startsWith(prefix))
            continue;
        name.remove(0, prefix.size());
        Line line;
        line.taskID = taskID;
        line.file = QString::fromUtf8(name);
        line.linePiece = QString::fromUtf8(output.mid(nameEnd + 1, lineEnd - nameEnd - 1));
        bool ok = false;
        const int number = line.linePiece.toInt(&ok, 10);
        // toInt() accepts a sign, so "+12" is kept in linePiece only and line stays empty.
        if (ok && !line.linePiece.startsWith(QLatin1Char('+')) && !line.linePiece.startsWith(QLatin1Char('-')))
            line.line = number;
        line.text = TextRules::trimmed(QString::fromUtf8(output.mid(lineEnd + 1, textEnd - lineEnd - 1)));
        out.append(line);
    }
    return out;
}

QList<Line> searchOne(const Target &target, const QString &query)
{
    try {
        const QString out = Git::run(arguments(query, target.revision), target.task.worktree);
        return parse(out.toUtf8(), target.revision, target.task.id);
    } catch (const std::exception &) {
        // git ends with 1 when nothing matched; any failure only means no lines.
        return {};
    }
}

SerialQueue &lane()
{
    static SerialQueue queue(QStringLiteral("varnel.codesearch"));
    return queue;
}

// Taken by value, since the coroutine can outlive the caller's arguments. With a null cancel the
// search goes through all targets.
QCoro::Task<QList<Line>> search(QList<Target> targets, QString query, std::shared_ptr<std::atomic<bool>> cancel)
{
    QList<Line> out;
    for (const Target &target : std::as_const(targets)) {
        if (cancel && cancel->load())
            break;
        // Named, capturing only this frame's values (which outlive the
        // wait): GCC 12 destroys a temporary of a co_await expression twice.
        const auto work = [&target, &query] { return searchOne(target, query); };
        SerialQueue::Pending<QList<Line>> pending = lane().run(work);
        out += co_await pending;
    }
    co_return out;
}

} // namespace CodeSearch
