#pragma once

// Claude Code's hook events, read from each task's event file and turned
// into the task's status, activity line, todo progress, permission
// questions and, when the agent stops, a saved step.

#include <QJsonObject>
#include <QString>
#include <QUuid>

class AppStore;

namespace HookEvents {

// Reads the complete lines added to the task's event file since the last
// call and handles each in order. A line still being written is left for
// the next call; a file that shrank or was replaced is read from its start.
// One call handles a bounded share: at most eventsPerRead lines, and past its
// first few lines no more than about a hundredth of a second of work.
// Answers whether complete lines were left for the next call.
bool readEvents(AppStore &store, const QUuid &taskID);

// The most lines one call of readEvents handles.
inline constexpr int eventsPerRead = 200;

// One event: "prompt", "tool", "done", "notify" or "stop".
void handle(AppStore &store, const QString &name, const QJsonObject &data, const QUuid &taskID);

// The activity words of a tool call ("Editando main.cpp").
QString describe(const QString &tool, const QString &target);

// A task title made from a request: whole words of its first line, at most
// 48 characters, first letter upper-cased; "Nova tarefa" when empty.
QString title(const QString &request);

// The event file of a task.
QString eventFile(const QUuid &taskID);

// Forgets what is known of the task's file (tests, forgotten tasks).
void forgetFile(const QUuid &taskID);

} // namespace HookEvents
