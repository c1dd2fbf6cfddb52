#pragma once

// One task, with its own steps, as a single self-contained HTML page: a
// header (title, project, agent, branch, step count, line totals, start,
// pull request), one card per step (title, counts, time, request, reply,
// tests, flows, second opinion, screenshot, coloured diff) and a footer.
// Every text is escaped, links are http or https only, and the project's
// secret values are masked in every text before it is escaped, so neither
// their raw nor their escaped form reaches the page, whatever their length.

#include "Model/TaskItem.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimeZone>

#include <optional>

class QThreadPool;

namespace TaskExport {

struct TurnData
{
    Turn turn;
    QString patch;                 // git's whole output; empty without a parent or when git failed
    std::optional<QByteArray> shot; // the step's screenshot as JPEG
};

// Patches longer than this many lines are cut, with a note of what was left.
inline constexpr int maxPatchLines = 600;

// A commit id as git writes it in full (40 or 64 hexadecimal digits); the
// only form passed to git here.
bool isCommitId(const QString &text);

// The patch of one step: git diff of its parent and its commit with two
// lines of context (the page cuts it at maxPatchLines once the secrets are
// masked). Blocking: a worker thread.
QString patch(const QString &worktree, const Turn &turn);
// The patch cut at maxPatchLines pieces, with the note.
QString shortened(const QString &patch);
// The step's screenshot as JPEG (quality 70, transparency over white).
// Blocking.
std::optional<QByteArray> shot(const QUuid &taskID, qint64 turnIndex);

// Every own step of the task, in order, with its patch but no screenshot
// yet: the git work of an export, for the git queue. Blocking.
QList<TurnData> collectChanges(const TaskItem &task);
// The export's own workers for the screenshots: a few threads, so pictures
// are encoded beside git work and an avatar's decoding, never in their way.
QThreadPool *picturePool();
// Encodes each step's screenshot into `turns` on picturePool(), several at
// once; `turns` must stay alive and untouched until the future finishes.
QFuture<void> addShots(const QUuid &taskID, QList<TurnData> &turns);
// Both of the above, one after the other. Blocking: a worker thread (not
// one of picturePool()'s).
QList<TurnData> collect(const TaskItem &task);

// "&" first, then "<", ">" and the double quote; single quotes stay.
QString escaped(const QString &text);
// The address when it is an http or https one; none otherwise.
std::optional<QString> webAddress(const QString &text);
// Every secret value (longest first, in one pass) replaced by
// "[segredo NAME]"; empty values are left alone.
QString masked(const QString &text, const QMap<QString, QString> &secrets);

// The whole page. Reads nothing but its arguments. `total` is the task's
// line count in the header, the one every other view shows (the steps'
// own counts add up a line written and undone twice).
QString html(const TaskItem &task, const QString &project, const QString &agent, const QList<TurnData> &turns,
             const LineChange &total, const QMap<QString, QString> &secrets, const QDateTime &builtAt,
             const QTimeZone &zone = QTimeZone::systemTimeZone());

// The proposed file name: the title's slug and ".html".
QString fileName(const QString &title);

} // namespace TaskExport
