#include "Team/Races.h"

#include "Store/AppStore.h"

namespace Races {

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

void keepWinner(AppStore &store, const QUuid &taskID)
{
    const std::optional<TaskItem> winner = store.task(taskID);
    if (!winner)
        return;
    for (const TaskItem &rival : siblings(store, *winner))
        store.archive(rival.id);
    store.update(taskID, [](TaskItem &t) { t.raceID.reset(); });
    store.save();
    store.open(taskID);
    store.setDeliverRequest(taskID);
}

} // namespace Races
