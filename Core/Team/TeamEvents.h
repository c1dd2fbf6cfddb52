#pragma once

#include <QString>
#include <QUuid>

class AppStore;

// One event of a Maestro's team (kind "allowed", "denied", "permission",
// "escalated", "waiting" or "question"): kept in the lasting team log and,
// for the kinds the mission log shows, in the Maestro's mission log.
void recordTeamEvent(AppStore &store, const QUuid &task, const QString &kind, const QString &text);

// The same event in the lasting team log only: for what the team did on its
// own (the gate's passes), which would crowd the steps out of the mission log.
void recordTeamTrace(const QUuid &task, const QString &kind, const QString &text);
