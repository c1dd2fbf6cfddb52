#pragma once

// Where the screenshot of a task's step lies (the data folder's previews
// folder, one folder per task, one picture per step) and how it is read.
// Only these files are ever read as step screenshots: never a path taken
// from a transcript or a task copy.

#include "Model/TaskItem.h"

#include <QImage>
#include <QString>
#include <QUuid>

#include <optional>

namespace StepShots {

// Pictures larger than this on disk are not read.
inline constexpr qint64 maxFileBytes = 32 * 1024 * 1024;

// "<data folder>/previews/<TASK-ID upper case>/<index>.png". Pure: it does
// not look at the disk.
QString shot(const QUuid &taskID, qint64 turnIndex);

// Whether the screenshot is there to be read: a regular file (not a link),
// in a previews folder and task folder that are real folders, no larger
// than maxFileBytes.
bool readable(const QUuid &taskID, qint64 turnIndex);

// The screenshot as a picture; a null image when it is not readable (see
// above) or is not a picture. Blocking: meant for a worker thread.
QImage load(const QUuid &taskID, qint64 turnIndex);

// The location of the nearest earlier screenshot: walking the task's steps
// from the newest back, the first step whose index is lower than the given
// step's and whose screenshot is readable. None when there is none.
std::optional<QString> previousShot(const TaskItem &task, const Turn &turn);
// The same, as the step index of that screenshot.
std::optional<qint64> previousShotIndex(const TaskItem &task, const Turn &turn);

} // namespace StepShots
