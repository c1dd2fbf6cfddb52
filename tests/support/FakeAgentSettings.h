#pragma once

// The agent settings of a test: installed for everyone while it lives; each
// write goes to `onWrite` when set (which may throw, as a failed write
// does), and is otherwise dropped.

#include "Lifecycle/AgentSettings.h"

#include <functional>

class FakeAgentSettings final : public AgentSettings
{
public:
    using Write = std::function<void(const QString &folder, bool allowVarnelCLI, bool team,
                                     const std::optional<QString> &claudeConfigDir)>;

    FakeAgentSettings() { install(this); }

    Write onWrite;

    void write(const QString &folder, const QUuid &, bool allowVarnelCLI, bool team,
               const std::optional<QString> &claudeConfigDir) override
    {
        if (onWrite)
            onWrite(folder, allowVarnelCLI, team, claudeConfigDir);
    }
};
