#pragma once

// The agent settings a new task copy gets before its agent starts (the
// Claude hook settings that report the agent's events back to the app).
// The channels install the writer; until then nothing is written.

#include "Foundation/InstalledService.h"

#include <QString>

#include <optional>

class AgentSettings : public InstalledService<AgentSettings>
{
public:
    ~AgentSettings() override;
    static AgentSettings &fallback();

    // Writes the hook settings into a folder. Throws on a file error.
    virtual void write(const QString &folder, bool allowVarnelCLI, bool team,
                       const std::optional<QString> &claudeConfigDir) = 0;
};
