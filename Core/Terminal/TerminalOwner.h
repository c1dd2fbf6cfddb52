#pragma once

// What the terminal manager asks of the part of the application its
// terminals serve: how each task's terminal is launched, who hears that a
// terminal launched its program or ended, and which screens show a question
// the program wants answered first. The app's terminals (AppTerminals) are
// the owner; tests install their own. Without an owner every terminal runs
// a plain login shell, nothing is reported and no program asks. Main thread
// only.

#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

// What the terminal manager needs of a task: its id and the folder its
// terminal starts in.
struct TerminalTask {
    QUuid id;
    QString worktree;
};

// A launch specification: the agent's command line (none for a plain
// shell) and the launch variables.
struct TerminalLaunch {
    std::optional<QString> commandLine;
    QMap<QString, QString> environment;
};

class TerminalOwner
{
public:
    TerminalOwner() = default;
    TerminalOwner(const TerminalOwner &) = delete;
    TerminalOwner &operator=(const TerminalOwner &) = delete;
    virtual ~TerminalOwner() = default;

    // How the task's new terminal starts, with the first request when given.
    // Never asked for a terminal that joins a live session.
    virtual TerminalLaunch launchFor(const TerminalTask &task, const std::optional<QString> &prompt) = 0;
    // The task's terminal started its program (not a live session joined).
    virtual void launched(const QUuid &task) = 0;
    // The task's terminal ended on its own, or could not start.
    virtual void terminated(const QUuid &task) = 0;
    // Whether a screen shows a question the program wants answered with
    // keys before it takes any message (whether its folder can be trusted).
    virtual bool asksFirst(const QString &screen) const = 0;
};
