#pragma once

#include "Model/TaskItem.h"

#include <QMap>
#include <QString>

#include <optional>

class AppStore;
class SecretsStore;

// What to run in a task's terminal when its agent starts anew: the agent's
// command line (none for a plain shell) and the variables laid over the
// terminal's environment. Main thread; never fails. Runs no git itself: git
// work it needs goes on the store's git queue.
struct LaunchSpec
{
    std::optional<QString> command;
    QMap<QString, QString> env;

    static LaunchSpec forTask(AppStore &store, const TaskItem &task,
                              const std::optional<QString> &prompt, const SecretsStore &secrets);

    // The system prompt that turns a Claude Code agent into the Maestro.
    static QString maestroSystemPrompt(const QString &toolPath);
};
