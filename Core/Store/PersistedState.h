#pragma once

// The state document "state.json": the projects, tasks, agent profiles,
// scheduled requests, the selected project and the Maestro profile choice.
// Read tolerantly (a member that cannot be read gives its empty value, an
// element that cannot be read is dropped); written pretty-printed with the
// keys of every object sorted, so equal states give identical bytes.

#include "Model/AgentProfile.h"
#include "Model/Project.h"
#include "Model/ScheduledRequest.h"
#include "Model/TaskItem.h"

#include <QByteArray>
#include <QList>
#include <QUuid>

#include <optional>

struct PersistedState
{
    QList<Project> projects;
    QList<TaskItem> tasks;
    std::optional<QUuid> selectedProjectID;
    QList<AgentProfile> profiles;
    std::optional<QUuid> maestroProfileID;
    QList<ScheduledRequest> scheduled;

    // How many elements of the four lists could not be read and were left
    // out (known after decode only; never written).
    int droppedElements = 0;

    // Fails (none) only when the bytes are not JSON or the top level is not
    // an object.
    static std::optional<PersistedState> decode(const QByteArray &bytes);
    QByteArray encode() const;
};
