#pragma once

// Review texts for a task's agent (a redo request, the review comments) go
// the way the chat composer's messages go: the channels' "send" command,
// which types them into the agent's terminal as text followed by Return.
// The texts carry file content and file names the agent wrote, so every
// control character is taken out first: nothing reaches the terminal as a
// key.

#include <QString>
#include <QUuid>

#include <QCoroTask>

class AppStore;

namespace AgentMessage {

// The text without control characters (escape, tabs, carriage returns, the
// C1 range, ...); line breaks stay.
QString withoutControls(const QString &text);

// Sends the text to the task's agent. True when the terminal took it; on a
// failure the store's error alert shows the channel's reply unchanged and
// the answer is false. Main thread.
QCoro::Task<bool> send(AppStore *store, QUuid taskID, QString text);

// Lights a message pulse from the app towards the task's agent.
void pulseToAgent(AppStore &store, const QUuid &taskID);

} // namespace AgentMessage
