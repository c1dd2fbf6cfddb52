/*
 * Both functions look the task up by id first and return without a trace when its place in the
 * team does not fit. One then files an event under the parent's id, the other overwrites the live
 * entry under the subagent's own id. Both take the time from the store's clock.
 */
#include "Mission/TeamTraces.h"

#include "Foundation/IdText.h"
#include "Foundation/ShortId.h"
#include "Mission/MissionLog.h"
#include "Store/LiveState.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

void logMission(const StoreParts &store, const QUuid &taskID, MissionEvent::Kind kind, const QString &text)
{
    const std::optional<TaskItem> subagent = store.tasks->task(taskID);
    if (!subagent || subagent->isMaestro() || !subagent->parentID)
        return;
    const std::optional<TaskItem> parent = store.tasks->task(*subagent->parentID);
    if (!parent || !parent->isMaestro())
        return;
    MissionEvent event;
    event.id = IdText::of(QUuid::createUuid());
    event.date = store.clock->now();
    event.kind = kind;
    event.taskID = taskID;
    // The text puts the short id before the words, while verb keeps the words alone.
    event.text = shortTaskId(taskID) + QLatin1Char(' ') + text;
    event.verb = text;
    // Filed under the Maestro's id, the key logOf reads the events back with.
    MissionLog::of(*store.store()).record(parent->id, event);
}

void pulse(const StoreParts &store, const QUuid &taskID, OrchestraPulse::Direction direction)
{
    // Looser than logMission: the parent only has to be named, it is neither looked up nor checked
    // to be a Maestro.
    const std::optional<TaskItem> subagent = store.tasks->task(taskID);
    if (!subagent || !subagent->parentID)
        return;
    OrchestraPulse latest;
    latest.direction = direction;
    latest.id = QUuid::createUuid();
    latest.date = store.clock->now();
    store.live->editOrchestraPulses([&](IdPulseMap &pulses) { pulses.insert(taskID, latest); });
}
