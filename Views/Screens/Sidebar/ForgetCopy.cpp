/*
 * Assembles the Portuguese texts for forgetting and closing a project, choosing singular or plural
 * wording by the task count.
 */
#include "ForgetCopy.h"

namespace ForgetCopy {

QString message(int tasks)
{
    QString text = QStringLiteral("O Varnel esquece o projeto e as tarefas.");
    // With 0 tasks the sentence about copies and branches is left out; 1 takes the singular, and 3
    // gives "As cópias das 3 tarefas".
    if (tasks == 1)
        text += QStringLiteral(" A cópia da tarefa é apagada; o branch dela fica no repositório.");
    else if (tasks != 0)
        text += QStringLiteral(" As cópias das ") + QString::number(tasks)
                + QStringLiteral(" tarefas são apagadas; os branches delas ficam no repositório.");
    return text + QStringLiteral(" A pasta do projeto não é tocada.");
}

QString closeMessage(int busy)
{
    // Only the opening clause depends on the count; the ending is shared.
    const QString first = busy == 1
        ? QStringLiteral("1 tarefa ainda está trabalhando ou esperando você")
        : QString::number(busy) + QStringLiteral(" tarefas ainda estão trabalhando ou esperando você");
    return first + QStringLiteral(". Elas continuam rodando e voltam quando você reabrir o projeto.");
}

} // namespace ForgetCopy
