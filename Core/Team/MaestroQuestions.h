#pragma once

#include "Model/CommandReply.h"

#include <QMap>
#include <QStringList>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class AppStore;
class MaestroAsks;
class TeamChannels;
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
    // The asks tell whether a Maestro can take a message now; the channels
    // type into its terminal.
    MaestroQuestions(AppStore &store, const MaestroAsks &asks, TeamChannels &channels);

    void setChannels(TeamChannels &channels) { m_channels = &channels; }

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
    const MaestroAsks &m_asks;
    TeamChannels *m_channels;
};
