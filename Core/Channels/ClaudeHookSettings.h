#pragma once

// The hook settings each new Claude task copy gets, written into the copy
// (see HookInstaller), as task creation reaches them, and checked again just
// before each of its agent's starts (see HookGuard).

#include "Channels/HookGuard.h"
#include "Lifecycle/AgentSettings.h"
#include "Store/StoreParts.h"

#include <QPointer>

class ClaudeHookSettings final : public AgentSettings
{
public:
    // A team member's sandbox hides the folders of the store's other
    // projects. Without a guard the hooks are written and never checked.
    explicit ClaudeHookSettings(const StoreParts &store = nullptr, HookGuard *guard = nullptr);

    void write(const QString &folder, const QUuid &task, bool allowVarnelCLI, bool team,
               const std::optional<QString> &claudeConfigDir) override;
    void beforeStart(const TaskItem &task) override;

    // The task as its hooks are written: a Maestro's own copy, a member of a
    // team that acts alone, the account's Claude folder, the store's other
    // project folders.
    static HookGuard::Task taskFor(const StoreParts &store, const TaskItem &task);

private:
    QStringList projectFolders() const;

    StoreParts m_store;
    HookGuard *m_guard = nullptr;
};
