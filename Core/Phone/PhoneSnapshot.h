#pragma once

// The store's records as the phone sees them: which tasks it lists and in
// what order, the words of every label and button, and how long each text
// may be. Pure functions, so every answer of the phone API is built from
// the records of the moment and nothing is kept between calls.

#include "Model/Project.h"
#include "Model/TaskItem.h"
#include "Phone/PhoneRecords.h"
#include "Store/LiveRecords.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>

#include <functional>
#include <optional>

namespace PhoneSnapshot {

// The most task rows a status holds.
inline constexpr int maxRows = 80;
// Text limits, in user-perceived characters.
inline constexpr int lastMessageLimit = 280;
inline constexpr int detailLimit = 600;
inline constexpr int planLimit = 8000;
inline constexpr int replyLimit = 4000;
inline constexpr int stepLimit = 12;

using AgentName = std::function<QString(const TaskItem &)>;
using Activity = std::function<QString(const TaskItem &)>;

PhoneStatus build(const QList<Project> &projects, const QList<TaskItem> &tasks, const QList<Decision> &decisions,
                  const QDateTime &now, const QMap<QUuid, QDateTime> &runningSince, const AgentName &agentName,
                  const Activity &activity);

PhoneTaskRow row(const TaskItem &task, const QString &projectName, const QString &agent, const QString &activity,
                 const std::optional<QDateTime> &runningSince);

PhoneDecision decision(const Decision &d, const TaskItem *task, const std::optional<QString> &projectName,
                       const AgentName &agentName);

// The task's last `limit` own steps, the newest first.
QList<PhoneStep> steps(const TaskItem &task, int limit);

// Trimmed; absent when empty; longer than `limit` characters: the first
// `limit - 1` and "…".
std::optional<QString> cut(const std::optional<QString> &text, int limit);

// A decision's detail: trimmed, absent when empty; longer than `limit`:
// its start, "…" and its end, exactly `limit` characters, so the end of a
// long command (where a dangerous part would hide) is always on screen.
struct Cut
{
    std::optional<QString> text;
    bool shortened = false;
};
Cut cutKeepingEnd(const std::optional<QString> &text, int limit);

} // namespace PhoneSnapshot
