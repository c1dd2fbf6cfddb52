#include "ProjectSettingsDraft.h"

#include "Model/TextRules.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Team/ProjectMemory.h"

ProjectSettingsDraft::ProjectSettingsDraft(QObject *parent)
    : ProjectSettingsDraft(AppStore::shared(), parent)
{
}

ProjectSettingsDraft::ProjectSettingsDraft(AppStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    if (store)
        connect(&store->navigation(), &Navigation::editingProjectIDChanged, this, &ProjectSettingsDraft::reload);
    reload();
}

void ProjectSettingsDraft::setMemory(const QString &memory)
{
    if (memory == m_memory)
        return;
    m_memory = memory;
    Q_EMIT memoryChanged();
}

void ProjectSettingsDraft::setPrompts(SavedPromptRowsModel *prompts)
{
    if (prompts == m_prompts)
        return;
    m_prompts = prompts;
    Q_EMIT promptsChanged();
}

void ProjectSettingsDraft::reload()
{
    const std::optional<QUuid> id = m_store ? m_store->navigation().editingProjectID() : std::nullopt;
    if (!id)
        return; // closing keeps the last text until the sheet is gone
    m_projectID = *id;
    // Each opening starts from what is stored, also for the same project:
    // an agent may have added to the memory since.
    const std::optional<Project> project = m_store->project(*id);
    setMemory(project && project->memory ? TextRules::trimmed(*project->memory) : QString());
}

bool ProjectSettingsDraft::save()
{
    if (!m_store || m_projectID.isNull() || !m_store->project(m_projectID))
        return false;
    const std::optional<QString> memory = ProjectMemory::fromSettings(m_memory);
    m_store->editProjects([&](QList<Project> &projects) {
        for (Project &p : projects) {
            if (p.id == m_projectID) {
                p.memory = memory;
                break;
            }
        }
    });
    if (!m_prompts || !m_prompts->save())
        m_store->save();
    m_store->refreshMaestroBriefs();
    return true;
}
