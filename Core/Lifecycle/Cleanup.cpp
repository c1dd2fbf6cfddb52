/*
 * Finds task copies that are no longer in use, measures them and deletes them. leftovers() builds
 * the list from the store's tasks and the folders on disk, and cleanUp() takes such a list and
 * does the removal on the store's git queue. A copy is removed before its branch, because git
 * refuses to delete a branch that a worktree still has checked out.
 */
#include "Lifecycle/Cleanup.h"

#include "Lifecycle/TaskCopies.h"

#include "Foundation/Paths.h"
#include "Foundation/ProcessRunner.h"
#include "Git/Git.h"
#include "Git/GitError.h"
#include "Store/AppStore.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace Cleanup {

QString normalised(const QString &path)
{
    QString resolved = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist, so a copy already gone from
    // disk is compared by its cleaned absolute path, with its links unresolved.
    if (resolved.isEmpty())
        resolved = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Cutting 8 characters keeps the second slash: "/private/tmp/a" becomes "/tmp/a".
    if (resolved.startsWith(QStringLiteral("/private/")))
        resolved = resolved.mid(8);
    return resolved;
}

QList<Leftover> leftovers(const AppStore &store)
{
    QList<Leftover> archived;
    QSet<QString> known;
    for (const TaskItem &t : store.tasks()) {
        // Done before the filter below, so that the folder of a live, Maestro or demo task is
        // known too; otherwise it would be listed as having no task and offered for deletion.
        known.insert(normalised(t.worktree));
        if (!t.archived || t.isMaestro() || t.isDemo() || !QFileInfo::exists(t.worktree))
            continue;
        Leftover l;
        l.path = t.worktree;
        l.title = t.title;
        l.taskID = t.id;
        if (const std::optional<Project> p = store.project(t.projectID))
            l.repo = p->path;
        l.branch = t.branch;
        archived.append(l);
    }

    QList<Leftover> orphans;
    const QString root = Paths::worktrees();
    const QStringList projects = QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                      | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &projectEntry : projects) {
        const QDir projectDir(root + QLatin1Char('/') + projectEntry);
        if (!QFileInfo(projectDir.path()).isDir())
            continue;
        const QStringList entries = projectDir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                         | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QString &entry : entries) {
            // The listing includes hidden entries, but names that begin with a dot are left out at
            // this level; a hidden folder one level up is still searched.
            if (entry.startsWith(QLatin1Char('.')))
                continue;
            const QString path = root + QLatin1Char('/') + projectEntry + QLatin1Char('/') + entry;
            const QString resolved = normalised(path);
            if (known.contains(resolved))
                continue;
            // A folder that holds a task's copy further down is that task's
            // too: deleting it would delete the copy.
            const QString below = resolved + QLatin1Char('/');
            // The slash at the end keeps siblings apart. With a known copy "/w/p/ab", the entry
            // "/w/p/a" is tested as "/w/p/a/" and does not match, while a known copy "/w/p/a/x"
            // does and protects the entry.
            if (std::any_of(known.cbegin(), known.cend(),
                            [&below](const QString &copy) { return copy.startsWith(below); }))
                continue;
            // No task, repository or branch is set here, so cleanUp() passes none to removeCopy()
            // and deletes no branch for this entry.
            Leftover l;
            l.path = path;
            l.title = projectEntry + QLatin1Char('/') + entry + QStringLiteral(" (sem tarefa)");
            orphans.append(l);
        }
    }
    return archived + orphans;
}

std::optional<qint64> size(const QString &path)
{
    ProcessRunner::Output out;
    try {
        out = ProcessRunner::run(QStringLiteral("/usr/bin/du"), {QStringLiteral("-sk"), path}, std::nullopt,
                                 std::nullopt, 60);
    } catch (...) {
        return std::nullopt;
    }
    // du prints the size, a tab and the path, so "1234", a tab and "/w/p/a" give 1234. Empty or
    // non-numeric output gives no value, which keeps an unknown size distinct from 0.
    const QStringList lines = QString::fromUtf8(out.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString last = lines.isEmpty() ? QString() : lines.last();
    const QStringList pieces = last.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    const QString first = pieces.isEmpty() ? QString() : pieces.first();
    bool ok = false;
    const qint64 kb = first.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return kb;
}

void removeWorktree(const QString &path, const std::optional<QString> &repo, const std::optional<QString> &branch,
                    bool deleteMergedBranch)
{
    TaskCopies::removeCopy(path, repo, std::nullopt);
    if (repo && deleteMergedBranch && branch) {
        try {
            // Unlike -D, -d refuses a branch that is not merged; the error is ignored and the
            // branch stays.
            Git::run({QStringLiteral("branch"), QStringLiteral("-d"), *branch}, *repo);
        } catch (const GitError &) {
        }
    }
}

QCoro::Task<void> cleanUp(AppStore *storePtr, QList<Leftover> list, bool deleteMergedBranches)
{
    QPointer<AppStore> store(storePtr);
    if (!store)
        co_return;
    // The tasks as they are now: a copy of an archived task is saved from
    // its last step.
    QMap<QUuid, TaskItem> tasks;
    for (const Leftover &l : list) {
        if (l.taskID) {
            // Read before the work is queued, so that the work uses these copies and not the
            // store. A task that is gone by now is left out, and its folder is then removed
            // without a task.
            if (const std::optional<TaskItem> t = store->task(*l.taskID))
                tasks.insert(*l.taskID, *t);
        }
    }
    // Named before the wait, and holding references only (to this
    // coroutine's own values): GCC 12 destroys twice a temporary with a
    // destructor built inside a co_await expression.
    auto work = [&list, &tasks, deleteMergedBranches]() {
        for (const Leftover &l : list) {
            std::optional<TaskItem> task;
            if (l.taskID && tasks.contains(*l.taskID))
                task = tasks.value(*l.taskID);
            TaskCopies::removeCopy(l.path, l.repo, task);
            if (l.repo && deleteMergedBranches && l.branch) {
                try {
                    Git::run({QStringLiteral("branch"), QStringLiteral("-d"), *l.branch}, *l.repo);
                } catch (const GitError &) {
                }
            }
        }
    };
    // Waiting here keeps the coroutine's frame, and with it `list` and `tasks`, alive while the
    // work refers to them. Queuing this work without the wait would leave its references dangling.
    co_await store->runGit(work);
}

void removeWorktreeAfterDelivery(AppStore &store, const QUuid &taskID)
{
    const std::optional<TaskItem> task = store.task(taskID);
    if (!task)
        return;
    const std::optional<Project> project = store.project(task->projectID);
    if (!project)
        return;
    const TaskItem t = *task;
    const QString repo = project->path;
    // This is not waited for, so the work holds its own copies of the task and the path instead of
    // references to locals.
    store.gitQueue().pool()->start([t, repo]() { TaskCopies::removeCopy(t.worktree, repo, t); });
}

} // namespace Cleanup
