#include "Lifecycle/TaskCopies.h"

#include "Steps/Snapshots.h"

#include "Foundation/Paths.h"
#include "Git/Git.h"
#include "Git/GitError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace TaskCopies {

namespace {

QString copiesRoot()
{
    const QString root = QFileInfo(Paths::worktrees()).canonicalFilePath();
    return root.isEmpty() ? QDir::cleanPath(Paths::worktrees()) : root;
}

} // namespace

bool insideCopiesFolder(const QString &path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (resolved.isEmpty())
        return false;
    const QString root = copiesRoot();
    return resolved.startsWith(root + QLatin1Char('/')) && resolved != root;
}

bool isLinkInCopiesFolder(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return false;
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString root = copiesRoot();
    return parent == root || parent.startsWith(root + QLatin1Char('/'));
}

bool preserve(const QString &path, const std::optional<TaskItem> &task)
{
    if (!QFileInfo(path).isDir() || QFileInfo(path).isSymLink())
        return true;
    // Only a git checkout of its own can be saved; asking git anywhere else
    // would find whatever repository holds the data folder.
    if (!QFileInfo::exists(path + QStringLiteral("/.git")))
        return true;
    try {
        TaskItem copy;
        if (task) {
            copy = *task;
        } else {
            // A copy without a task: its own HEAD is the point to save from.
            copy.id = QUuid::createUuid();
            copy.baseCommit = Git::run({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, path).trimmed();
        }
        copy.worktree = path;
        if (copy.baseCommit.isEmpty() && copy.turns.isEmpty())
            return false;
        const std::optional<Turn> kept =
            Snapshots::take(copy, TurnKind::manual, std::nullopt, QStringLiteral("Antes de remover a cópia"), false);
        if (kept) {
            // Kept under a name of its own: the task (an archived one may
            // come back) would otherwise reuse the step number and move the
            // ref away from this commit.
            const QString keptRef = QStringLiteral("refs/varnel/") + copy.id.toString(QUuid::WithoutBraces).toLower()
                + QStringLiteral("/removida-") + QString::number(QDateTime::currentSecsSinceEpoch());
            Git::run({QStringLiteral("update-ref"), keptRef, kept->commit}, path);
            Git::run({QStringLiteral("update-ref"), QStringLiteral("-d"), Snapshots::refName(copy.id, kept->index),
                      kept->commit},
                     path);
        }
        if (!task)
            QFile::remove(Snapshots::indexPath(copy.id));
        return true;
    } catch (const GitError &) {
        return false;
    }
}

void deleteFolder(const QString &path)
{
    if (isLinkInCopiesFolder(path)) {
        QFile::remove(path); // the link, never its target
        return;
    }
    if (!insideCopiesFolder(path))
        return;
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(QFileInfo(path).canonicalFilePath().toStdString()), ec);
}

bool removeCopy(const QString &path, const std::optional<QString> &repo, const std::optional<TaskItem> &task)
{
    if (!insideCopiesFolder(path)) {
        deleteFolder(path); // at most a link inside the copies folder
        return !QFileInfo::exists(path) && !QFileInfo(path).isSymLink();
    }
    if (!preserve(path, task))
        return false;
    if (repo) {
        try {
            Git::run({QStringLiteral("worktree"), QStringLiteral("remove"), QStringLiteral("--force"), path}, *repo);
        } catch (const GitError &) {
        }
        try {
            Git::run({QStringLiteral("worktree"), QStringLiteral("prune")}, *repo);
        } catch (const GitError &) {
        }
    }
    if (QFileInfo::exists(path))
        deleteFolder(path);
    if (task)
        QFile::remove(Snapshots::indexPath(task->id));
    return true;
}

} // namespace TaskCopies
