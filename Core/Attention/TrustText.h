#pragma once

// What the app says of a folder an agent asks to trust: the trust card's
// text and the body of its notification. Most folders are task copies the
// app made; a Maestro works in a folder of its own, and asks besides to read
// the project itself.

#include "Model/TaskItem.h"

#include <QString>

namespace TrustText {

// The sentence that says what the folder asked about is, from the task and
// the agent's screen showing the question.
QString folder(const TaskItem &task, const QString &screen);

// The trust card's text: what the agent asks, then what the folder is.
QString question(const TaskItem &task, const QString &screen);

// The sentence about the folder a trust card's text ends with; a task
// copy's for any other text.
QString folderOf(const QString &question);

} // namespace TrustText
