#pragma once

// Before-and-after screenshots of a task's steps in its pull request. The
// task preview saves a screenshot of the running site after each step; when
// a task goes out as a pull request with the screenshots option on, they
// are committed to the side branch "varnel/telas" of the remote (with git's
// low-level commands only: no worktree, index, HEAD or branch of the user is
// touched) and the body gets a "## Telas" table that links them.
//
// Only the data folder's own screenshot files are read (regular files, not
// links, size-capped); never a path taken from a task copy or transcript.
// Every call that runs git blocks: call it off the GUI thread.

#include "Model/TaskItem.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace PRShots {

struct Pair
{
    qint64 step = 0;
    QString title;
    std::optional<qint64> before;
    qint64 after = 0;
    bool operator==(const Pair &) const = default;
};

inline constexpr int maxPairs = 8;
inline const QString sideBranch = QStringLiteral("varnel/telas");

// The task's screenshot rows, at most 8, oldest first.
QList<Pair> pairs(const TaskItem &task);
// The pairing rule: steps at or below the fork index get no row, but the
// last of them with a screenshot is the "before" of the first own row.
QList<Pair> pairs(QList<Turn> turns, qint64 forkIndex, const std::function<bool(qint64)> &hasShot);

// Publishes the task's screenshots to the side branch of `remote` and
// returns the section for the pull-request body; none when the task has no
// screenshot rows (then no git command runs). Throws GitError.
std::optional<QString> section(const TaskItem &task, const QString &repo, const QString &remote);

// The section text for the rows, with `url` giving a step's image link.
QString markdown(const QList<Pair> &pairs, const std::function<std::optional<QString>(qint64)> &url);

// "https://<web host>/<owner>/<repo>/blob/varnel/telas/<path>?raw=true".
QString rawURL(const QString &owner, const QString &repo, const QString &path);

// The owner and repository named by a remote address on the GitHub web host
// (https, ssh, git or scp-like form); none for any other host, or when the
// names hold characters GitHub does not allow.
std::optional<std::pair<QString, QString>> ownerRepo(const QString &remote);

// The task's folder on the side branch: "<slug of title>-<short id>".
QString folderName(const TaskItem &task);

// The GitHub web host ("github.com"); tests serve a remote elsewhere.
QString webHost();
void setWebHost(const QString &host);

// One publication attempt: `files` maps "passo-<n>.png" to screenshot
// files. Returns the commit the remote branch points at afterwards.
QString publishOnce(const QString &repo, const QString &remote, const QString &folder,
                    const QMap<QString, QString> &files);

} // namespace PRShots
