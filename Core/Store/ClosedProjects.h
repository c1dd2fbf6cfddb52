#pragma once

// A task whose project is closed. Closing a project hides it from the
// project lists but leaves its agents at work, so such a task can still
// show where work is followed (the island, the inbox, the menu-bar panel,
// the palette): there it says that its project is closed and offers to
// reopen it, so a task at work is never out of reach.

#include "Model/Project.h"
#include "Model/TaskItem.h"

#include <QString>

#include <optional>

class Catalog;

namespace ClosedProjects {

// The task's project, when it is closed.
std::optional<Project> of(const Catalog &catalog, const TaskItem &task);

// The line shown with the task: "Projeto loja fechado".
QString note(const QString &projectName);
// The word of the control that reopens it: "Reabrir".
QString reopenWord();
// What that control says in full (tooltip, screen reader):
// "Reabrir o projeto loja e abrir a tarefa".
QString reopenName(const QString &projectName);

} // namespace ClosedProjects
