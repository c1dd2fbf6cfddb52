#pragma once

// Readying a new task copy before its agent starts: the shared dependencies,
// the agent request folder and the project's listed files, the copy's
// environment file and a local port of its own. Task creation, forks and
// pipeline stages reach it here; the team installs the real preparation.
// Until then a copy shares the dependency folders only and gets no
// environment file.

#include "Foundation/InstalledService.h"
#include "Model/Project.h"
#include "Model/TaskItem.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class CopyPreparation : public InstalledService<CopyPreparation>
{
public:
    ~CopyPreparation() override;
    static CopyPreparation &fallback();

    // The work that readies a new copy, run on the git queue (it may throw).
    // It keeps what it needs, so it may outlive this object.
    virtual std::function<void()> preparation(const Project &project, const QString &worktree) const = 0;
    // Writes the copy's environment file for a task with a port.
    virtual void writeEnvironment(const Project &project, const TaskItem &task) = 0;
    // A free local TCP port (any thread).
    virtual qint64 freePort() const = 0;

    // The fallback's own parts, for implementations that keep them.
    static void shareDependencies(const Project &project, const QString &worktree);
    static qint64 anyFreePort();
};
