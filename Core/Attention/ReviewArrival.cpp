#include "Attention/ReviewArrival.h"

#include "Model/TaskStatusChange.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"

namespace ReviewArrival {

QString lineCounts(qint64 added, qint64 deleted)
{
    return QStringLiteral("+%1 \u2212%2").arg(added).arg(deleted);
}

void react(AppStore &store, ReviewAlerts &alerts, const QUuid &taskID, TaskStatus from, TaskStatus to)
{
    const std::optional<TaskItem> task = store.task(taskID);
    if (!task || !statusEffects(from, to, task->isMaestro()).announcesReview)
        return;

    alerts.playChime(ChimeKind::done, store.settings().sounds(), store.now());

    qint64 added = 0;
    qint64 deleted = 0;
    for (const Turn &turn : task->ownTurns()) {
        added += turn.added;
        deleted += turn.deleted;
    }
    store.showFlash(taskID, QStringLiteral("Pronto · ") + lineCounts(added, deleted), IslandFlash::Kind::done);
    alerts.notifyFinished(*task, store.agentName(*task),
                    QStringLiteral("pronto pra revisar · ") + lineCounts(added, deleted));
}

} // namespace ReviewArrival
