/*
 * Maps each status to its stored word and its Portuguese label. Reading a word back has no table
 * of its own: it compares against rawText() for each entry of allTaskStatuses(), so a new status
 * must be added to both.
 */
#include "Model/TaskStatus.h"

QString rawText(TaskStatus status)
{
    switch (status) {
    case TaskStatus::running: return QStringLiteral("running");
    case TaskStatus::waiting: return QStringLiteral("waiting");
    case TaskStatus::review: return QStringLiteral("review");
    case TaskStatus::idle: return QStringLiteral("idle");
    }
    // Reached only by a value that no case names, which is then stored as idle.
    return QStringLiteral("idle");
}

std::optional<TaskStatus> taskStatusFromRaw(const QString &raw)
{
    // The match is exact, so "Running" gives nothing.
    for (TaskStatus status : allTaskStatuses())
        if (rawText(status) == raw)
            return status;
    return std::nullopt;
}

QString statusLabel(TaskStatus status)
{
    switch (status) {
    case TaskStatus::running: return QStringLiteral("Trabalhando");
    case TaskStatus::waiting: return QStringLiteral("Precisa de você");
    case TaskStatus::review: return QStringLiteral("Pronto pra revisar");
    case TaskStatus::idle: return QStringLiteral("Parado");
    }
    return QStringLiteral("Parado");
}

const QList<TaskStatus> &allTaskStatuses()
{
    static const QList<TaskStatus> all{TaskStatus::running, TaskStatus::waiting,
                                       TaskStatus::review, TaskStatus::idle};
    return all;
}
