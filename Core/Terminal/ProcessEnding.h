#pragma once

#include "Terminal/ProcessTable.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QtGlobal>

#include <optional>

// Ending everything that belongs to a terminal or a preview, for sure. A
// program's processes leave its tree when their parent ends first, and its
// process group when they (or a shell's job control) start groups or
// sessions of their own; a stopped process acts on no signal but the kill
// until it is continued. So the processes are found several ways at once:
// the first process (its descendants and its terminal session, which keeps
// the jobs of a shell), an entry of the environment they all inherited
// (the task's "VARNEL_TASK=<id>") and, where the session server gave the
// task's program a control group of its own, that group (which nothing
// leaves by starting a session or dropping a variable). Only processes of
// this user, never this process or the ones that started it, and, found by
// session, mark or group, only processes that already ran when the ending
// was asked for: a new terminal for the same task may be starting
// meanwhile. Start times count whole clock ticks, so a process started in
// the tick of the ask counts as already running; whoever starts the next
// terminal waits for the tick to pass (TerminalManager).
class ProcessEnding
{
public:
    struct Marks
    {
        // The first process; 0 for none.
        qint64 root = 0;
        // Its start (ProcessTable::Entry::start) when known: another
        // process that got its pid is then never taken for it.
        std::optional<quint64> rootStart;
        // "NAME=value"; empty for none.
        QByteArray environment;
        // How the names of the task's control groups begin
        // (taskGroupPrefix()); empty for none.
        QByteArray group;
        // When the ending was asked for (ProcessTable::ticksNow()).
        quint64 asked = 0;
    };

    explicit ProcessEnding(Marks marks);

    // Adds the members the table shows now (the ones found earlier stay
    // members while they live) and answers them, the first found first.
    const QList<ProcessTable::Entry> &find(const QList<ProcessTable::Entry> &table);

    // The hang-up to each, the last found first; a second later the
    // terminate to those still running; after `graceMs` the kill. Each with
    // a continue. Blocks for the grace at most: never on the GUI thread.
    void end(int graceMs = 3000);

    // The same as one call, for a worker.
    static void endAll(const Marks &marks, int graceMs = 3000);

    // "varnel-task-<id>.": how varnel-pty names the control group it gives
    // the program of each session of the task (the server's pid follows).
    static QByteArray taskGroupPrefix(const QString &taskId);

private:
    bool isMember(const ProcessTable::Entry &entry) const;
    bool marked(const ProcessTable::Entry &entry);
    bool grouped(const ProcessTable::Entry &entry);
    void removeGroups();

    Marks m_marks;
    QList<ProcessTable::Entry> m_members;
    QMap<QPair<qint64, quint64>, bool> m_marked; // environments already read
    QMap<QPair<qint64, quint64>, bool> m_grouped; // groups already read
    QSet<QByteArray> m_groups; // the task's groups its members were found in
};
