/*
 * Builds the rail's tooltips and accessible names by joining translated-in-place Portuguese
 * pieces. Tooltips separate their pieces with `dot` and end in a click hint that follows the
 * expanded flag, while accessible names use commas and state the condition instead. The functions
 * keep no state and get everything they show as arguments.
 */
#include "RailTexts.h"

#include "Model/TaskGroups.h"
#include "Model/TodoProgress.h"

namespace RailTexts {

namespace {
const QString dot = QStringLiteral(" · ");
}

QString taskCount(int count)
{
    return QString::number(count) + QStringLiteral(" tarefa") + (count == 1 ? QString() : QStringLiteral("s"));
}

QString projectHelp(const QString &name, int tasks, bool waiting, int running, bool expanded)
{
    QStringList parts{name + dot + taskCount(tasks)};
    // Waiting wins over running: with waiting true and running 2, the text has the "precisa de
    // você" part and no running count. With neither, the part is left out, so join adds no empty
    // slot.
    if (waiting)
        parts.append(QStringLiteral("alguma precisa de você"));
    else if (running > 0)
        parts.append(QString::number(running) + QStringLiteral(" trabalhando"));
    parts.append(expanded ? QStringLiteral("clique pra recolher") : QStringLiteral("clique pra mostrar os agentes"));
    return parts.join(dot);
}

QString projectAccessible(const QString &name, bool expanded)
{
    return QStringLiteral("Projeto ") + name + QStringLiteral(", ")
        + (expanded ? QStringLiteral("aberto") : QStringLiteral("recolhido"));
}

QString groupHelp(TaskStatus status, int tasks, bool expanded)
{
    return TaskGroups::title(status) + dot + taskCount(tasks) + dot
        + (expanded ? QStringLiteral("clique pra recolher") : QStringLiteral("clique pra mostrar"));
}

QString groupAccessible(TaskStatus status, int tasks, bool expanded)
{
    return TaskGroups::title(status) + QStringLiteral(", ") + taskCount(tasks) + QStringLiteral(", ")
        + (expanded ? QStringLiteral("aberto") : QStringLiteral("recolhido"));
}

QString taskHelp(const QString &title, const QString &projectName, const QString &agentName, TaskStatus status,
                 const std::optional<TodoProgress> &todos)
{
    QString text = title + QLatin1Char('\n') + projectName + dot + agentName + dot + statusLabel(status);
    // Progress is added only while the task runs, so 2 of 5 gives " · 2/5" then and nothing in
    // another status.
    if (status == TaskStatus::running && todos)
        text += dot + QString::number(todos->done) + QLatin1Char('/') + QString::number(todos->total);
    return text;
}

QString taskAccessible(const QString &title, TaskStatus status)
{
    return title + QStringLiteral(", ") + statusLabel(status);
}

} // namespace RailTexts
