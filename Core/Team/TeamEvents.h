#pragma once

#include <QString>
#include <QUuid>

class AppStore;

// One event of a Maestro's team (kind "allowed", "denied", "permission",
// "escalated", "waiting" or "question"): kept in the lasting team log and,
// for the kinds the mission log shows, in the Maestro's mission log.
void recordTeamEvent(AppStore &store, const QUuid &task, const QString &kind, const QString &text);
