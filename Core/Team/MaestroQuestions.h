#pragma once

#include "Channels/CommandReply.h"

#include <QMap>
#include <QStringList>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>

class AppStore;
struct TaskItem;

// A subagent never asks the user directly: `varnel ask` types its question
// into its Maestro's terminal, with the command the Maestro answers with.
// When the Maestro cannot take it now (no live terminal, waiting for the
// user, a decision of its own pending), the question waits in the store's
// queue for that Maestro and is typed by the tick as soon as it can answer.
// In memory only; main thread only.
class MaestroQuestions
{
public:
    struct Services
    {
        // Types one line into the task's terminal through the channels' send
        // path and presses return; false when it did not reach the terminal.
        std::function<QCoro::Task<bool>(QUuid task, QString text)> submit;
        // The Maestro can take a message now.
        std::function<bool(const TaskItem &maestro)> canAnswer = [](const TaskItem &) { return false; };
        // One event of the Maestro's mission log (kind "question").
        std::function<void(const QUuid &task, const QString &kind, const QString &text)> log =
            [](const QUuid &, const QString &, const QString &) {};
        std::function<void(const QUuid &task, bool toMaestro)> pulse = [](const QUuid &, bool) {};
    };

    explicit MaestroQuestions(AppStore &store);

    Services &services() { return m_services; }

    // `varnel ask` from `asking` (none when the command came from outside a
    // task terminal): the reply the tool prints.
    QCoro::Task<CommandReply> ask(std::optional<TaskItem> asking, QString question);

    // Types every Maestro's queued questions once it can answer, as one
    // message; drops those of Maestros that are gone or archived.
    void deliver();

    // The one-line message typed into the Maestro's terminal.
    // The questions waiting for each Maestro until it can answer (while the
    // app runs).
    static QMap<QUuid, QStringList> &questionQueue(AppStore &store);

    static QString message(const TaskItem &asking, const QString &question);
    // The mission-log line of a question.
    static QString logLine(const QString &question);
    // A text as one line the terminal reads as text only: line breaks become
    // blanks, other control characters are dropped.
    static QString oneLine(const QString &text);

private:
    AppStore &m_store;
    Services m_services;
};
