#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <optional>

// The kernel's table of this user's processes, read from /proc: enough of
// each process to tell whom it belongs to and whether it is still the
// process seen earlier. Any thread; every read is quick, but it reads many
// files, so never on the GUI thread.
namespace ProcessTable {

struct Entry
{
    qint64 pid = 0;
    qint64 parent = 0;
    qint64 session = 0;
    char state = '?';
    // Clock ticks since boot at its start: with the pid, what tells it from
    // a later process that got the same pid.
    quint64 start = 0;

    bool ended() const { return state == 'Z' || state == 'X'; }
};

// The processes of this user. Those of other users (or that run a program
// that changed its user) are left out, and so are those that end while the
// table is read.
QList<Entry> read();

// One process of this user, or none.
std::optional<Entry> entry(qint64 pid);

// Now, in the units of Entry::start.
quint64 ticksNow();

// Whether the process's environment holds this exact "NAME=value" entry.
bool environmentHolds(qint64 pid, const QByteArray &entry);

// The process's control group in the unified hierarchy ("/user.slice/...");
// empty when it has none or it cannot be read.
QByteArray controlGroup(qint64 pid);

// The folder of such a group where this process sees the unified hierarchy
// mounted; empty when it is not mounted or the path is not a plain one.
QString controlGroupFolder(const QByteArray &group);

} // namespace ProcessTable
