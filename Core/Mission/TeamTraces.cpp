#include "Mission/TeamTraces.h"

#include "Foundation/IdText.h"
#include "Foundation/ShortId.h"
#include "Mission/MissionLog.h"
#include "Store/AppStore.h"

void logMission(AppStore &store, const QUuid &taskID, MissionEvent::Kind kind, const QString &text)
{
    const std::optional<TaskItem> subagent = store.task(taskID);
    if (!subagent || subagent->isMaestro() || !subagent->parentID)
        return;
    const std::optional<TaskItem> parent = store.task(*subagent->parentID);
    if (!parent || !parent->isMaestro())
        return;
    MissionEvent event;
    event.id = IdText::of(QUuid::createUuid());
    event.date = store.now();
    event.kind = kind;
    event.taskID = taskID;
    event.text = shortTaskId(taskID) + QLatin1Char(' ') + text;
    event.verb = text;
    MissionLog::of(store).record(parent->id, event);
}

void pulse(AppStore &store, const QUuid &taskID, OrchestraPulse::Direction direction)
{
    const std::optional<TaskItem> subagent = store.task(taskID);
    if (!subagent || !subagent->parentID)
        return;
    OrchestraPulse latest;
    latest.direction = direction;
    latest.id = QUuid::createUuid();
    latest.date = store.now();
    store.live().editOrchestraPulses([&](IdPulseMap &pulses) { pulses.insert(taskID, latest); });
}
