/*
 * Looks at the copies of live tasks once and reports the broken ones. checkAtStart() takes plain
 * values out of the store, checkJob() hands them to the git queue, where find() does the blocking
 * work, and the texts are logged and shown after the wait.
 */
#include "Lifecycle/BrokenCopies.h"

#include "Git/Git.h"
#include "Git/GitError.h"
#include "Git/TaskCopyCheck.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QPointer>

namespace BrokenCopies {

bool branchKept(const QString &project, const QString &branch)
{
    if (project.isEmpty() || branch.isEmpty())
        return false;
    try {
        // The full ref name keeps a tag of the same name from matching. A missing ref arrives as a
        // GitError, and so does another git failure, which therefore also counts as not kept.
        Git::run({QStringLiteral("show-ref"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
                  QStringLiteral("refs/heads/") + branch},
                 project);
        return true;
    } catch (const GitError &) {
        return false;
    }
}

QStringList find(const QList<Copy> &copies)
{
    QStringList found;
    for (const Copy &copy : copies) {
        const std::optional<TaskCopyCheck::Broken> broken = TaskCopyCheck::broken(copy.worktree, copy.project);
        if (!broken)
            continue;
        found.append(QStringLiteral("Tarefa \"%1\": ").arg(copy.title)
                     + TaskCopyCheck::brokenText(*broken, copy.project, copy.branch,
                                                 branchKept(copy.project, copy.branch)));
    }
    return found;
}

namespace {

QCoro::Task<void> checkJob(QPointer<AppStore> store, QList<Copy> copies)
{
    auto work = [copies]() { return find(copies); };
    QStringList found;
    try {
        found = co_await store->runGit(std::move(work));
    } catch (...) {
        co_return;
    }
    // The store may be destroyed during the wait; the QPointer is null then, so it is tested again
    // before navigation() is used.
    if (!store || found.isEmpty())
        co_return;
    for (const QString &text : std::as_const(found))
        qWarning("%s", qPrintable(text));
    // One alert at a time: what start-up said before stays above.
    QStringList shown;
    if (const std::optional<QString> before = store->navigation().errorMessage(); before && !before->isEmpty())
        shown.append(*before);
    shown.append(found);
    store->navigation().reportError(shown.join(QStringLiteral("\n\n")));
}

} // namespace

void checkAtStart(AppStore &store)
{
    QList<Copy> copies;
    for (const TaskItem &t : store.tasks()) {
        if (t.archived || t.isDemo() || t.worktree.isEmpty())
            continue;
        const std::optional<Project> project = store.project(t.projectID);
        if (!project || project->isDemo())
            continue;
        copies.append(Copy{t.title, t.worktree, t.branch, project->path});
    }
    if (copies.isEmpty())
        return;
    // The returned task is dropped on purpose: a QCoro coroutine starts at once and runs on
    // without it. Its parameters are values, so they outlive this function.
    checkJob(QPointer<AppStore>(&store), copies);
}

} // namespace BrokenCopies
