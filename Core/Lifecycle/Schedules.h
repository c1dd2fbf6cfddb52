#pragma once

// Starting work that does not go straight to one agent task: scheduled
// requests (once or on a repeat rule) and the hand-off of a request to a
// project's Maestro, made on first use.

#include "Model/ScheduledRequest.h"
#include "Model/TaskItem.h"

#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class AppStore;

namespace Schedules {

// Every tick: starts the due requests unless a creation is running.
void runDueSchedules(AppStore &store);
void start(AppStore &store, const ScheduledRequest &request);
void runScheduleNow(AppStore &store, const QUuid &id);
void cancelSchedule(AppStore &store, const QUuid &id);
// Sets a routine's last run; changes nothing else and does not save.
void markRoutineRan(AppStore &store, const QUuid &id, const QDateTime &at);

} // namespace Schedules

namespace MaestroHandOff {

// Hands a request to the project's Maestro, making it first when needed.
// Returns at once.
void sendToMaestro(AppStore &store, const QUuid &projectID, const QString &prompt,
                   const std::optional<IssueRef> &issue);

// The project's live Maestro task, made (folder, instructions, hooks,
// record) when there is none. Throws GitError with the sentence to show.
TaskItem ensureMaestro(AppStore &store, const QUuid &projectID);

} // namespace MaestroHandOff
