#pragma once

// A changed file's diff computed again by git with the whole file as
// context, so every unchanged line can be unfolded and a single block can
// be cut into an exact patch; and the reverse apply of such a patch.

#include "DiffDoc/DiffDoc.h"
#include "Model/TaskItem.h"
#include "Model/Turn.h"
#include "Model/FileDiff.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

class AppStore;

// A loaded document and whether it holds the whole file as context (false:
// the diff was too large and came with three lines of context).
struct FileDoc
{
    DiffDoc doc;
    bool full = false;

    bool operator==(const FileDoc &) const = default;
};

Q_DECLARE_METATYPE(FileDoc)

namespace FullDiff {

// Context sizes tried in order: the whole file, then git's usual three.
inline constexpr int wholeFileContext = 100000;
inline constexpr int shortContext = 3;
// Above this many newlines the whole-file output is given up for the short one.
inline constexpr int outputLineLimit = 30000;
// The parser's line limit for these diffs.
inline constexpr int parseLineLimit = 30000;

// git's arguments for the diff of `paths` from `from` to `to` with
// `context` lines of context.
QStringList diffArguments(const QString &from, const QString &to, int context, const QStringList &paths);

// Runs the diff in the task copy `folder` and builds the document of
// `path` (its old path first when the file was renamed). Nothing when git's
// output has no diff for the path. Blocks; throws GitError.
std::optional<FileDoc> load(const QString &folder, const QString &from, const QString &to, const QString &path,
                            const std::optional<QString> &oldPath);

// The document of a file the diff does not touch, whole as it is at
// `commit`: every line unchanged, numbered from 1 (one hunk header covers
// them). Nothing for a file git cannot read there, a binary one or one
// longer than parseLineLimit lines. Blocks; throws GitError.
std::optional<FileDoc> unchanged(const QString &folder, const QString &commit, const QString &path);

// The same for a file of a step, with the git work on the store's serial
// git queue. Nothing on any failure. Main thread.
QCoro::Task<std::optional<FileDoc>> loadUnchangedDoc(AppStore *store, TaskItem task, Turn turn, QString path);

// The previous path of a renamed file (its "Renomeado de " note), else none.
std::optional<QString> oldPath(const FileDiff &file);

// Applies the patch in reverse to the working files of the task copy
// `folder`. The patch goes to a private temporary file (readable by this
// user only, removed afterwards, whatever happened). git applies all of it
// or nothing. Blocks; throws GitError (or the reason the file could not be
// written).
void applyReverse(const QString &patch, const QString &folder);

// The key of one file's document on screen: the step's commit, the scope
// and the path ("abc123-false-src/a.c").
QString docKey(const Turn &turn, bool cumulative, const QString &path);

// The whole-file document of one file of a step, with the diff's git work
// on the store's serial git queue. Nothing on any failure (git failed, the
// commit or the copy is gone). Main thread.
QCoro::Task<std::optional<FileDoc>> loadFileDoc(AppStore *store, TaskItem task, Turn turn, bool cumulative,
                                                FileDiff file);

} // namespace FullDiff

// Loads whole-file documents for one view and hands over only the answer of
// the document the view wants now: a load answers with loaded() only when
// its key is still the current one when git is done, so a late answer for
// another file, step or task never replaces newer data.
class FileDocLoader : public QObject
{
    Q_OBJECT

public:
    explicit FileDocLoader(AppStore *store, QObject *parent = nullptr);

    // Makes the file's key current and loads it; a load of an older key
    // that is still on its way will not answer.
    void load(const TaskItem &task, const Turn &turn, bool cumulative, const FileDiff &file);
    // Nothing loading answers any more (the view shows no document).
    void cancel();

    // The key of the document wanted now; empty for none.
    QString key() const { return m_key; }

Q_SIGNALS:
    // The whole-file document of `key` (the current key).
    void loaded(const QString &key, const FileDoc &doc);

private:
    QCoro::Task<void> run(QString key, TaskItem task, Turn turn, bool cumulative, FileDiff file);

    QPointer<AppStore> m_store;
    QString m_key;
};
