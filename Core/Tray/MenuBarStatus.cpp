/*
 * Counts tasks in one pass and turns counts into Portuguese phrases, choosing singular or plural
 * by hand. MenuBarStatus::of() builds the value that description() reads, while
 * MenuBarText::summary() takes its three counts straight from the caller.
 */
#include "MenuBarStatus.h"

#include "Model/TaskItem.h"

#include <algorithm>

MenuBarStatus MenuBarStatus::of(const QList<TaskItem> &tasks, int decisions)
{
    int running = 0;
    int waiting = 0;
    for (const TaskItem &task : tasks) {
        if (task.archived || task.isDemo())
            continue;
        if (task.status == TaskStatus::running)
            ++running;
        else if (task.status == TaskStatus::waiting)
            ++waiting;
    }
    // With 2 decisions and 3 waiting tasks the result is 3; with 2 decisions and no waiting task
    // it is 2. The decisions are taken as passed: the archived and demo filter above applies to
    // tasks only.
    return {running, std::max(decisions, waiting)};
}

QString MenuBarStatus::description() const
{
    // The name is the first part, so with both counts at 0 the text is the name alone, without a
    // separator.
    QStringList parts{QStringLiteral("Varnel")};
    if (running == 1)
        parts.append(QStringLiteral("1 agente trabalhando"));
    else if (running > 1)
        parts.append(QString::number(running) + QStringLiteral(" agentes trabalhando"));
    if (needsYou == 1)
        parts.append(QStringLiteral("1 pedido esperando você"));
    else if (needsYou > 1)
        parts.append(QString::number(needsYou) + QStringLiteral(" pedidos esperando você"));
    return parts.join(QStringLiteral(" · "));
}

QStringList MenuBarText::summary(int running, int waiting, int review)
{
    QStringList parts;
    if (running > 0)
        parts.append(QString::number(running) + QStringLiteral(" rodando"));
    if (waiting > 0)
        parts.append(QString::number(waiting) + (waiting == 1 ? QStringLiteral(" precisa de você")
                                                              : QStringLiteral(" precisam de você")));
    if (review > 0)
        parts.append(QString::number(review) + (review == 1 ? QStringLiteral(" pronta") : QStringLiteral(" prontas")));
    return parts;
}
