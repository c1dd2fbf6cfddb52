#pragma once

// The hook settings each new Claude task copy gets, written into the copy
// (see HookInstaller), as task creation reaches them.

#include "Lifecycle/AgentSettings.h"
#include "Store/StoreParts.h"

#include <QPointer>

class ClaudeHookSettings final : public AgentSettings
{
public:
    // A team member's sandbox hides the folders of the store's other
    // projects.
    explicit ClaudeHookSettings(const StoreParts &store = nullptr);

    void write(const QString &folder, bool allowVarnelCLI, bool team,
               const std::optional<QString> &claudeConfigDir) override;

private:
    StoreParts m_store;
};
