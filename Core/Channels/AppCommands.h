#pragma once

// The agents' command set as the app itself runs it (the chat composer's
// "send"): no calling task, and not limited like an agent. The application
// entry installs the channels' handler; until then every command answers
// that sending is not available, never that it worked. Main thread only.

#include "Model/CommandReply.h"

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <functional>

namespace AppCommands {

using Handler = std::function<QCoro::Task<CommandReply>(QString command, QJsonObject args)>;

// Installs the handler everyone reaches; an empty one uninstalls.
void install(Handler handler);
QCoro::Task<CommandReply> run(QString command, QJsonObject args);

} // namespace AppCommands
