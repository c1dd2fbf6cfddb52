#include "Channels/ClaudeHookSettings.h"

#include "Channels/HookInstaller.h"

void ClaudeHookSettings::write(const QString &folder, bool allowVarnelCLI, bool team,
                               const std::optional<QString> &claudeConfigDir)
{
    HookInstaller::install(folder, allowVarnelCLI, team, claudeConfigDir);
}
