#include "Channels/ClaudeHookSettings.h"

#include "Channels/HookInstaller.h"
#include "Store/Catalog.h"
#include "Store/StoreParts.h"

ClaudeHookSettings::ClaudeHookSettings(const StoreParts &store)
    : m_store(store)
{
}

void ClaudeHookSettings::write(const QString &folder, bool allowVarnelCLI, bool team,
                               const std::optional<QString> &claudeConfigDir)
{
    QStringList projectFolders;
    if (m_store) {
        for (const QList<Project> &list : {m_store.catalog->projects(), m_store.catalog->closedProjects()}) {
            for (const Project &project : list)
                projectFolders.append(project.path);
        }
    }
    HookInstaller::install(folder, allowVarnelCLI, team, claudeConfigDir, projectFolders);
}
