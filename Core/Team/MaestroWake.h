#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class AppStore;
class TeamChannels;
struct TaskItem;

// Wakes a Maestro that waits for its team: each finished subagent turn
// queues a one-line report for the Maestro, and once the Maestro is idle,
// has no decision pending and a live terminal, every queued report is typed
// into it as one team update. Reports are gathered until 3 seconds after the
// latest one; a report the Maestro already looked at with the command-line
// tool is taken out. The queue lives in the store, in memory only; main
// thread only.
class MaestroWake
{
public:
    // Reports are delivered this long after the latest one.
    static constexpr qint64 kGatherMs = 3000;
    // A terminal opened this recently is not typed into.
    static constexpr qint64 kFreshTerminalMs = 10000;

    // The channels type the team updates into the Maestro's terminal.
    MaestroWake(AppStore &store, TeamChannels &channels);

    void setChannels(TeamChannels &channels) { m_channels = &channels; }

    // A task's turn ended (also when its step could not be saved, and when
    // the tests after its step failed).
    void childFinished(const QUuid &task);
    // The Maestro looked at this subagent: its queued report is no news.
    void seen(const QUuid &task);
    // The tick's delivery of the queued reports (after the questions).
    void deliver();

    // The reports waiting for each Maestro, by subagent, and when each
    // Maestro's are due (while the app runs).
    struct Reports
    {
        QMap<QUuid, QMap<QUuid, QString>> waiting;
        QMap<QUuid, QDateTime> readyAt;
    };
    static Reports &reportQueue(AppStore &store);

    // The report line of a subagent.
    static QString line(const TaskItem &task, const QString &agent);
    // The team update typed into the Maestro's terminal.
    static QString message(const QStringList &lines, int stillWorking);

private:
    AppStore &m_store;
    TeamChannels *m_channels;
};
