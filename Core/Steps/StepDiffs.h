#pragma once

// Step diffs and the comparison of two tasks, for the change review and the
// comparison screen. Git runs on the store's git queue; a git failure gives
// an empty result and no alert.

#include "Model/FileDiff.h"

#include "Model/TaskItem.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>

class AppStore;

// One line of the comparison's file list: a file either task changed since
// their common point.
struct CompareRow
{
    QString path;
    bool inLeft = false;
    bool inRight = false;
    bool operator==(const CompareRow &) const = default;
};

struct CompareData
{
    Q_GADGET
    Q_PROPERTY(QString baseLabel MEMBER baseLabel)
    Q_PROPERTY(QList<FileDiff> left MEMBER left)
    Q_PROPERTY(QList<FileDiff> right MEMBER right)
    Q_PROPERTY(QList<FileDiff> between MEMBER between)

public:
    QString baseLabel;
    QList<FileDiff> left;
    QList<FileDiff> right;
    QList<FileDiff> between;

    bool operator==(const CompareData &) const = default;

    // Every path of `left` and `right` once, in code-point order of its
    // canonical (NFC) form, whatever the locale; `between` adds none.
    QList<CompareRow> rows() const;

    // The first entry of a list for a path: by its path, else (in the
    // between list, where a file one task moved shows under the other's
    // name) by the name it had before. None for an empty path.
    static const FileDiff *find(const QList<FileDiff> &files, const QString &path, bool orOldPath = false);
};

namespace StepDiffs {

// The commit a step's diff starts from: its parent, or for the cumulative
// diff the first commit of the task (for a step a fork inherited, the base
// of the first task of the fork chain).
QString diffBase(const AppStore &store, const TaskItem &task, const Turn &turn, bool cumulative);

QCoro::Task<QList<FileDiff>> loadDiff(AppStore *store, TaskItem task, Turn turn, bool cumulative);

// The label of the common point of two tasks.
QString baseLabel(const TaskItem &a, const TaskItem &b, const QString &base);

// A comparison, or why there is none: git's own sentence, or a sentence of
// ours when the work could not run.
struct CompareOutcome
{
    std::optional<CompareData> data;
    QString error;
};

// The comparison of two tasks' heads (a task's last step, else its base
// commit), worked out on the git queue in the first task's copy.
// `listed`, when given, gets the files each side changed (paths, no lines)
// first, on the main thread, while the rest is still being read.
using ListedFiles = std::function<void(CompareData)>;
QCoro::Task<CompareOutcome> compareOutcome(AppStore *store, TaskItem a, TaskItem b, ListedFiles listed = {});
// The same without the reason.
QCoro::Task<std::optional<CompareData>> compareData(AppStore *store, TaskItem a, TaskItem b);

// The head a comparison reads for a task.
QString compareHead(const TaskItem &task);

// The tasks a task can be compared with: related ones (same fork root, or
// siblings under one parent) first, newest first in each group.
QList<TaskItem> compareCandidates(const AppStore &store, const TaskItem &task);

// Opens the comparison of two tasks.
void compare(AppStore &store, const QUuid &a, const QUuid &b);

} // namespace StepDiffs

Q_DECLARE_METATYPE(CompareData)
