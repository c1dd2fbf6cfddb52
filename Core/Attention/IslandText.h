#pragma once

// The island's short Portuguese texts, worked out from the store: a task's
// one-line status, its crew, the phrase of a working task, the token
// readout, the work clock and the line of the empty island. Every number is
// written in plain digits whatever the user's locale. Main thread.

#include "Model/TaskItem.h"
#include "Store/StoreParts.h"

#include <QList>
#include <QString>

#include <optional>

namespace IslandText {

// The task's status line ("Precisa da sua permissão", "Parado · 2 passos").
QString line(const TaskItem &task, const StoreParts &store);

// For a Maestro task its running sub-tasks; for any other task every other
// running, not archived, non-Maestro task of every project, in store order.
QList<TaskItem> crew(const TaskItem &task, const StoreParts &store);

// The other running agents a task's compact view shows: the second rule of
// crew(), whatever the task is.
QList<TaskItem> othersRunning(const TaskItem &task, const StoreParts &store);

// An activity line as a working phrase: trimmed, "Pensando…" when nothing is
// left, an ellipsis added unless it already ends in one of … . ! ? :
QString phrase(const std::optional<QString> &activity);

// A Maestro that is not running counts its crew ("2 agentes trabalhando");
// any other task gives the phrase of its activity line.
QString phrase(const TaskItem &task, const QList<TaskItem> &crew, const StoreParts &store);

// "↓999", "↓12k", "↓2,3M"; negative counts read as zero.
QString tokens(qint64 count);

// "00:59", "59:59", "1:00:00", "25:01:01"; negative counts read as zero.
QString clock(qint64 seconds);

// The line of the island with no task to follow.
QString emptyLine(const StoreParts &store);

} // namespace IslandText
