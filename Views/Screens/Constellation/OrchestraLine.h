#pragma once

// One line between the Maestro and one of its subagents, as a team picture
// hands it to the lines layer: where the subagent's node sits, its status,
// the latest message pulse between the two, and, when the picture knows
// them, the exact ends of the line.

#include "Model/TaskStatus.h"
#include "Store/LiveRecords.h"

#include <QPointF>
#include <QUuid>

#include <optional>
#include <utility>

struct OrchestraLine
{
    QUuid id;
    QPointF point;
    TaskStatus status = TaskStatus::idle;
    std::optional<OrchestraPulse> pulse;
    std::optional<std::pair<QPointF, QPointF>> ends;

    friend bool operator==(const OrchestraLine &, const OrchestraLine &) = default;
};
