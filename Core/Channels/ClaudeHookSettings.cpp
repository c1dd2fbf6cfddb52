/*
 * Turns a task and the store into the HookGuard::Task that hook writing works from, and hands it
 * to the guard when there is one. write() serves task creation and, without a guard, does the two
 * steps itself through HookInstaller. beforeStart() builds the record anew from the store, so the
 * guard sees the settings and the account profile as they stand at that start.
 */
#include "Channels/ClaudeHookSettings.h"

#include "Channels/HookInstaller.h"
#include "Foundation/Paths.h"
#include "Lifecycle/TaskCreation.h"
#include "Store/AppSettings.h"
#include "Store/Catalog.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

namespace {

// Open and closed projects both count, so closing a project does not drop its folder from the
// list; without a store the list is empty.
QStringList foldersOf(const StoreParts &store)
{
    QStringList projectFolders;
    if (store) {
        for (const QList<Project> &list : {store.catalog->projects(), store.catalog->closedProjects()}) {
            for (const Project &project : list)
                projectFolders.append(project.path);
        }
    }
    return projectFolders;
}

} // namespace

ClaudeHookSettings::ClaudeHookSettings(const StoreParts &store, HookGuard *guard)
    : m_store(store), m_guard(guard)
{
}

QStringList ClaudeHookSettings::projectFolders() const
{
    return foldersOf(m_store);
}

void ClaudeHookSettings::write(const QString &folder, const QUuid &task, bool allowVarnelCLI, bool team,
                               const std::optional<QString> &claudeConfigDir)
{
    HookGuard::Task hooked{task, folder, allowVarnelCLI, team, claudeConfigDir, projectFolders()};
    if (m_guard) {
        m_guard->install(hooked);
        return;
    }
    // Written before the settings: a failure throws here, and install() is not reached.
    if (!HookInstaller::writeScript(Paths::root(), task, HookScript::channelFor(Paths::root()),
                                    HookScript::kAnswerTries)) {
        throw HookInstaller::Error(QStringLiteral("Não consegui gravar o script de ganchos da tarefa em %1. Veja se há "
                                                  "espaço e permissão na pasta de dados do Varnel.")
                                       .arg(HookInstaller::scriptPath(Paths::root(), task)));
    }
    HookInstaller::install(folder, task, allowVarnelCLI, team, claudeConfigDir, Paths::root(), hooked.projectFolders);
}

void ClaudeHookSettings::beforeStart(const TaskItem &task)
{
    // An empty worktree would make the guard's settings path relative to the app's current folder.
    if (!m_guard || task.agent != AgentKind::claude || task.isDemo() || task.worktree.isEmpty())
        return;
    m_guard->beforeStart(taskFor(m_store, task));
}

HookGuard::Task ClaudeHookSettings::taskFor(const StoreParts &store, const TaskItem &task)
{
    HookGuard::Task hooked;
    hooked.id = task.id;
    hooked.worktree = task.worktree;
    hooked.allowVarnelCLI = task.isMaestro();
    if (store) {
        const std::optional<TaskItem> parent = task.parentID ? store.tasks->task(*task.parentID) : std::nullopt;
        // Needs a parent found in the store that is itself a Maestro: a child of an ordinary task,
        // or one whose parent is gone, gets false.
        hooked.team = !task.isMaestro() && store.settings->teamActsAlone() && parent && parent->isMaestro();
        hooked.claudeConfigDir = TaskCreation::claudeConfigDir(store.catalog->profile(task.profileID));
    }
    hooked.projectFolders = foldersOf(store);
    return hooked;
}
