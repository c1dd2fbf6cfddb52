#pragma once

// The code search: a query looked up, as a literal and ignoring case, in the
// committed code of the task copies (each at the commit of its latest step,
// or its base commit before the first), with git's grep.
//
// git runs through Git::run (the one process runner, an argument list,
// never a shell), with --fixed-strings and the query after -e, so a query is
// never a pattern nor an option, and with -z, so a file name holding ":"
// reads right. The searches go one task copy after another on a lane of
// their own: they never wait behind the git queue that steps and deliveries
// use, nor hold it up, and a search that was cancelled stops before its
// next task copy.

#include "Model/TaskItem.h"
#include "Store/SerialQueue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <atomic>
#include <memory>
#include <optional>

namespace CodeSearch {

// A task copy to search and the commit to search it at.
struct Target
{
    TaskItem task;
    QString revision;
};

// One matching line.
struct Line
{
    QUuid taskID;
    QString file;
    // The line number as git printed it, and read as a number when it is one.
    QString linePiece;
    std::optional<int> line;
    // The line's text, trimmed.
    QString text;
    bool operator==(const Line &) const = default;
};

inline constexpr int maxTasks = 12;
inline constexpr int maxLinesPerTask = 6;
inline constexpr int minQueryLength = 3;

// The task copies searched, in store order: not archived, not a Maestro's,
// not a demo's, with a revision that is not blank; at most `limit`.
QList<Target> targets(const QList<TaskItem> &tasks, int limit = maxTasks);

// git's arguments for one task copy.
QStringList arguments(const QString &query, const QString &revision);

// The lines of git's -z output for `revision`: at most `maxLines`
// records, each "<revision>:<file>\0<line>\0<text>\n".
QList<Line> parse(const QByteArray &output, const QString &revision, const QUuid &taskID,
                  int maxLines = maxLinesPerTask);

// Searches one task copy; no lines when git fails (nothing matched, the
// revision is gone, the copy was altered, the time-out). Blocking.
QList<Line> searchOne(const Target &target, const QString &query);

// The lane the searches run on.
SerialQueue &lane();

// Searches the targets one after another on the lane; stops before the
// next task copy once `cancel` turns true (the lines found so far are
// returned, for the caller to drop).
QCoro::Task<QList<Line>> search(QList<Target> targets, QString query, std::shared_ptr<std::atomic<bool>> cancel);

} // namespace CodeSearch
