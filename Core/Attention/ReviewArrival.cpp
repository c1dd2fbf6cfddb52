#include "Attention/ReviewArrival.h"

#include "Model/TaskStatusChange.h"
#include "Steps/TaskChanges.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"

#include <QPointer>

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

    // The lines are the task's one count, git's net diff of its branch. The
    // step that just arrived is counted in a moment, off this thread; the
    // flash and the notification wait for it rather than say other numbers.
    TaskChanges &changes = TaskChanges::of(store);
    const auto announce = [](AppStore &store, ReviewAlerts &alerts, const TaskItem &task, const LineChange &change) {
        const QString counts = lineCounts(change.added, change.deleted);
        store.showFlash(task.id, QStringLiteral("Pronto · ") + counts, IslandFlash::Kind::done);
        alerts.notifyFinished(task, store.agentName(task), QStringLiteral("pronto pra revisar · ") + counts);
    };
    const std::shared_ptr<ReviewAlerts> later = alerts.kept();
    if (changes.known(*task) || !changes.countable(*task) || !later) {
        announce(store, alerts, *task, changes.lines(*task));
        return;
    }
    auto *waiting = new QObject(&changes);
    QPointer<AppStore> held(&store);
    QObject::connect(&changes, &TaskChanges::counted, waiting, [&changes, waiting, taskID, held, later, announce](const QUuid &id) {
        if (id != taskID)
            return;
        waiting->deleteLater();
        if (!held)
            return;
        if (const std::optional<TaskItem> now = held->task(taskID))
            announce(*held, *later, *now, changes.lines(*now));
    });
}

} // namespace ReviewArrival
