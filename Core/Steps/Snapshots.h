#pragma once

// Steps of a task as git commits: every step is a commit of the whole task
// copy, made through the task's own private index file so that the copy's
// index, HEAD and branch (the agent's and the user's) are never touched, and
// kept alive by a ref under refs/varnel/. Rewinds write a step's files back
// through the same private index. Every function here blocks while git runs:
// call them on the store's git queue.

#include "Git/Git.h"
#include "Model/FileDiff.h"

#include "Model/TaskItem.h"
#include "Model/Turn.h"

#include <QMap>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace Snapshots {

using Environment = QMap<QString, QString>;

// The private index file of a task: <data folder>/index/<TASK ID>.
QString indexPath(const QUuid &taskID);

// The fixed commit identity plus GIT_INDEX_FILE naming the private index.
Environment indexEnv(const QUuid &taskID);

// refs/varnel/<task id in lower case>/<n>.
QString refName(const QUuid &taskID, qint64 n);

// "Varnel · turno <n>", then a blank line and the prompt when there is one.
QString message(qint64 n, const std::optional<QString> &prompt);

// Saves the task copy as its next step. Returns nothing when the tree did
// not change and force is false. Throws GitError.
std::optional<Turn> take(const TaskItem &task, TurnKind kind, const std::optional<QString> &prompt,
                         const std::optional<QString> &summary, bool force,
                         std::optional<qint64> restoredFrom = std::nullopt);

// True when a manual save of the task now would make no step: the copy is
// exactly its last step (the private index still holds that step as this
// app left it, and one read-only status finds every file as the index has
// it). False when that cannot be told; take() then decides. Throws nothing.
bool unchangedSinceLastStep(const TaskItem &task);
// The same with the copy's settings as Git::readSettings just read them.
bool unchangedSinceLastStep(const TaskItem &task, const Git::Settings &settings);

struct LineCounts
{
    qint64 added = 0;
    qint64 deleted = 0;
    qint64 files = 0;
};

// Lines added and deleted and files changed between two commits (renames
// count as one file, binary files as no lines). Throws GitError.
LineCounts numstat(const QString &folder, const QString &from, const QString &to);

// The line counts of `git diff --numstat` output.
LineCounts parseNumstat(const QString &output);

// Writes the files of `target` back into the task copy: files that did not
// exist at that step and exist in the task's last step are deleted, every
// file of the step is checked out through the private index. Throws
// GitError.
void restoreFiles(const TaskItem &task, const Turn &target);

struct Comparison
{
    QString base;
    QList<FileDiff> left;
    QList<FileDiff> right;
    QList<FileDiff> between;
};

// The diffs of two commits against their common point and against each
// other, with the paths exactly as git keeps them. The two commits must be
// object names (hexadecimal). `listed`, when given, is called first (on the
// calling thread) with the lists of files alone, paths and no lines, which
// take a fraction of the time. Throws GitError.
using Listed = std::function<void(const Comparison &)>;
Comparison compare(const QString &folder, const QString &a, const QString &b, const Listed &listed = {});

// The plain unified diff text between two commits (no colour, renames
// found). Throws GitError.
QString diffText(const QString &folder, const QString &from, const QString &to,
                 const QStringList &extra = {});

// An abbreviated or full object name, nothing else.
bool isCommitID(const QString &text);

inline constexpr int stepDiffLineLimit = 6000;
inline constexpr int compareLineLimit = 4000;

} // namespace Snapshots
