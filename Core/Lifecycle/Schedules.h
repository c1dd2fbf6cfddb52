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

// Every tick: starts the due requests unless a creation is running. A due
// request whose project is gone is paused, not run, and the error says so.
void runDueSchedules(AppStore &store);
void start(AppStore &store, const ScheduledRequest &request);
// Runs one request at once: a routine records the run and keeps its next
// time, a one-time request leaves the list. A request whose project is gone
// is left as it was (no run recorded, nothing removed) and the error says
// so; false then, and for an id no request has.
bool runScheduleNow(AppStore &store, const QUuid &id);
void cancelSchedule(AppStore &store, const QUuid &id);
// Sets a routine's last run; changes nothing else and does not save.
void markRoutineRan(AppStore &store, const QUuid &id, const QDateTime &at);
// Pauses (true) or resumes (false) the first request with this id; resuming
// moves a run time that has passed to the rule's next one, so nothing runs
// to make up for the pause. The list is sorted by run time and saved; an
// unknown id changes nothing.
void setRoutinePaused(AppStore &store, const QUuid &id, bool paused);
// The routines among the requests, in the list's own order (by run time).
QList<ScheduledRequest> routines(const QList<ScheduledRequest> &scheduled);

// What the tick says of a due request whose project is gone.
QString projectGoneNotice(const ScheduledRequest &request);

// What a run by hand says when the request's project is gone.
inline constexpr char projectGoneText[] =
    "O projeto deste pedido não está mais no Varnel, então nada foi rodado. "
    "Adicione o projeto de novo ou apague o pedido.";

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
