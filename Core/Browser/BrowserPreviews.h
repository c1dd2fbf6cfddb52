#pragma once

// The task copies' development sites, as the browser reaches them: the
// address of a task's running site, and starting it when an agent opens the
// copy's own site. The preview area installs it; until then no task has a
// site and none can be started.

#include "Foundation/InstalledService.h"
#include "Model/TaskItem.h"

#include <QUrl>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class BrowserPreviews : public InstalledService<BrowserPreviews>
{
public:
    ~BrowserPreviews() override;
    static BrowserPreviews &fallback();

    // The site's address once it answers; none while it starts or when none
    // runs.
    virtual std::optional<QUrl> previewURL(const QUuid &task) const = 0;
    // The running site's address, starting it first when the project has a
    // command for it; none when no site can be found or started.
    virtual QCoro::Task<std::optional<QUrl>> ensurePreview(TaskItem task) = 0;
};
