/*
 * Answers questions about a store's projects and moves them between open, closed and forgotten.
 * Each move edits a copy of the project list and writes it back before the selection is set, and
 * the save comes last. Forgetting goes further than closing: it archives the project's tasks,
 * hands their copies to the git queue, and only then drops the records.
 */
#include "Lifecycle/ProjectLifecycle.h"

#include "Lifecycle/ProjectKeychain.h"
#include "Lifecycle/TaskCopies.h"

#include "Store/AppStore.h"
#include "Store/ClosedProjects.h"

#include <QFileInfo>
#include <QSet>

namespace ProjectLifecycle {

QList<Project> openProjects(const AppStore &store)
{
    QList<Project> list;
    for (const Project &p : store.catalog().projects()) {
        if (!p.isClosed())
            list.append(p);
    }
    return list;
}

QList<Project> closedProjects(const AppStore &store)
{
    QList<Project> list;
    for (const Project &p : store.catalog().projects()) {
        if (p.isClosed())
            list.append(p);
    }
    return list;
}

QList<TaskItem> reviewTasks(const AppStore &store, const QUuid &projectID)
{
    QList<TaskItem> list;
    for (const TaskItem &t : store.tasks()) {
        if (t.projectID == projectID && !t.archived && t.status == TaskStatus::review)
            list.append(t);
    }
    return list;
}

namespace {

// Matches by id, because the tasks passed in are copies and the records to change are the store's.
// With no tasks it returns without saving.
void markReviewed(AppStore &store, const QList<TaskItem> &tasks)
{
    if (tasks.isEmpty())
        return;
    QSet<QUuid> ids;
    for (const TaskItem &t : tasks)
        ids.insert(t.id);
    // Straight into the records: marking as reviewed is not a task
    // finishing, so no sound, flash or notification.
    store.editTasks([&](QList<TaskItem> &list) {
        for (TaskItem &t : list) {
            if (ids.contains(t.id))
                t.status = TaskStatus::idle;
        }
    });
    store.save();
}

} // namespace

void markAllReviewed(AppStore &store, const QUuid &projectID)
{
    markReviewed(store, reviewTasks(store, projectID));
}

void markAllReviewed(AppStore &store)
{
    markReviewed(store, store.reviewTasks());
}

// Archived tasks and the Maestro are left out, so a project where only the Maestro is busy counts
// 0.
int busyTaskCount(const AppStore &store, const QUuid &projectID)
{
    int count = 0;
    for (const TaskItem &t : store.tasks()) {
        if (t.projectID == projectID && !t.archived && !t.isMaestro() && t.isBusy())
            ++count;
    }
    return count;
}

// Keeps the current selection while it is still open, and otherwise takes the first open project
// in list order. The closing project is excluded by id, so the result is the same whether the list
// still shows it open, marks it closed or no longer has it. With A and B open and C closed,
// closing A gives B if A was selected and keeps B if B was; closing B afterwards gives none.
std::optional<QUuid> selectionAfterClosing(const QList<Project> &projects, const QUuid &closed,
                                           const std::optional<QUuid> &selected)
{
    QList<QUuid> remaining;
    for (const Project &p : projects) {
        if (!p.isClosed() && p.id != closed)
            remaining.append(p.id);
    }
    if (selected && remaining.contains(*selected))
        return selected;
    if (!remaining.isEmpty())
        return remaining.first();
    return std::nullopt;
}

void closeProject(AppStore &store, const QUuid &projectID)
{
    if (!store.project(projectID))
        return;
    QList<Project> projects = store.catalog().projects();
    for (Project &p : projects) {
        if (p.id == projectID)
            p.closed = true;
    }
    store.catalog().setProjects(projects);
    store.catalog().setSelectedProjectID(selectionAfterClosing(store.catalog().projects(), projectID, store.catalog().selectedProjectID()));
    // A selected task of another project is left as it is.
    if (const std::optional<TaskItem> selected = store.selectedTask()) {
        if (selected->projectID == projectID)
            store.goHome();
    }
    store.save();
}

void reopenProject(AppStore &store, const QUuid &projectID)
{
    if (!store.project(projectID))
        return;
    QList<Project> projects = store.catalog().projects();
    for (Project &p : projects) {
        if (p.id == projectID)
            p.closed.reset();
    }
    store.catalog().setProjects(projects);
    store.catalog().setSelectedProjectID(projectID);
    store.save();
}

bool reopenForTask(AppStore &store, const QUuid &taskID)
{
    const std::optional<TaskItem> task = store.task(taskID);
    if (!task || !ClosedProjects::of(store.catalog(), *task))
        return false;
    // The project is reopened and selected first, so the task is opened within an open project.
    reopenProject(store, task->projectID);
    store.open(taskID);
    return true;
}

void forgetProject(AppStore &store, const QUuid &projectID)
{
    const std::optional<Project> project = store.project(projectID);
    if (!project)
        return;
    // A snapshot, because archiving works on the store's own tasks and must not happen while they
    // are being walked.
    QList<TaskItem> tasks;
    for (const TaskItem &t : store.tasks()) {
        if (t.projectID == projectID)
            tasks.append(t);
    }
    for (const TaskItem &t : tasks) {
        if (!t.archived)
            store.archive(t.id);
    }
    QList<TaskItem> copies;
    // Maestro and demo tasks get no removal. For the others the earlier snapshot serves if the
    // store no longer has the record.
    for (const TaskItem &t : tasks) {
        if (!t.isMaestro() && !t.isDemo())
            copies.append(store.task(t.id).value_or(t)); // as archiving left it
    }

    // Off the main thread, after any git work queued before. Each copy's
    // unsaved work is kept as a step in the repository first; a copy whose
    // work cannot be saved stays on disk (the leftover scan lists it).
    const QString repo = project->path;
    // The job holds its own values, because it may run after the records below are dropped and
    // this function has returned.
    store.gitQueue().pool()->start([copies, repo]() {
        for (const TaskItem &t : copies) {
            // exists follows links and is false for a dangling one, so the link test is needed to
            // catch that case too.
            if (QFileInfo::exists(t.worktree) || QFileInfo(t.worktree).isSymLink())
                TaskCopies::removeCopy(t.worktree, repo, t);
        }
    });

    store.editTasks([&](QList<TaskItem> &list) {
        list.removeIf([&](const TaskItem &t) { return t.projectID == projectID; });
    });
    QList<Project> projects = store.catalog().projects();
    projects.removeIf([&](const Project &p) { return p.id == projectID; });
    store.catalog().setProjects(projects);
    QList<ScheduledRequest> scheduled = store.catalog().scheduled();
    scheduled.removeIf([&](const ScheduledRequest &s) { return s.projectID == projectID; });
    store.catalog().setScheduled(scheduled);
    ProjectKeychain::current().forget(projectID);
    // The project has already left the list, so a selection still naming it moves to the first
    // open project, or to none.
    store.catalog().setSelectedProjectID(selectionAfterClosing(store.catalog().projects(), projectID, store.catalog().selectedProjectID()));
    store.save();
}

} // namespace ProjectLifecycle
