/*
 * Stamps each team event with the current UTC time for the lasting log, and repeats it in the
 * mission log when its kind has a counterpart there.
 */
#include "Team/TeamEvents.h"

#include "Mission/MissionEvent.h"
#include "Mission/TeamTraces.h"
#include "Team/TeamLog.h"

#include <QDateTime>

void recordTeamTrace(const QUuid &task, const QString &kind, const QString &text)
{
    // Written on the log's own thread: each line waits for the disk.
    TeamLog::appendLater(TeamLog::defaultFile(), TeamLog::Entry{QDateTime::currentDateTimeUtc(), task, kind, text});
}

void recordTeamEvent(AppStore &store, const QUuid &task, const QString &kind, const QString &text)
{
    recordTeamTrace(task, kind, text);
    // A kind without a mission counterpart is no error: it stays in the team log only.
    if (const std::optional<MissionEvent::Kind> missionKind = missionKindFromRaw(kind))
        logMission(store, task, *missionKind, text);
}
