#pragma once

#include "Channels/BridgeCommands.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// Runs one command of the agents' tool through the bridge, as a task (or
// the app) would send it, and waits for its reply: at most 20 s, then
// "<no reply>".
CommandReply runCommand(BridgeCommands &commands, const QString &command, const QJsonObject &args,
                        std::optional<QUuid> caller,
                        BridgeCommands::Origin origin = BridgeCommands::Origin::Agent);
