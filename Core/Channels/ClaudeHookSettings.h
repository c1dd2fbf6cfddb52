#pragma once

// The hook settings each new Claude task copy gets, written into the copy
// (see HookInstaller), as task creation reaches them.

#include "Lifecycle/AgentSettings.h"

class ClaudeHookSettings final : public AgentSettings
{
public:
    void write(const QString &folder, bool allowVarnelCLI, bool team,
               const std::optional<QString> &claudeConfigDir) override;
};
