#pragma once

// The recorded flows, as the browser's commands reach them: a project's
// flows and their replay on a task's own page. The flows area installs it;
// until then no project has flows and nothing replays.

#include "Browser/BrowserRecords.h"
#include "Foundation/InstalledService.h"
#include "Model/Turn.h"

#include <QList>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class BrowserFlows : public InstalledService<BrowserFlows>
{
public:
    ~BrowserFlows() override;
    static BrowserFlows &fallback();

    // The project's flows, in the order of its flows file.
    virtual QList<BrowserFlow> flows(const QUuid &project) const = 0;
    // Replays the task's project's flows (all, or the one with the id `only`)
    // on the task's own page against the task copy's site: one result a
    // flow, in file order; empty when there was nothing to run.
    virtual QCoro::Task<QList<FlowResult>> runFlows(QUuid task, std::optional<QUuid> only) = 0;
};
