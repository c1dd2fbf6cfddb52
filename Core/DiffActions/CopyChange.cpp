/*
 * Queues a change to a task's copy as one job that brackets it with steps. The job refuses a busy
 * task, marks it busy, saves the prior state, runs the change and takes the closing snapshot. Git
 * work is awaited through the store, which may vanish meanwhile, so the weak pointer is tested
 * after each wait before anything else is touched.
 */
#include "DiffActions/CopyChange.h"

#include "Lifecycle/TaskCreation.h"
#include "Steps/Snapshots.h"
#include "Lifecycle/StepJobs.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QPointer>

#include <exception>

namespace CopyChange {

namespace {

QCoro::Task<void> changeJob(QPointer<AppStore> store, Request request)
{
    if (!store)
        co_return;
    const QUuid id = request.taskID;
    const std::optional<TaskItem> task = store->task(id);
    if (!task)
        co_return;
    // Tested when the job runs, not when it is queued, as the agent may have started in between.
    if (task->isBusy()) {
        store->navigation().reportError(request.busyText);
        co_return;
    }
    const bool steps = keepsSteps(*task);
    store->live().editBusy([&](QSet<QUuid> &s) { s.insert(id); });
    // Every exit after this point that still has a store must call done(), or the task stays
    // marked as busy.
    auto done = [&store, id]() {
        if (store)
            store->live().editBusy([&](QSet<QUuid> &s) { s.remove(id); });
    };

    if (steps) {
        // What the copy holds now (edits since the last step) stays
        // reachable as a step of its own.
        std::exception_ptr failure;
        std::optional<Turn> before;
        try {
            const TaskItem &t = *task;
            const QString summary = request.beforeSummary;
            auto work = [&]() { return Snapshots::take(t, TurnKind::manual, std::nullopt, summary, false); };
            before = co_await store->runGit(std::move(work));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!store)
            co_return;
        // Without the earlier state saved, the change could not be undone, so it is not attempted.
        if (failure) {
            store->navigation().reportError(QStringLiteral("Não deu pra salvar o passo de antes da mudança; nada foi mudado.\n\n")
                                   + TaskCreation::describe(failure));
            done();
            co_return;
        }
        // No value means that no step was made; the change goes ahead all the same.
        if (before) {
            store->update(id, [&](TaskItem &t) { t.turns.append(*before); });
            store->save();
        }
    }

    std::exception_ptr failure;
    try {
        const QString folder = task->worktree;
        const std::function<void(const QString &)> change = request.work;
        auto work = [folder, change]() { change(folder); };
        co_await store->runGit(std::move(work));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!store)
        co_return;
    // The step saved beforehand stays in the task's list even when the change itself fails.
    if (failure) {
        store->navigation().reportError(request.failureText(TaskCreation::describe(failure)));
        done();
        co_return;
    }
    if (steps)
        Steps::snapshot(*store, id, TurnKind::manual, std::nullopt, request.afterSummary, false);
    done();
}

} // namespace

bool keepsSteps(const TaskItem &task)
{
    return !task.isMaestro() && !task.isDemo();
}

void run(AppStore &store, Request request)
{
    QPointer<AppStore> s(&store);
    store.enqueue([s, request]() { return changeJob(s, request); });
}

} // namespace CopyChange
