/*
 * Answers lookups that combine several of the store's parts, returning copies of tasks. The review
 * list and its count run through one shared filter, so they cannot disagree. The island's choice
 * starts from the selected task and falls back to a scan of the task list. The part pointers are
 * used unchecked, so the store must exist.
 */
#include "Store/StoreQueries.h"

#include "Store/Catalog.h"
#include "Store/LiveState.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

#include <QSet>

#include <algorithm>

namespace StoreQueries {

std::optional<TaskItem> selectedTask(const StoreParts &store)
{
    const std::optional<QUuid> &selected = store.navigation->selectedTaskID();
    if (!selected)
        return std::nullopt;
    return store.tasks->task(*selected);
}

namespace {

template<typename Take>
void forEachReviewTask(const StoreParts &store, Take take)
{
    // Closed projects are gathered first, so each task costs one set lookup. A project without a
    // closed value counts as open.
    QSet<QUuid> closed;
    for (const Project &p : store.catalog->projects()) {
        if (p.closed.value_or(false))
            closed.insert(p.id);
    }
    for (const TaskItem &t : store.tasks->tasks()) {
        if (!t.archived && t.status == TaskStatus::review && !closed.contains(t.projectID))
            take(t);
    }
}

} // namespace

QList<TaskItem> reviewTasks(const StoreParts &store)
{
    QList<TaskItem> out;
    forEachReviewTask(store, [&out](const TaskItem &t) { out.append(t); });
    return out;
}

int reviewCount(const StoreParts &store)
{
    int n = 0;
    forEachReviewTask(store, [&n](const TaskItem &) { ++n; });
    return n;
}

std::optional<TaskItem> islandTask(const StoreParts &store)
{
    const std::optional<TaskItem> selected = selectedTask(store);
    if (selected) {
        // Only an idle Maestro goes on to the checks below.
        if (!selected->isMaestro() || selected->status != TaskStatus::idle)
            return selected;
        const QList<TaskItem> kids = store.tasks->children(selected->id);
        if (std::any_of(kids.cbegin(), kids.cend(),
                        [](const TaskItem &c) { return c.status == TaskStatus::running; }))
            return selected;
    }
    std::optional<TaskItem> best;
    QDateTime bestSince;
    for (const TaskItem &t : store.tasks->tasks()) {
        if (t.archived || !t.isBusy())
            continue;
        const QDateTime since = store.live->runningSince().value(t.id);
        // The first busy task is taken even without a start time; later ones need a valid,
        // strictly later one. Starts of none, 10:00 and 09:00 pick the second.
        if (!best || (since.isValid() && (!bestSince.isValid() || since > bestSince))) {
            best = t;
            bestSince = since;
        }
    }
    return best ? best : selected;
}

} // namespace StoreQueries
