#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

// Where a task stands. Order matters: screens list the cases in this order.
enum class TaskStatus { running, waiting, review, idle };

QString rawText(TaskStatus status);
std::optional<TaskStatus> taskStatusFromRaw(const QString &raw);
const QList<TaskStatus> &allTaskStatuses();
// The status in the person's words, the same in replies to agents and on screen.
QString statusLabel(TaskStatus status);

// So that statuses can key hashes and sets.
inline size_t qHash(TaskStatus status, size_t seed = 0) noexcept
{
    return ::qHash(int(status), seed);
}

// Running and waiting count as busy; nothing else does.
inline bool isBusy(TaskStatus status)
{
    return status == TaskStatus::running || status == TaskStatus::waiting;
}
