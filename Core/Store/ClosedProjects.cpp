/*
 * Finds the closed project behind a task and builds the Portuguese texts that offer to reopen it.
 */
#include "Store/ClosedProjects.h"

#include "Store/Catalog.h"

namespace ClosedProjects {

std::optional<Project> of(const Catalog &catalog, const TaskItem &task)
{
    std::optional<Project> project = catalog.project(task.projectID);
    // A task whose project is no longer in the catalog gives none, the same as one whose project
    // is open.
    if (!project || !project->isClosed())
        return std::nullopt;
    return project;
}

QString note(const QString &projectName)
{
    return QStringLiteral("Projeto ") + projectName + QStringLiteral(" fechado");
}

QString reopenWord()
{
    return QStringLiteral("Reabrir");
}

QString reopenName(const QString &projectName)
{
    return QStringLiteral("Reabrir o projeto ") + projectName + QStringLiteral(" e abrir a tarefa");
}

} // namespace ClosedProjects
