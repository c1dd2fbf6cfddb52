#pragma once

// The words of the rail's items: tooltips and accessible names of its
// projects, state groups and tasks. Counts are plain decimal numbers, and
// " tarefa" takes an "s" unless the count is exactly 1.

#include "Model/TaskStatus.h"

#include <QString>

#include <optional>

struct TodoProgress;

namespace RailTexts {

// "3 tarefas", "1 tarefa", "0 tarefas".
QString taskCount(int count);

// "Projeto · 3 tarefas · 1 trabalhando · clique pra mostrar os agentes".
QString projectHelp(const QString &name, int tasks, bool waiting, int running, bool expanded);
// "Projeto Loja, aberto".
QString projectAccessible(const QString &name, bool expanded);

// "Trabalhando · 2 tarefas · clique pra recolher", with the group's title
// as the sidebar's sections show it.
QString groupHelp(TaskStatus status, int tasks, bool expanded);
// "Trabalhando, 2 tarefas, aberto".
QString groupAccessible(TaskStatus status, int tasks, bool expanded);

// "Título\nProjeto · Claude · Trabalhando · 2/5".
QString taskHelp(const QString &title, const QString &projectName, const QString &agentName, TaskStatus status,
                 const std::optional<TodoProgress> &todos);
// "Título, Trabalhando".
QString taskAccessible(const QString &title, TaskStatus status);

} // namespace RailTexts
