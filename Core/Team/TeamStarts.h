#pragma once

// Starting work for several agents at once from one request: a race (the
// same request for two or more agents, one task each, to compare) and a
// team pipeline (the request handed from stage to stage; here its first
// stage), and the default agents of a team recipe.

#include "Model/AgentProfile.h"
#include "Model/Pipeline.h"
#include "Team/TeamRecipe.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class AppStore;

namespace TeamStarts {

// One profile id per stage: the first enabled, non-shell profile of the
// stage's preferred kind, else the first of any kind; empty when there is
// no such profile at all.
QList<QUuid> defaultTeam(const QList<AgentProfile> &profiles, const QList<TeamRecipe::Stage> &stages);
QList<QUuid> defaultTeam(const AppStore &store, const QList<TeamRecipe::Stage> &stages);

// Starts one task per profile for the same request, all sharing a new race
// id, and returns true; returns false and does nothing when the project is
// unknown or fewer than two profiles are given. Tasks are made in the
// background (`creating` is raised meanwhile); a failure names its agent in
// the store's error alert, leaves no copy or branch behind, and the others
// are still made.
bool createRace(AppStore &store, const QUuid &projectID, const QString &prompt, const QList<AgentProfile> &profiles);

// Starts the pipeline's first task and returns true; returns false and does
// nothing when the project is unknown, the ids are not one per stage (at
// least one) or the first id names no profile. A first task that cannot be
// made leaves no copy or branch behind.
bool startPipeline(AppStore &store, const QUuid &projectID, const QString &prompt, const TeamRecipe &recipe,
                   const QList<QUuid> &profileIDs);

// The prompt of the pipeline's current stage, with the previous stage's
// reply when there is one.
QString stagePrompt(const Pipeline &pipeline, const std::optional<QString> &previous);

} // namespace TeamStarts
