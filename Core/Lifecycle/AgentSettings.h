#pragma once

// The agent settings a new task copy gets before its agent starts (the
// Claude hook settings that report the agent's events back to the app).
// The channels install the writer; until then nothing is written.

#include "Foundation/InstalledService.h"
#include "Model/TaskItem.h"

#include <QString>
#include <QUuid>

#include <optional>

class AgentSettings : public InstalledService<AgentSettings>
{
public:
    ~AgentSettings() override;
    static AgentSettings &fallback();

    // Writes the hook settings of the task with this id (made before the
    // task is listed) into its folder. Throws on a file error.
    virtual void write(const QString &folder, const QUuid &task, bool allowVarnelCLI, bool team,
                       const std::optional<QString> &claudeConfigDir) = 0;

    // Just before the task's agent starts: its settings are made sound
    // again where they are not. Nothing by default.
    virtual void beforeStart(const TaskItem &task);
};
