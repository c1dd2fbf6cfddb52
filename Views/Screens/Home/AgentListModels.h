#pragma once

// The composer's agent lists: the agents chosen for a race (in race order,
// ids that name no profile left out), the agents a race or a team stage may
// use (the callable profiles, with whether each is in the race) and the
// stages of the chosen team with their agents.

#include "KeyedRowsModel.h"

#include <QtQml/qqmlregistration.h>

// Roles: profileId, name, kind.
class RaceAgentsModel : public KeyedRowsModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit RaceAgentsModel(QObject *parent)
        : KeyedRowsModel({"profileId", "name", "kind"}, parent)
    {
    }
};

// Roles: profileId, name, kind, inRace.
class AgentChoicesModel : public KeyedRowsModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit AgentChoicesModel(QObject *parent)
        : KeyedRowsModel({"profileId", "name", "kind", "inRace"}, parent)
    {
    }
};

// Roles: stage (position), role, profileId, name ("?" for an id that names
// no profile), kind (empty then), title ("1. planeja: Claude").
class TeamStagesModel : public KeyedRowsModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit TeamStagesModel(QObject *parent)
        : KeyedRowsModel({"stage", "role", "profileId", "name", "kind", "title"}, parent)
    {
    }
};
