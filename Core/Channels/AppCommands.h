#pragma once

// The agents' command set as the app itself runs it (the chat composer's
// "send"): no calling task, and not limited like an agent. The app installs
// its runner; until then every command answers that sending is not
// available, never that it worked. Main thread only.

#include "Model/CommandReply.h"
#include "Foundation/InstalledService.h"

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

class AppCommandRunner : public InstalledService<AppCommandRunner>
{
public:
    ~AppCommandRunner() override;
    static AppCommandRunner &fallback();

    virtual QCoro::Task<CommandReply> run(QString command, QJsonObject args) = 0;
};

namespace AppCommands {

// Runs the command through the installed runner.
QCoro::Task<CommandReply> run(QString command, QJsonObject args);

} // namespace AppCommands
