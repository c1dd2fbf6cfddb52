#pragma once

// A new task copy readied the team's way (see TaskCopyPrep): the project's
// listed files copied in, the agent request folder made, and the copy's
// environment file written on the store's git queue.

#include "Lifecycle/CopyPreparation.h"

#include <QPointer>

class AppStore;

class TeamCopyPreparation final : public CopyPreparation
{
public:
    explicit TeamCopyPreparation(AppStore &store);

    std::function<void()> preparation(const Project &project, const QString &worktree) const override;
    void writeEnvironment(const Project &project, const TaskItem &task) override;
    qint64 freePort() const override;

private:
    QPointer<AppStore> m_store;
};
