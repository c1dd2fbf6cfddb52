/*
 * Judges a race from the store's tasks that share a race id; the only state kept here is the set
 * of race ids already announced, attached to the store. check() walks the members and flashes once
 * all are done, while keepWinner() archives the rivals found by siblings() and takes the chosen
 * task out of the race.
 */
#include "Team/Races.h"

#include "Foundation/AttachedState.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

namespace Races {

namespace {

// The races of the store already announced as ready.
struct Announced
{
    QSet<QUuid> ids;
};

} // namespace

QSet<QUuid> &announced(AppStore &store)
{
    return attachedState<Announced>(store).ids;
}

QList<TaskItem> siblings(const QList<TaskItem> &tasks, const TaskItem &task)
{
    QList<TaskItem> out;
    if (!task.raceID)
        return out;
    for (const TaskItem &t : tasks) {
        if (t.id != task.id && !t.archived && t.raceID == task.raceID)
            out.append(t);
    }
    return out;
}

QList<TaskItem> siblings(const AppStore &store, const TaskItem &task)
{
    return siblings(store.tasks(), task);
}

bool isDone(const TaskItem &task)
{
    return task.status == TaskStatus::review || (task.status == TaskStatus::idle && !task.ownTurns().isEmpty());
}

void check(AppStore &store, const QUuid &taskID)
{
    const std::optional<TaskItem> task = store.task(taskID);
    if (!task || !task->raceID || announced(store).contains(*task->raceID))
        return;
    const QUuid raceID = *task->raceID;
    qsizetype members = 0;
    for (const TaskItem &t : store.tasks()) {
        if (t.archived || t.raceID != raceID)
            continue;
        // One unfinished member ends the check without marking the race, so a later call can still
        // announce it.
        if (!isDone(t))
            return;
        ++members;
    }
    // The count includes the task itself; a race with one unarchived member left has nothing to
    // compare.
    if (members < 2)
        return;
    announced(store).insert(raceID);
    store.showFlash(taskID, QStringLiteral("Disputa pronta: compare os ") + QString::number(members)
                                + QStringLiteral(" resultados"),
                    IslandFlash::Kind::done);
}

void keepWinner(AppStore &store, const QUuid &taskID)
{
    const std::optional<TaskItem> winner = store.task(taskID);
    if (!winner)
        return;
    // siblings() returns its own list, so archiving can change the store's tasks without
    // disturbing this loop.
    for (const TaskItem &rival : siblings(store, *winner))
        store.archive(rival.id);
    store.update(taskID, [](TaskItem &t) { t.raceID.reset(); });
    store.save();
    store.open(taskID);
    store.navigation().setDeliverRequest(taskID);
}

} // namespace Races
