#pragma once

// The task terminals as the rest of the system reaches them: the store,
// task creation and steps, the attention checks, the agents' commands and
// the screens all ask this one interface. The app installs its terminals
// once; tests install a fake. Until something is installed, the terminals
// are an explicit "none": nothing runs, nothing is typed, nothing is found.
// Main thread only.

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include "Terminal/TerminalFront.h"

#include <optional>

struct TaskItem;

// The keys the system presses in a terminal.
enum class TerminalKey { Up, Down, Enter, Escape };

class Terminals
{
public:
    using Key = TerminalKey;

    Terminals() = default;
    Terminals(const Terminals &) = delete;
    Terminals &operator=(const Terminals &) = delete;
    // A destroyed implementation is never left installed.
    virtual ~Terminals();

    // The installed terminals, or the "none" terminals.
    static Terminals &current();
    // Installs the terminals everyone reaches; null installs "none".
    static void install(Terminals *terminals);

    // ---- Reading ----
    // A terminal exists for the task and its process has not ended.
    virtual bool isRunning(const QUuid &task) const = 0;
    // The visible screen's last lines; none without a terminal.
    virtual std::optional<QString> tail(const QUuid &task, int lines) const = 0;
    virtual std::optional<QDateTime> lastOutput(const QUuid &task) const = 0;
    virtual std::optional<QDateTime> openedAt(const QUuid &task) const = 0;
    // The program's cursor-key mode; none when it cannot be told.
    virtual std::optional<bool> applicationCursorKeys(const QUuid &task) const = 0;
    // The processes the app started for the task's terminal (and, for a
    // persistent session, the server that holds it): every program run in
    // that terminal descends from one of them. None without a terminal.
    virtual QList<qint64> processes(const QUuid &task) const
    {
        Q_UNUSED(task);
        return {};
    }
    // What reads the terminal's keyboard: the agent, or the login shell the
    // terminal falls back to once the agent exits; unknown without a live
    // terminal or when it cannot be told.
    virtual QCoro::Task<TerminalFront::Holder> front(QUuid task) = 0;

    // ---- Input ----
    // Types text without Enter; false (nothing sent) without a live terminal.
    virtual bool type(const QString &text, const QUuid &task) = 0;
    // Types a message as text (control characters dropped, line breaks
    // kept inside a bracketed paste or made spaces), waits a moment and
    // sends Enter; false without a live terminal. A program still starting,
    // or asking whether to trust its folder, gets the message once its input
    // line is up. The message never starts a command mode of the task's
    // agent (PlainMessage), and nothing is typed (false) unless the agent,
    // not a shell, reads the keyboard then.
    virtual QCoro::Task<bool> submit(QString text, QUuid task) = 0;
    // A key through the terminal's own keyboard.
    virtual void press(Key key, const QUuid &task) = 0;

    // ---- Life ----
    // Creates the task's terminal when it has none and starts its agent,
    // with the first request on the command line when given.
    virtual void open(const TaskItem &task, const std::optional<QString> &prompt) = 0;
    // Starts the task's terminal again (re-attaching a live session).
    virtual void reopen(const TaskItem &task) = 0;
    // Closes the task's terminal and ends its agent.
    virtual void close(const QUuid &task) = 0;
    // The task's process ended on its own.
    virtual void markDead(const QUuid &task) = 0;
    // Closes every terminal and ends every live session of this data folder.
    virtual void stopAll() = 0;

    // ---- Persistent sessions ----
    // Task ids whose persistent sessions still answer.
    virtual QSet<QUuid> liveSessionIds() const = 0;
    // Ends the sessions no wanted task owns and re-opens the terminals whose
    // sessions outlived the last run; answers the ids re-attached.
    virtual QList<QUuid> reattach(const QList<TaskItem> &tasks) = 0;

    // ---- Appearance ----
    // Restyles every terminal after a theme or colour change.
    virtual void applyAppearance() = 0;
    virtual void setFontSize(qreal size) = 0;
};
